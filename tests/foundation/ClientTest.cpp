// The hardware-server client against the simulator: every status code of
// the reply evaluation, the word store, and the behaviour on a server that
// is down, silent or slow.
#include "GuiThreadRequests.h"
#include "HwSim.h"
#include "HwTimeout.h"
#include "foundation/Client.h"
#include "foundation/ParsLine.h"
#include "foundation/Status.h"
#include "hwsim/Text.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Family { NumericSet, TextSet, Get, SetGet, Get2, Get4 };

struct Outcome {
    int status = -12345;
    int result = -12345;
    std::vector<std::string> values;
};

// Runs one call of a family on the key "rxnos" and collects what it gave.
Outcome call(Family family)
{
    Outcome o;
    char text[CLIENT_ValueBuffer] = "untouched";
    long v[4] = {-1, -1, -1, -1};
    switch (family) {
    case Family::NumericSet:
        o.result = CLIENT_SetLong("rxnos", 16, &o.status, HardwareServer);
        return o;
    case Family::TextSet:
        o.result = CLIENT_Set("rxnos", "", &o.status, HardwareServer);
        return o;
    case Family::Get:
        o.result = CLIENT_Get("rxnos", text, &o.status, HardwareServer);
        o.values = {text};
        return o;
    case Family::SetGet:
        o.result = CLIENT_SetLong_GetLong("rxnos", 16, &v[0], &o.status, HardwareServer);
        o.values = {std::to_string(v[0])};
        return o;
    case Family::Get2:
        o.result = CLIENT_Get2xLong("rxnos", &v[0], &v[1], &o.status, HardwareServer);
        o.values = {std::to_string(v[0]), std::to_string(v[1])};
        return o;
    case Family::Get4:
        o.result = CLIENT_Get4xLong("rxnos", &v[0], &v[1], &v[2], &v[3], &o.status, HardwareServer);
        for (long x : v)
            o.values.push_back(std::to_string(x));
        return o;
    }
    return o;
}

const char* name(Family f)
{
    static const char* names[] = {"numeric set", "text set", "get", "set-and-read", "get2", "get4"};
    return names[int(f)];
}

}  // namespace

