// The interference sweep, DAS receive and cable-loss screens while the
// hardware server holds a reading back for 2 s: the GUI thread's timers keep
// firing and a JSON request that needs the application lock is answered at
// once, because no thread holds that lock while it waits for the hardware.
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/CableLossGraph.h"
#include "measure/sweep/DAS_Rx_Form.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/RxInterferenceSweep.h"
#include "remote/JsonServer.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// One JSON request on a connection of its own; the reply until the server
// closes the connection.
std::string jsonRequest(int port, const std::string& text)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return "<no connection>";
    }
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    std::string reply;
    char b[512];
    ssize_t n;
    while ((n = ::recv(fd, b, sizeof b, 0)) > 0)
        reply.append(b, size_t(n));
    ::close(fd);
    return reply;
}

class SweepScreensResponsive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        ASSERT_EQ(objects.Load(301), 0);
        ASSERT_EQ(REPSERV_Initialize(0), 0);
        port = REPSERV_Port();
        ASSERT_GT(port, 0);
    }
    void TearDown() override { REPSERV_Shutdown(); }

    // Delays the next reading by 2 s, runs start, and while that reading is
    // under way measures the gaps of a 10 ms GUI timer and one Get-Int.
    void expectResponsive(const std::function<void()>& start)
    {
        ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 delay 2000"), "OK");
        const size_t mark = sim.requests().size();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longestGap = 0;
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - last);
            last = now;
            ++ticks;
        });
        timer.start(10);
        start();
        auto inFlight = [&] {
            const std::vector<std::string> r = sim.requests(mark);
            return std::find(r.begin(), r.end(), "get:rxmagangfwdrev\n") != r.end();
        };
        ASSERT_TRUE(QTest::qWaitFor(inFlight, 3000));

        std::atomic<long> tookMs{-1};
        std::string reply;
        std::thread client([&] {
            const auto t0 = std::chrono::steady_clock::now();
            reply = jsonRequest(port, R"({"CMD":"Get-Int","Parameter":1})");
            tookMs = long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
                              .count());
        });
        const qint64 from = clock.elapsed();
        last = from;
        longestGap = 0;
        ticks = 0;
        QTest::qWait(1000);  // the reading is still held back
        client.join();
        EXPECT_EQ(reply, "2");
        EXPECT_GE(tookMs.load(), 0);
        EXPECT_LT(tookMs.load(), 100);
        EXPECT_GE(ticks, 30);
        EXPECT_LT(longestGap, 200);
    }

    // The same for a sweep started from a button that returns only when the
    // sweep has ended (its progress box runs an event loop of its own): the
    // reading-th reading of key is held back; once it is asked, the gaps and
    // one Get-Int are measured for 1 s, then the progress box is cancelled.
    void expectResponsiveInBox(const std::string& key, int reading, const std::function<void()> start)
    {
        ASSERT_EQ(sim.send("sim.fault " + key + "#" + std::to_string(reading) + " delay 2000"), "OK");
        const size_t mark = sim.requests().size();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longestGap = 0;
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - last);
            last = now;
            ++ticks;
        });
        timer.start(10);
        std::future<std::pair<std::string, long>> answer;
        int ticksDuring = -1;
        qint64 gapDuring = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const std::vector<std::string> r = sim.requests(mark);
            if (std::count(r.begin(), r.end(), "get:" + key + "\n") < reading)
                return;
            watch.stop();
            last = clock.elapsed();
            longestGap = 0;
            ticks = 0;
            answer = std::async(std::launch::async, [port = port] {
                const auto t0 = std::chrono::steady_clock::now();
                std::string reply = jsonRequest(port, R"({"CMD":"Get-Int","Parameter":1})");
                return std::make_pair(reply, long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      std::chrono::steady_clock::now() - t0)
                                                      .count()));
            });
            QTimer::singleShot(1000, [&] {  // the reading is still held back
                ticksDuring = ticks;
                gapDuring = longestGap;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<MessageWithCancelButton_Form*>(w); box && box->isVisible())
                        box->Cancel();
            });
        });
        watch.start(5);
        start();
        ASSERT_TRUE(answer.valid());
        const auto [reply, tookMs] = answer.get();
        EXPECT_EQ(reply, "2");
        EXPECT_LT(tookMs, 100);
        EXPECT_GE(ticksDuring, 30);
        EXPECT_GE(gapDuring, 0);
        EXPECT_LT(gapDuring, 200);
        // Cancelled while the held reading was under way: no further reading.
        const std::vector<std::string> r = sim.requests(mark);
        EXPECT_EQ(std::count(r.begin(), r.end(), "get:" + key + "\n"), reading);
    }

    TestRoot root;
    HwSim sim;
    InstrumentObjects objects;
    int port = 0;
};

}  // namespace

TEST_F(SweepScreensResponsive, RxInterferenceSweep)
{
    FreqSweep_Form screen(nullptr, "Freq Sweep");
    Gp_FreqSweep_Form = &screen;
    screen.Sweep->FirstPauseMs = 0;
    screen.show();
    expectResponsive([&] { screen.Start(); });
    screen.Exit();
    Gp_FreqSweep_Form = nullptr;
}

TEST_F(SweepScreensResponsive, DasReceiveCapture)
{
    DAS_Rx_Form& screen = *objects.dasRx;
    screen.Capture->FirstPauseMs = 0;
    expectResponsive([&] { screen.show(); });
    screen.btn_Exit_Clicked();
}

TEST_F(SweepScreensResponsive, CableLossSweep)
{
    CLoss_Form& screen = *objects.cableLoss;
    screen.Calibrated = true;
    screen.show();
    expectResponsiveInBox("s11dbdeg", 3, [&] { screen.btn_Start_Clicked(); });
    EXPECT_EQ(screen.Graph->Trace->count(), 0);
    screen.btn_Exit_Clicked();
}
