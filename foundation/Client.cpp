#include "foundation/Client.h"

#include "core/Global.h"
#include "foundation/ParsLine.h"
#include "platform/DevicePath.h"
#include "platform/Startup.h"

#include <QCoreApplication>
#include <QThread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <vector>
#include <unistd.h>

std::mutex& CLIENT_Lock()
{
    static std::mutex lock;
    return lock;
}

std::recursive_mutex& CLIENT_HardwareLock()
{
    static std::recursive_mutex lock;
    return lock;
}

int CLIENT_Initialize() { return 0; }
int CLIENT_Close() { return 0; }

namespace {

constexpr int DefaultPort = 9999;

int serverPort(const _Server_& server)
{
    return server.Port == DefaultPort ? platform::hardwareServerPort() : server.Port;
}

// A request text of at most CLIENT_MaxRequest bytes that always ends in a
// line feed (an over-long key is cut; the server then refuses it).
struct Request {
    char text[CLIENT_MaxRequest + 1];
    explicit Request(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        int n = std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        if (n > CLIENT_MaxRequest)
            text[CLIENT_MaxRequest - 1] = '\n';
    }
};

// Reads each connection's reply until a line feed, the peer's close,
// maxReply bytes or the receive timeout; lengths[i] is the number of bytes
// read into replies[i]. The connections are read side by side, each as its
// bytes come, so a reply that is whole within the limit is taken whatever
// another connection does. A reply the timeout cut before its line end is
// dropped (0): what came of it is no reading, and the rest arrives on a
// connection that is closed. A receive that fails (a reset, any error) drops
// the reply the same way, whatever bytes came first. A connection without a
// socket (fd < 0) reads as 0.
using Deadline = std::chrono::steady_clock::time_point;

Deadline replyDeadline()
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(CLIENT_ReceiveTimeoutMs());
}

void receiveReplies(const int* fds, char* const* replies, size_t maxReply, size_t* lengths, int count,
                    Deadline deadline)
{
    using Clock = std::chrono::steady_clock;
    const size_t n = size_t(count > 0 ? count : 0);
    std::vector<size_t> got(n, 0);
    std::vector<bool> reading(n);
    for (size_t i = 0; i < n; ++i) {
        lengths[i] = 0;
        reading[i] = fds[i] >= 0 && maxReply > 0;
    }
    std::vector<pollfd> polled;
    std::vector<size_t> polledIndex;
    for (;;) {
        polled.clear();
        polledIndex.clear();
        for (size_t i = 0; i < n; ++i) {
            if (reading[i]) {
                polled.push_back(pollfd{fds[i], POLLIN, 0});
                polledIndex.push_back(i);
            }
        }
        if (polled.empty())
            return;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        int ready = ::poll(polled.data(), nfds_t(polled.size()), int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return;
        for (size_t k = 0; k < polled.size(); ++k) {
            if (!polled[k].revents)
                continue;
            const size_t i = polledIndex[k];
            ssize_t r = ::recv(fds[i], replies[i] + got[i], maxReply - got[i], 0);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0) {
                reading[i] = false;
                continue;
            }
            const bool lineEnd = r > 0 && std::memchr(replies[i] + got[i], '\n', size_t(r)) != nullptr;
            got[i] += size_t(r);
            if (r == 0 || lineEnd || got[i] == maxReply) {
                lengths[i] = got[i];
                reading[i] = false;
            }
        }
    }
}

size_t receiveReply(int fd, char* reply, size_t maxReply, Deadline deadline)
{
    size_t length = 0;
    receiveReplies(&fd, &reply, maxReply, &length, 1, deadline);
    return length;
}

// connect() on a blocking socket that a signal interrupts goes on by itself:
// wait for it to complete (up to the receive timeout) and take its outcome.
bool connectTo(int fd, const sockaddr_in& address)
{
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (errno != EINTR && errno != EINPROGRESS)
        return false;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(CLIENT_ReceiveTimeoutMs());
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLOUT, 0};
        int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        int error = 0;
        socklen_t length = sizeof error;
        return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
}

// Cuts the comment and splits the reply into the word store. The caller
// holds CLIENT_Lock().
int parseReply(char* reply)
{
    if (char* hash = std::strchr(reply, '#'))
        *hash = '\0';
    return PARS_ParsLine(reply, &PARS_argc, PARS_argv);
}

// Word i (0 = the reply word) of the last parsed reply; "" past the end.
const char* word(int i)
{
    return i < PARS_argc && i < PARS_MaxWords ? PARS_argv[i] : "";
}

bool is(int i, const char* text) { return std::strcmp(word(i), text) == 0; }