// Each row: the simulator's fault for the next request of the key (a
// "reply" fault gives exact bytes), the family called, and what the client
// must make of it.
TEST(Client, StatusTable)
{
    CLIENT_BlockingAllowed allow("the test drives the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    using F = Family;
    const std::string longReply = "OK" + std::string(98, ' ') + " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19\n";
    struct Row {
        std::string fault;  // "reply <bytes>" or another fault kind; "down": server refuses
        Family family;
        Outcome expected;
    } rows[] = {
        // Numeric sets.
        {"reply OK\n", F::NumericSet, {0, 0, {}}},
        {"reply OK 5\n", F::NumericSet, {0, 0, {}}},
        {"reply OK 5 6\n", F::NumericSet, {203, 203, {}}},
        {"ERROR 17", F::NumericSet, {17, 17, {}}},
        {"ERROR 0", F::NumericSet, {999, 999, {}}},
        {"ERROR abc", F::NumericSet, {999, 999, {}}},
        {"reply ERROR\n", F::NumericSet, {202, 202, {}}},
        {"Error 5", F::NumericSet, {202, 202, {}}},
        {"reply ok\n", F::NumericSet, {202, 202, {}}},
        {"empty", F::NumericSet, {202, 202, {}}},
        {"crlf", F::NumericSet, {202, 202, {}}},
        {"reply OK #  1 2 3\n", F::NumericSet, {0, 0, {}}},
        {"reply " + longReply, F::NumericSet, {0, 0, {}}},
        {"long", F::NumericSet, {0, 0, {}}},
        {"reply OK  \n\n", F::NumericSet, {0, 0, {}}},
        // Text sets.
        {"reply OK\n", F::TextSet, {0, 0, {}}},
        {"Error busy", F::TextSet, {1, 0, {}}},
        {"ERROR 5", F::TextSet, {2, 1, {}}},
        {"empty", F::TextSet, {2, 1, {}}},
        // Gets.
        {"reply OK 12 #comment\n", F::Get, {0, 0, {"12"}}},
        {"ERROR 5", F::Get, {2, 1, {""}}},
        {"Error 5", F::Get, {1, 0, {"5"}}},
        {"reply OK\n", F::Get, {205, 0, {""}}},
        {"reply ERROR\n", F::Get, {205, 0, {""}}},
        {"empty", F::Get, {205, 0, {""}}},
        {"reply OK\r\n", F::Get, {205, 0, {""}}},
        {"reply OK 7\r\n", F::Get, {0, 0, {"7\r"}}},
        {"reply OK\r 7\n", F::Get, {2, 1, {""}}},
        {"split", F::Get, {0, 0, {"16"}}},
        // Set-and-read.
        {"reply OK 42000\n", F::SetGet, {0, 0, {"42000"}}},
        {"reply OK\n", F::SetGet, {205, 0, {"-1"}}},
        {"Error 3", F::SetGet, {1, 0, {"-1"}}},
        {"ERROR 3", F::SetGet, {2, 1, {"-1"}}},
        {"empty", F::SetGet, {205, 0, {"-1"}}},
        // Gets of two and four values.
        {"reply OK 5 -6\n", F::Get2, {0, 0, {"5", "-6"}}},
        {"reply OK\n", F::Get2, {205, 0, {"0", "0"}}},
        {"reply Error 5 6\n", F::Get2, {1, 0, {"5", "6"}}},
        {"reply Busy 5 6\n", F::Get2, {2, 1, {"5", "6"}}},
        {"reply OK 1 2 3 4\n", F::Get4, {0, 0, {"1", "2", "3", "4"}}},
        {"few", F::Get4, {205, 0, {"0", "0", "0", "0"}}},
        {"empty", F::Get4, {205, 0, {"0", "0", "0", "0"}}},
        {"reply Error 1 2 3 4\n", F::Get4, {1, 0, {"0", "0", "0", "0"}}},
        {"reply ERROR 1 2 3 4\n", F::Get4, {2, 1, {"0", "0", "0", "0"}}},
        // Server down: the connection is refused.
        {"down", F::NumericSet, {70, 201, {}}},
        {"down", F::TextSet, {1, 0, {}}},
        {"down", F::Get, {1, 0, {"70"}}},
        {"down", F::SetGet, {1, 0, {"-1"}}},
        {"down", F::Get2, {205, 0, {"0", "0"}}},
        {"down", F::Get4, {205, 0, {"0", "0", "0", "0"}}},
    };
    bool down = false;
    for (const Row& row : rows) {
        std::string fault =
            row.fault.compare(0, 6, "reply ") == 0 ? "reply " + hwsim::escape(row.fault.substr(6)) : row.fault;
        if (fault == "down" && !down) {
            ASSERT_EQ(sim.send("sim.refuse 600000"), "OK");
            down = true;
        }
        if (!down) {
            ASSERT_EQ(sim.send("sim.fault rxnos@1 " + fault), "OK") << fault;
        }
        Outcome got = call(row.family);
        SCOPED_TRACE(std::string(name(row.family)) + " answered " + hwsim::escape(row.fault));
        EXPECT_EQ(got.status, row.expected.status);
        EXPECT_EQ(got.result, row.expected.result);
        EXPECT_EQ(got.values, row.expected.values);
    }
}

TEST(Client, NumericGetsConvertTheLeadingNumber)
{
    CLIENT_BlockingAllowed allow("the test drives the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    struct Case {
        const char* reply;
        long asLong;
        int asInt;
        double asDouble;
    } cases[] = {
        {"OK 733099", 733099, 733099, 733099.0},
        {"OK -12abc", -12, -12, -12.0},
        {"OK +7", 7, 7, 7.0},
        {"OK 1.5e3x", 1, 1, 1500.0},
        {"OK abc", 0, 0, 0.0},
        {"OK 99999999999", 99999999999L, 2147483647, 99999999999.0},
        {"Error 5", 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        long l = -1;
        int i = -1, status = -1;
        double d = -1;
        std::string fault = std::string("sim.fault rxnos@3 reply ") + c.reply + "\\n";
        ASSERT_EQ(sim.send(fault), "OK");
        CLIENT_GetLong("rxnos", &l, &status, HardwareServer);
        CLIENT_GetInt("rxnos", &i, &status, HardwareServer);
        EXPECT_EQ(CLIENT_GetDouble("rxnos", &d, &status, HardwareServer), status);
        EXPECT_EQ(l, c.asLong);
        EXPECT_EQ(i, c.asInt);
        EXPECT_DOUBLE_EQ(d, c.asDouble);
    }
}

TEST(Client, RequestForms)
{
    CLIENT_BlockingAllowed allow("the test drives the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    int status;
    char text[CLIENT_ValueBuffer];
    long value;
    CLIENT_SetInt("txonoff[1]", 1, &status, HardwareServer);
    CLIENT_SetLong("rxfreq", -706000L, &status, HardwareServer);
    CLIENT_Set("scpi_direct_on", "", &status, HardwareServer);
    CLIENT_Get("deviceid", text, &status, HardwareServer);
    CLIENT_SetLong_GetLong("txlevel[2]", 42000, &value, &status, HardwareServer);
    CLIENT_Do("reset", &status, HardwareServer);
    CLIENT_Raw("scpi_direct_off", "x", &status, HardwareServer);
    char reply[CLIENT_ReplyBuffer];
    CLIENT_SendVarFormattid("set: txrelevel2p 46000 500\n", reply, &status, HardwareServer);
    CLIENT_Set(std::string(300, 'k').c_str(), "", &status, HardwareServer);
    std::vector<std::string> sent = sim.requests();
    ASSERT_EQ(sent.size(), 9u);
    EXPECT_EQ(sent[0], "set:txonoff[1] 1\n");
    EXPECT_EQ(sent[1], "set:rxfreq -706000\n");
    EXPECT_EQ(sent[2], "set:scpi_direct_on \n");
    EXPECT_EQ(sent[3], "get:deviceid\n");
    EXPECT_EQ(sent[4], "set:txlevel[2] 42000\n");
    EXPECT_EQ(sent[5], "do:reset\n");
    EXPECT_EQ(sent[6], "set:scpi_direct_off x\n");
    EXPECT_EQ(sent[7], "set: txrelevel2p 46000 500\n");
    // An over-long request is cut to 200 bytes and still ends its line.
    EXPECT_EQ(sent[8].size(), size_t(CLIENT_MaxRequest));
    EXPECT_EQ(sent[8].back(), '\n');
}

TEST(Client, ExchangeResults)
{
    CLIENT_BlockingAllowed allow("the test drives the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    char reply[CLIENT_ReplyBuffer];
    memset(reply, 'x', sizeof reply);
    ASSERT_EQ(sim.send("sim.fault rxnos@1 long"), "OK");
    EXPECT_EQ(CLIENT_TxRx("get:rxnos\n", reply, 0, HardwareServer), 0);
    EXPECT_EQ(strlen(reply), size_t(CLIENT_MaxReply));
    ASSERT_EQ(sim.send("sim.refuse 600000"), "OK");
    EXPECT_EQ(CLIENT_TxRx("get:rxnos\n", reply, 0, HardwareServer), 70);
    EXPECT_STREQ(reply, "Error 70\n");
}

// A server that accepts and never answers costs the receive timeout and
// reads as an empty reply; nothing of an earlier reply is used again. The
// timeout is the program's 5 s unless a test sets another, and comes back to
// 5 s when the test's limit ends.
TEST(Client, SilentServerTimesOutAsAnEmptyReply)
{
    CLIENT_BlockingAllowed allow("the test drives the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    ASSERT_EQ(std::getenv("KIVARO_HW_TIMEOUT_MS"), nullptr);
    EXPECT_EQ(CLIENT_ReceiveTimeoutMs(), CLIENT_ReceiveTimeoutSec * 1000);
    EXPECT_EQ(CLIENT_ReceiveTimeoutSec, 5);
    for (const int limitMs : {300, 0}) {
        SCOPED_TRACE(limitMs);
        std::optional<HwTimeout> limit;
        if (limitMs)
            limit.emplace(limitMs);
        const double expected = limitMs ? limitMs / 1000.0 : CLIENT_ReceiveTimeoutSec;
        long v[4];
        int status;
        ASSERT_EQ(sim.send("sim.fault rxnos@1 reply OK 1 2 3 4\\n"), "OK");
        CLIENT_Get4xLong("rxnos", &v[0], &v[1], &v[2], &v[3], &status, HardwareServer);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(sim.send("sim.fault rxnos@1 silent"), "OK");
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(CLIENT_Get4xLong("rxnos", &v[0], &v[1], &v[2], &v[3], &status, HardwareServer), 0);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(status, 205);
        EXPECT_EQ(v[0], 0);
        EXPECT_GE(seconds, expected - 0.1);
        EXPECT_LT(seconds, expected + 3.0);
    }
    EXPECT_EQ(CLIENT_ReceiveTimeoutMs(), CLIENT_ReceiveTimeoutSec * 1000);
}

// A kivaro process that a test starts takes its limit from
// KIVARO_HW_TIMEOUT_MS as it finds it at its first request; a limit set in
// the process goes before it. (A fresh process: the environment is read once.)
TEST(Client, TimeoutFromTheEnvironmentIsReadOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("KIVARO_HW_TIMEOUT_MS", "200", 1);
            const int first = CLIENT_ReceiveTimeoutMs();
            setenv("KIVARO_HW_TIMEOUT_MS", "900", 1);
            const int later = CLIENT_ReceiveTimeoutMs();
            CLIENT_SetReceiveTimeoutMs(50);
            const int set = CLIENT_ReceiveTimeoutMs();
            CLIENT_SetReceiveTimeoutMs(0);
            const int back = CLIENT_ReceiveTimeoutMs();
            std::fprintf(stderr, "limits: %d %d %d %d\n", first, later, set, back);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "limits: 200 200 50 200\n");
}

// A reply that has not reached its line end when the receive timeout ends
// is no reading, whatever part of it came: a reply held back past the limit
// and one stalled after its first half ("OK 12" of "OK 123456") both read as
// an empty reply; the next request gets its own reply.
TEST(Client, ReplyCutByTheTimeoutIsDropped)
{
    CLIENT_BlockingAllowed allow("the test drives the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    int status = -1;
    ASSERT_EQ(CLIENT_SetLong("rxnos", 123456, &status, HardwareServer), 0);
    ASSERT_EQ(CLIENT_SetLong("txfreq[1]", 750000, &status, HardwareServer), 0);
    HwTimeout limit(300);
    const std::string late = "delay 800";
    for (const std::string& fault : {late, std::string("stall")}) {
        SCOPED_TRACE(fault);
        ASSERT_EQ(sim.send("sim.fault rxnos@1 " + fault), "OK");
        long value = -1;
        CLIENT_GetLong("rxnos", &value, &status, HardwareServer);
        EXPECT_EQ(status, 205);
        EXPECT_EQ(value, 0);
        CLIENT_GetLong("txfreq[1]", &value, &status, HardwareServer);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(value, 750000);
    }
}

// A reply the server cuts by resetting the connection is no reading either,
// whatever part of it came before the reset: half of "OK 123456" ("OK 12")
// and half of the PA temperature's "OK 45000" ("OK 4", 0.004 degrees) read
// as an empty reply, through the client and through the status poll's own
// exchange; the next request gets its own reply.
TEST(Client, ReplyCutByAResetIsDropped)
{
    CLIENT_BlockingAllowed allow("the test drives the client itself");
    HwSim sim(R"({"pa_tau_s": 0, "pa_ambient_c": 45})");
    ASSERT_TRUE(sim.ok()) << sim.why();
    int status = -1;
    ASSERT_EQ(CLIENT_SetLong("rxnos", 123456, &status, HardwareServer), 0);

    ASSERT_EQ(sim.send("sim.fault rxnos@1 reset"), "OK");
    long value = -1;
    EXPECT_EQ(CLIENT_GetLong("rxnos", &value, &status, HardwareServer), 205);
    EXPECT_EQ(value, 0);
    CLIENT_GetLong("rxnos", &value, &status, HardwareServer);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(value, 123456);

    ASSERT_EQ(sim.send("sim.fault pastemp@1 reset"), "OK");
    STATUS_PAsTemp = 20.0;
    double degrees = -99.0;
    EXPECT_EQ(STATUS_GetPasTemp(&degrees), STATUS_OtherReply);
    EXPECT_DOUBLE_EQ(STATUS_PAsTemp, 20.0);
    EXPECT_EQ(STATUS_GetPasTemp(&degrees), 0);
    EXPECT_DOUBLE_EQ(degrees, 45.0);
}

// The calls of several keys at once read each connection's reply as it
// comes: a reply that came within the limit is taken whatever the other
// connection did, and each status and value is the one CLIENT_GetInt or
// CLIENT_SetInt gives for that reply alone. A stalled, silent or held-back
// reply before a prompt one costs the prompt one nothing.
TEST(Client, EachCallTakesEveryReplyThatCameInTime)
{
    CLIENT_BlockingAllowed allow("the test drives the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    int status = -1;
    ASSERT_EQ(CLIENT_SetLong("txfreq[1]", 750000, &status, HardwareServer), 0);
    ASSERT_EQ(CLIENT_SetLong("txfreq[2]", 760000, &status, HardwareServer), 0);
    HwTimeout limit(300);
    const char* const getKeys[] = {"txfreq[1]", "txfreq[2]"};
    const char* const setKeys[] = {"txonoff[1]", "txonoff[2]"};
    struct Row {
        bool get;
        const char* faults[2];  // each key's next request; "" none
        int statuses[2];
        int values[2];  // gets
    } rows[] = {
        {true, {"", ""}, {0, 0}, {750000, 760000}},
        {true, {"stall", ""}, {205, 0}, {0, 760000}},
        {true, {"", "stall"}, {0, 205}, {750000, 0}},
        {true, {"silent", ""}, {205, 0}, {0, 760000}},
        {true, {"delay 800", ""}, {205, 0}, {0, 760000}},
        {true, {"stall", "silent"}, {205, 205}, {0, 0}},
        {true, {"ERROR 5", "reply OK\\n"}, {2, 205}, {0, 0}},
        {false, {"stall", ""}, {202, 0}, {}},
        {false, {"silent", "ERROR 17"}, {202, 17}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.get ? "get" : "set") + " '" + r.faults[0] + "' '" + r.faults[1] + "'");
        const char* const* keys = r.get ? getKeys : setKeys;
        for (int k = 0; k < 2; ++k) {
            if (*r.faults[k]) {
                ASSERT_EQ(sim.send(std::string("sim.fault ") + keys[k] + "@1 " + r.faults[k]), "OK");
            }
        }
        int statuses[2] = {-1, -1};
        int values[2] = {-1, -1};
        if (r.get) {
            CLIENT_GetIntEach(keys, values, statuses, 2, HardwareServer);
        } else {
            const int off[2] = {0, 0};
            CLIENT_SetIntEach(keys, off, statuses, 2, HardwareServer);
        }
        EXPECT_EQ(statuses[0], r.statuses[0]);
        EXPECT_EQ(statuses[1], r.statuses[1]);
        if (r.get) {
            EXPECT_EQ(values[0], r.values[0]);
            EXPECT_EQ(values[1], r.values[1]);
        }
    }
}

// Threads exchanging at the same time each get their own reply's values.
TEST(Client, ConcurrentRequestsKeepTheirOwnWords)
{
    CLIENT_BlockingAllowed allow("the test drives the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            std::string key = "txfreq[" + std::to_string(t % 2 + 1) + "]";
            long expected = 700000 + 100000 * (t % 2);
            int status;
            CLIENT_SetLong(key.c_str(), expected, &status, HardwareServer);
            for (int i = 0; i < 200; ++i) {
                long got = 0;
                CLIENT_GetLong(key.c_str(), &got, &status, HardwareServer);
                wrong[t] += got != expected || status != 0;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// The recorder behind the screens' "no request from the GUI thread" checks:
// a request from the GUI thread is seen with its text, one from a worker is
// not, and nothing is seen once it is gone.
TEST(Client, RequestObserverSeesTheGuiThreadOnly)
{
    CLIENT_BlockingAllowed allow("the test drives the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    int status;
    {
        GuiThreadRequests gui;
        CLIENT_SetLong("rxnos", 16, &status, HardwareServer);
        std::thread([&] { CLIENT_SetLong("rxnos", 17, &status, HardwareServer); }).join();
        EXPECT_EQ(gui.Taken(), std::vector<std::string>{"set:rxnos 16"});
    }
    GuiThreadRequests after;
    std::thread([&] { CLIENT_SetLong("rxnos", 18, &status, HardwareServer); }).join();
    EXPECT_TRUE(after.Taken().empty());
}

// No socket can be created (every descriptor in use): each family reports the
// socket call's result as its status, not an empty reply.
TEST(Client, NoSocketHasItsOwnStatus)
{
    CLIENT_BlockingAllowed allow("the test drives the client itself");
    using F = Family;
    const struct {
        Family family;
        Outcome expected;
    } rows[] = {
        {F::NumericSet, {-1, 201, {}}},
        {F::TextSet, {-1, 1, {}}},
        {F::Get, {-1, 1, {""}}},
        {F::SetGet, {-1, 1, {"-1"}}},
        {F::Get2, {-1, 1, {"0", "0"}}},
        {F::Get4, {-1, 1, {"0", "0", "0", "0"}}},
    };
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit none = saved;
    none.rlim_cur = rlim_t(lowestFree);  // the next descriptor would be past the limit
    std::vector<Outcome> got;
    long number = 5;
    int numberStatus = 0, numberResult = 0;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    for (const auto& row : rows)
        got.push_back(call(row.family));
    numberResult = CLIENT_GetLong("rxnos", &number, &numberStatus, HardwareServer);
    setrlimit(RLIMIT_NOFILE, &saved);

    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(name(rows[i].family));
        EXPECT_EQ(got[i].status, rows[i].expected.status);
        EXPECT_EQ(got[i].result, rows[i].expected.result);
        EXPECT_EQ(got[i].values, rows[i].expected.values);
    }
    EXPECT_EQ(numberStatus, -1);
    EXPECT_EQ(numberResult, -1);
    EXPECT_EQ(number, 0);
}

namespace {

void ignoreSignal(int) {}

// A loopback listener whose accept queue is full: a new connection waits in
// connect() until the queue is served.
class FullListener {
public:
    FullListener()
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 0) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        for (int i = 0; i < 3; ++i) {
            int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers_.push_back(filler);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~FullListener()
    {
        for (int f : fillers_)
            close(f);
        close(fd_);
    }
    int port() const { return port_; }

    // Accepts every connection and answers the first request with reply;
    // gives up after the given time.
    void serve(const std::string& reply, std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        std::vector<pollfd> fds{{fd_, POLLIN, 0}};
        bool answered = false;
        while (!answered && std::chrono::steady_clock::now() < end) {
            if (poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            for (size_t i = fds.size(); i-- > 0;) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                if (i == 0) {
                    int c = accept(fd_, nullptr, nullptr);
                    if (c >= 0)
                        fds.push_back({c, POLLIN, 0});
                    continue;
                }
                char request[200];
                if (recv(fds[i].fd, request, sizeof request, 0) > 0)
                    answered = send(fds[i].fd, reply.data(), reply.size(), MSG_NOSIGNAL) > 0;
                close(fds[i].fd);
                fds.erase(fds.begin() + long(i));
            }
        }
        for (size_t i = 1; i < fds.size(); ++i)
            close(fds[i].fd);
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

}  // namespace

// A signal that interrupts connect() leaves the connection on its way: the
// client and the status poll wait for it and get the reply, instead of
// reporting no connection.
TEST(Client, InterruptedConnectIsWaitedFor)
{
    CLIENT_BlockingAllowed allow("the test drives the client itself");
    struct sigaction action{}, previous{};
    action.sa_handler = ignoreSignal;  // no SA_RESTART: the signal interrupts connect()
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    const char* previousPort = std::getenv("KIVARO_HW_PORT");
    const std::string savedPort = previousPort ? previousPort : "";

    const std::function<std::string()> polls[] = {
        [] {
            long value = 0;
            int status = -1;
            CLIENT_GetLong("rxnos", &value, &status, HardwareServer);
            return std::to_string(status) + " " + std::to_string(value);
        },
        [] {
            int alarms = -1;
            int rc = STATUS_GetAlarms(&alarms);
            return std::to_string(rc) + " " + std::to_string(alarms);
        },
    };
    for (const auto& poll : polls) {
        FullListener listener;
        ASSERT_GT(listener.port(), 0);
        setenv("KIVARO_HW_PORT", std::to_string(listener.port()).c_str(), 1);
        std::string result;
        std::thread client([&] { result = poll(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // inside connect()
        pthread_kill(client.native_handle(), SIGUSR1);
        listener.serve("OK 1\n", std::chrono::milliseconds(3500));
        client.join();
        EXPECT_EQ(result, "0 1");
    }
    if (previousPort)
        setenv("KIVARO_HW_PORT", savedPort.c_str(), 1);
    else
        unsetenv("KIVARO_HW_PORT");
    sigaction(SIGUSR1, &previous, nullptr);
}

TEST(ParsLine, SplitsAtBlanksAndLineFeedsOnly)
{
    struct Case {
        const char* text;
        int count;
        std::vector<std::string> words;
    } cases[] = {
        {"OK  12\n", 2, {"OK", "12"}},
        {"", 0, {}},
        {" \n \n", 0, {}},
        {"OK\r\n", 1, {"OK\r"}},
        {"a\tb c", 2, {"a\tb", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        int count = -1;
        EXPECT_EQ(PARS_ParsLine(text.data(), &count, PARS_argv), c.count);
        EXPECT_EQ(count, c.count);
        std::vector<std::string> words(PARS_argv, PARS_argv + count);
        EXPECT_EQ(words, c.words);
    }
    // Words past the fiftieth are counted, not stored.
    std::string many;
    for (int i = 0; i < 60; ++i)
        many += std::to_string(i) + " ";
    int count = 0;
    EXPECT_EQ(PARS_ParsLine(many.data(), &count, PARS_argv), 60);
    EXPECT_STREQ(PARS_argv[49], "49");
}

TEST(ParsLine, RequestParsing)
{
    char text[] = "  abc  ";
    PARS_RemoveLeadingTrailingWS(text);
    EXPECT_STREQ(text, "  abc");
    struct Case {
        const char* text;
        int result;
        int verb;
        const char* argument;
    } cases[] = {
        {"get:rxfreq  ", 0, 1, "rxfreq"},
        {"set:rxnos 16", 0, 2, "rxnos 16"},
        {"do:x", 0, 3, "x"},
        {"raw:y", 0, 4, "y"},
        {"put:z", 102, 5, ""},
        {"no verb", 101, -1, ""},
        {"averyveryverylongverbname:x", 101, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string buffer = c.text;
        std::string argument(buffer.size() + 1, '\0');
        int verb = -1;
        EXPECT_EQ(PARS_SQLParsRequest(buffer.data(), &verb, argument.data()), c.result);
        EXPECT_EQ(verb, c.verb);
        EXPECT_STREQ(argument.c_str(), c.argument);
    }

    // The sized form: the argument and its zero must fit; nothing is written past the size.
    for (size_t size : {8, 9}) {
        char request[] = "set:rxnos 16  ";
        char argument[12];
        std::memset(argument, 'g', sizeof argument);
        int verb = -1;
        EXPECT_EQ(PARS_SQLParsRequest(request, &verb, argument, size), size == 9 ? 0 : 103);
        EXPECT_STREQ(argument, size == 9 ? "rxnos 16" : "");
        EXPECT_EQ(std::string(argument + 9, 3), "ggg");
    }
}
