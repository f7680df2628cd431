// The PIM sweep screen while the hardware server takes 2 s over one reading:
// the GUI thread keeps running its timers and a JSON request is answered at
// once, because no thread waits for the hardware while holding the
// application lock and the GUI thread does not wait for a reading.
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "Loopback.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "remote/JsonServer.h"
#include "shell/ModelSpecific_V3.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/MessageBoxes.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// One JSON request on its own connection: the reply and the time it took.
std::pair<std::string, qint64> timedRequest(int port, const std::string& text)
{
    QElapsedTimer clock;
    clock.start();
    const int fd = connectLoopback(port);
    if (fd < 0)
        return {"<no connection>", clock.elapsed()};
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    std::string reply;
    char b[512];
    ssize_t n;
    while ((n = ::recv(fd, b, sizeof b, 0)) > 0)
        reply.append(b, size_t(n));
    ::close(fd);
    return {reply, clock.elapsed()};
}

int readingsAsked(const HwSim& sim)
{
    int n = 0;
    for (const std::string& r : sim.requests())
        n += r.rfind("get:rxmagangfwdrev", 0) == 0;
    return n;
}

}  // namespace

TEST(PIMSweepResponsiveness, TimersAndJsonGoOnWhileAReadingIsDelayed)
{
    TestRoot root;
    root.write("/dev/pwm", "");
    HwSim sim(R"({"noise_floor_dbm": -200, "noise_jitter_db": 0, "return_loss_db": 20})");
    ASSERT_TRUE(sim.ok()) << sim.why();
    Buzzer buzzer;
    Gp_Buzzer = &buzzer;
    MSGBOX_CreateSharedBoxes();
    InstrumentObjects o;
    ASSERT_EQ(o.Load(303), 0);
    PIMSweep2_Form::ConfigSweepFreqHook = MODSPC_PIMSweep2_ConfigSweepFreq;
    ASSERT_EQ(REPSERV_Initialize(0), 0);
    const int port = REPSERV_Port();
    ASSERT_GT(port, 0);

    PIMSweep2_Form& form = *o.sweep;
    form.show();
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#3 delay 2000"), "OK");

    // A GUI timer: its ticks and the longest gap between two of them.
    int ticks = 0;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (ticks++ > 0)
            longestGap = std::max(longestGap, sinceTick.elapsed());
        sinceTick.restart();
    });

    QSignalSpy finished(&form, &PIMSweep2_Form::RunFinished);
    form.Start();
    timer.start();
    // The third reading is asked for and held by the simulator.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readingsAsked(sim) >= 3; }, 10000));
    const int ticksBefore = ticks;
    auto answer = std::async(std::launch::async, [port] {
        return timedRequest(port, R"({"CMD":"Get-Int","Parameter":1})");
    });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    const auto [reply, ms] = answer.get();
    EXPECT_EQ(reply, "1");
    EXPECT_LT(ms, 100);
    // A settings change meanwhile is taken by the test point and left to
    // the next run.
    const size_t setMark = sim.requests().size();
    auto set = std::async(std::launch::async, [port] {
        return timedRequest(port, R"({"CMD":"GEN-SetSettings","Settings":{"IM":5,"TX_Power":30}})");
    });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return set.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    EXPECT_EQ(set.get().first, "");
    EXPECT_EQ(finished.count(), 0);  // still within the delayed reading
    QTest::qWait(500);
    EXPECT_GE(ticks - ticksBefore, 10);

    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 30000));
    timer.stop();
    EXPECT_EQ(finished.front().front().toInt(), 0);
    // The run kept IM 3 (63 points) and its power: nothing was levelled anew.
    EXPECT_EQ(form.SweepGraph->Trace1->count(), 63);
    for (const std::string& r : sim.requests(setMark))
        EXPECT_EQ(r.find("txlevel"), std::string::npos) << r;
    // The GUI thread never stood still for the delayed reading.
    EXPECT_LT(longestGap, 1000);

    // The next run takes them: IM 5 gives 13 points, at 30 dBm.
    const size_t nextMark = sim.requests().size();
    form.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 1; }, 30000));
    EXPECT_EQ(form.SweepGraph->Trace1->count(), 13);
    const std::vector<std::string> next = sim.requests(nextMark);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front(), "set:txlevel[1] 30000\n");

    form.Exit();
    REPSERV_Shutdown();
    PIMSweep2_Form::ConfigSweepFreqHook = {};
    Gp_Buzzer = nullptr;
}