// The decimal number at the start of a text: an optional sign and the digits
// up to the first other character (saturating); no number gives 0.
long toLong(const char* text)
{
    const char* p = text;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        int digit = *p - '0';
        if (value > (LONG_MAX - digit) / 10)
            return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

int toInt(const char* text)
{
    long value = toLong(text);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

// As toLong, with a fraction and an exponent.
double toDouble(const char* text)
{
    const char* p = text;
    auto digits = [&p] {
        while (*p >= '0' && *p <= '9')
            ++p;
    };
    if (*p == '-' || *p == '+')
        ++p;
    digits();
    if (*p == '.') {
        ++p;
        digits();
    }
    if (*p == 'e' || *p == 'E') {
        const char* mark = p++;
        if (*p == '-' || *p == '+')
            ++p;
        if (*p >= '0' && *p <= '9')
            digits();
        else
            p = mark;
    }
    return std::strtod(std::string(text, size_t(p - text)).c_str(), nullptr);
}

// Status of the word rule shared by gets and text sets: 0 "OK", 1 "Error",
// 2 another word.
int wordStatus() { return is(0, "OK") ? 0 : is(0, "Error") ? 1 : 2; }

// A text exchange (get, text set, set-and-read): a failed connection reads as
// "Error 70". Runs evaluate under the lock on the parsed reply and returns its
// result. Without a socket the values are those of an empty reply, the status
// is the socket call's result and the call returns 1.
template <class Evaluate>
int textExchange(const Request& request, _Server_ server, int* status, Evaluate evaluate)
{
    char reply[CLIENT_ReplyBuffer];
    const int rc = CLIENT_TxRx(request.text, reply, 0, server);
    std::lock_guard<std::mutex> lock(CLIENT_Lock());
    const int result = evaluate(parseReply(reply));
    if (rc >= 0)
        return result;
    *status = rc;
    return 1;
}

}  // namespace

namespace {

std::atomic<CLIENT_RequestObserverFn> requestObserver{nullptr};

thread_local int blockingAllowed = 0;

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The request text up to its line feed, for the message.
std::string shown(const char* request)
{
    std::string text(request);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Where the request was made, when the sanitizer's runtime can tell.
void printStack()
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_print_stack_trace();
#endif
}

void checkRequest(const char* request)
{
    if (!CLIENT_RequestsGuarded() || blockingAllowed > 0)
        return;
    const char* where = nullptr;
    if (GLOBAL_AppLock.HeldByCurrentThread())
        where = "by a thread that holds GLOBAL_AppLock";
    else if (platform::startupEnded() && onGuiThread())
        where = "on the GUI thread";
    if (!where)
        return;
    std::fflush(stdout);
    std::fprintf(stderr,
                 "Hardware request \"%s\" made %s: it would wait there for the hardware server "
                 "(hand it to the HardwareQueue or the engine's worker)\n",
                 shown(request).c_str(), where);
    printStack();
    std::fflush(stderr);
    std::abort();
}

}  // namespace

CLIENT_BlockingAllowed::CLIENT_BlockingAllowed(const char*)
{
    ++blockingAllowed;
}

CLIENT_BlockingAllowed::~CLIENT_BlockingAllowed()
{
    --blockingAllowed;
}

bool CLIENT_RequestsGuarded()
{
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void CLIENT_SetRequestObserver(CLIENT_RequestObserverFn observer) { requestObserver = observer; }

namespace {
// The limit a test set in its own process; 0: none.
std::atomic<int> receiveTimeoutSetMs{0};
}

int CLIENT_ReceiveTimeoutMs()
{
    if (int ms = receiveTimeoutSetMs.load())
        return ms;
    static const int fromEnvironment = platform::hardwareTimeoutMs(CLIENT_ReceiveTimeoutSec * 1000);
    return fromEnvironment;
}

void CLIENT_SetReceiveTimeoutMs(int ms) { receiveTimeoutSetMs = ms > 0 ? ms : 0; }

namespace {

// The first half of an exchange: connect and send. The connected socket in
// *fd; 0, 70 when the connection failed, or the negative socket result.
int sendRequest(const char* request, _Server_ server, int* fd)
{
    checkRequest(request);
    if (CLIENT_RequestObserverFn observe = requestObserver.load())
        observe(request);
    *fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (*fd < 0)
        return *fd;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(serverPort(server)));
    char host[sizeof server.Host + 1];
    std::memcpy(host, server.Host, sizeof server.Host);
    host[sizeof server.Host] = '\0';
    if (::inet_pton(AF_INET, host, &address.sin_addr) != 1 || !connectTo(*fd, address)) {
        ::close(*fd);
        *fd = -1;
        return 70;
    }
    ::send(*fd, request, std::strlen(request), MSG_NOSIGNAL);
    return 0;
}

}  // namespace

int CLIENT_Exchange(const char* request, char* reply, size_t maxReply, _Server_ server)
{
    reply[0] = '\0';
    int fd = -1;
    const int rc = sendRequest(request, server, &fd);
    if (rc != 0)
        return rc;
    reply[receiveReply(fd, reply, maxReply, replyDeadline())] = '\0';
    ::close(fd);
    return 0;
}

void CLIENT_TxRxEach(const char* const* requests, char (*replies)[CLIENT_ReplyBuffer], int* results, int count,
                     _Server_ server)
{
    std::vector<int> fds(size_t(count > 0 ? count : 0), -1);
    for (int i = 0; i < count; ++i) {
        replies[i][0] = '\0';
        results[i] = sendRequest(requests[i], server, &fds[size_t(i)]);
        if (results[i] == 70)
            std::strcpy(replies[i], "Error 70\n");
    }
    // Every request is out: the replies share one limit.
    std::vector<char*> buffers(fds.size());
    std::vector<size_t> lengths(fds.size());
    for (size_t i = 0; i < fds.size(); ++i)
        buffers[i] = replies[i];
    receiveReplies(fds.data(), buffers.data(), CLIENT_MaxReply, lengths.data(), count, replyDeadline());
    for (size_t i = 0; i < fds.size(); ++i) {
        if (fds[i] < 0)
            continue;
        replies[i][lengths[i]] = '\0';
        ::close(fds[i]);
    }
}

int CLIENT_TxRx(const char* request, char* reply, int, _Server_ server)
{
    int rc = CLIENT_Exchange(request, reply, CLIENT_MaxReply, server);
    if (rc == 70)
        std::strcpy(reply, "Error 70\n");
    return rc;
}

// The status of a numeric set's reply (the exchange itself went out).
static int numericSetStatus(char* reply)
{
    std::lock_guard<std::mutex> lock(CLIENT_Lock());
    int words = parseReply(reply);
    if (words > 2)
        return 203;
    if (is(0, "OK"))
        return 0;
    if (is(0, "ERROR") && words == 2) {
        const int code = toInt(word(1));
        return code == 0 ? 999 : code;
    }
    return 202;
}

int CLIENT_SendVarFormattid(const char* request, char* reply, int* status, _Server_ server)
{
    *status = CLIENT_TxRx(request, reply, 0, server);
    if (*status != 0)
        return 201;
    *status = numericSetStatus(reply);
    return *status;
}

int CLIENT_SetInt(const char* key, int value, int* status, _Server_ server)
{
    char reply[CLIENT_ReplyBuffer];
    return CLIENT_SendVarFormattid(Request("set:%s %d\n", key, value).text, reply, status, server);
}

int CLIENT_SetLong(const char* key, long value, int* status, _Server_ server)
{
    char reply[CLIENT_ReplyBuffer];
    return CLIENT_SendVarFormattid(Request("set:%s %ld\n", key, value).text, reply, status, server);
}

int CLIENT_SetLong_GetLong(const char* key, long value, long* replyValue, int* status, _Server_ server)
{
    return textExchange(Request("set:%s %ld\n", key, value), server, status, [&](int words) {
        if (words < 2) {
            *status = 205;
            return 0;
        }
        *status = wordStatus();
        if (*status == 0)
            *replyValue = toLong(word(1));
        return *status == 2 ? 1 : 0;
    });
}

static int textSet(const Request& request, int* status, _Server_ server)
{
    return textExchange(request, server, status, [&](int) {
        *status = wordStatus();
        return *status == 2 ? 1 : 0;
    });
}

int CLIENT_Set(const char* key, const char* value, int* status, _Server_ server)
{
    return textSet(Request("set:%s %s\n", key, value), status, server);
}

int CLIENT_Raw(const char* key, const char* value, int* status, _Server_ server)
{
    return CLIENT_Set(key, value, status, server);
}

int CLIENT_Do(const char* key, int* status, _Server_ server)
{
    return textSet(Request("do:%s\n", key), status, server);
}

int CLIENT_Get(const char* key, char* value, int* status, _Server_ server)
{
    return textExchange(Request("get:%s\n", key), server, status, [&](int words) {
        value[0] = '\0';
        if (words < 2) {
            *status = 205;
            return 0;
        }
        *status = wordStatus();
        if (*status != 2)
            std::snprintf(value, CLIENT_ValueBuffer, "%s", word(1));
        return *status == 2 ? 1 : 0;
    });
}

template <class T, class Convert>
static int getNumber(const char* key, T* value, int* status, _Server_ server, Convert convert)
{
    char text[CLIENT_ValueBuffer];
    CLIENT_Get(key, text, status, server);
    *value = *status == 0 ? convert(text) : T(0);
    return *status;
}

int CLIENT_GetInt(const char* key, int* value, int* status, _Server_ server)
{
    return getNumber(key, value, status, server, toInt);
}

void CLIENT_SetIntEach(const char* const* keys, const int* values, int* statuses, int count, _Server_ server)
{
    std::vector<Request> requests;
    requests.reserve(size_t(count > 0 ? count : 0));
    std::vector<const char*> texts;
    for (int i = 0; i < count; ++i) {
        requests.emplace_back("set:%s %d\n", keys[i], values[i]);
        texts.push_back(requests.back().text);
    }
    std::unique_ptr<char[][CLIENT_ReplyBuffer]> replies(new char[texts.size() + 1][CLIENT_ReplyBuffer]);
    std::vector<int> results(texts.size());
    CLIENT_TxRxEach(texts.data(), replies.get(), results.data(), count, server);
    for (int i = 0; i < count; ++i)
        statuses[i] = results[size_t(i)] != 0 ? results[size_t(i)] : numericSetStatus(replies[i]);
}

void CLIENT_GetIntEach(const char* const* keys, int* values, int* statuses, int count, _Server_ server)
{
    std::vector<Request> requests;
    requests.reserve(size_t(count > 0 ? count : 0));
    std::vector<const char*> texts;
    for (int i = 0; i < count; ++i) {
        requests.emplace_back("get:%s\n", keys[i]);
        texts.push_back(requests.back().text);
    }
    std::unique_ptr<char[][CLIENT_ReplyBuffer]> replies(new char[texts.size() + 1][CLIENT_ReplyBuffer]);
    std::vector<int> results(texts.size());
    CLIENT_TxRxEach(texts.data(), replies.get(), results.data(), count, server);
    for (int i = 0; i < count; ++i) {
        char value[CLIENT_ValueBuffer] = "";
        std::lock_guard<std::mutex> lock(CLIENT_Lock());
        const int words = parseReply(replies[i]);
        if (words < 2) {
            statuses[i] = 205;
        } else {
            statuses[i] = wordStatus();
            if (statuses[i] != 2)
                std::snprintf(value, sizeof value, "%s", word(1));
        }
        if (results[size_t(i)] < 0)
            statuses[i] = results[size_t(i)];
        values[i] = statuses[i] == 0 ? toInt(value) : 0;
    }
}

int CLIENT_GetLong(const char* key, long* value, int* status, _Server_ server)
{
    return getNumber(key, value, status, server, toLong);
}

int CLIENT_GetDouble(const char* key, double* value, int* status, _Server_ server)
{
    return getNumber(key, value, status, server, toDouble);
}

int CLIENT_Get2xLong(const char* key, long* v1, long* v2, int* status, _Server_ server)
{
    return textExchange(Request("get:%s\n", key), server, status, [&](int words) {
        if (words < 3) {
            *v1 = *v2 = 0;
            *status = 205;
            return 0;
        }
        *v1 = toLong(word(1));
        *v2 = toLong(word(2));
        *status = wordStatus();
        return *status == 2 ? 1 : 0;
    });
}

int CLIENT_Get4xLong(const char* key, long* v1, long* v2, long* v3, long* v4, int* status, _Server_ server)
{
    return textExchange(Request("get:%s\n", key), server, status, [&](int words) {
        long* values[] = {v1, v2, v3, v4};
        *status = words < 5 ? 205 : wordStatus();
        for (int i = 0; i < 4; ++i)
            *values[i] = *status == 0 ? toLong(word(i + 1)) : 0;
        return *status == 2 ? 1 : 0;
    });
}

static long saturatingLong(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2e18)
        return LONG_MAX;
    if (value <= -9.2e18)
        return LONG_MIN;
    return long(value);
}

long CLIENT_MHzToKHz(double MHz)
{
    long tenths = saturatingLong(std::nearbyint(MHz * 10.0));
    return tenths > LONG_MAX / 100 ? LONG_MAX : tenths < LONG_MIN / 100 ? LONG_MIN : tenths * 100;
}

double CLIENT_KHzToMHz(long kHz) { return double(kHz / 100) / 10.0; }

long CLIENT_Thousandths(double value) { return saturatingLong(value * 1000.0); }

// The hardware server's address (declared in core/Global.h).
_Server_ HardwareServer = {"127.0.0.1", 9999};
