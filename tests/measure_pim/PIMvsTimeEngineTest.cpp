// The PIM-vs-time engine against the simulated hardware server, without a
// screen: a timed run (its readings, its end and the pass/fail of its peak),
// the ends a run comes to by itself (alarms, a failed reading), a sample
// count lost by a give-back sent before the first reading, Stop after N
// readings, and a new start while the stopped run's worker still waits for
// the hardware.
//
// The clock advances a quarter second per reading and the pauses are 0 ms,
// so a run's number of readings is exact and no test waits for real time.
#include "HwSim.h"
#include "TestRoot.h"

#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/Receiver.h"
#include "measure/pim/PIMvsTimeEngine.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <vector>

namespace {

const char* const kInterfererScenario =
    R"({"noise_floor_dbm": -200, "noise_jitter_db": 0, "return_loss_db": 15,
        "interferers": [{"freq_mhz": 844.0, "level_dbm": -90}]})";

class PIMvsTimeEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        rx.HasFwdRevPower = 1;
        rx.RevPowerAlarmLevel = 100.0;
        {
            CLIENT_BlockingAllowed allow("the test tunes the receiver itself");
            ASSERT_EQ(rx.SetFrequency(844.0), 0);
        }
        engine.SetTiming(0, 0, [this] { return 100.0 + 0.25 * ticks++; });
        engine.OnPoint = [this](const PIMvsTimePoint&) { ++points; };
        engine.OnEnded = [this](PIMvsTimeEnd end) { ends.push_back(end); };
        settings.TestTime = 2;
        settings.TxPower = 20.0;
        settings.PassLimit = -97.0;
        settings.FailLimit = -77.0;
        settings.PIMUnits = 1;
        settings.VSWRUnits = 1;
    }
    void scenario(const std::string& json) { ASSERT_EQ(sim.send("sim.scenario " + json), "OK"); }
    // The requests since mark that are readings or switch the tones.
    std::vector<std::string> stream(size_t mark) const
    {
        std::vector<std::string> out;
        for (const std::string& r : sim.requests(mark))
            if (r.find("rxmagangfwdrev") != std::string::npos || r.find("txonoff") != std::string::npos)
                out.push_back(r);
        return out;
    }
    static std::vector<std::string> readings(int n)
    {
        return std::vector<std::string>(size_t(n), "get:rxmagangfwdrev\n");
    }
    static std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    TestRoot root;
    HwSim sim{kInterfererScenario};
    Generator gen;
    Receiver rx;
    PIMvsTimeEngine engine{&gen, &rx, StepRunner::Delivery::Direct};
    PIMvsTimeSettings settings;
    std::atomic<int> ticks{0};
    std::atomic<int> points{0};
    std::vector<PIMvsTimeEnd> ends;
    const std::vector<std::string> on{"set:txonoff[1] 1\n", "set:txonoff[2] 1\n"};
    // A run's end: both offs, then the tones read back.
    const std::vector<std::string> off{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
                                       "get:txonoff[2]\n"};
};

}  // namespace

TEST_F(PIMvsTimeEngineTest, TimedRunReadingsAndVerdict)
{
    const struct {
        double level;
        int units;
        double plotted;
        int passFail;
    } cases[] = {
        {-100.0, 1, -100.0, 1},
        {-90.0, 1, -90.0, 2},
        {-90.0, 0, -110.0, 2},  // dBc: the reading less the tone power
        {-50.0, 1, -60.0, 3},   // held within -140 ... -60 dBm
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        scenario(R"({"interferers": [{"freq_mhz": 844.0, "level_dbm": )" + std::to_string(c.level) + "}]}");
        settings.PIMUnits = c.units;
        ticks = 0;
        points = 0;
        ends.clear();
        const size_t mark = sim.requests().size();
        ASSERT_TRUE(engine.Start(settings));
        engine.Wait();

        // Readings at 0, 0.25 ... 2.0 s; the tenth, at 2.25 s, ends the run
        // and is not plotted.
        const std::vector<PIMvsTimePoint> r = engine.Readings();
        ASSERT_EQ(r.size(), 9u);
        EXPECT_EQ(points.load(), 9);
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_DOUBLE_EQ(r[i].T, 0.25 * double(i));
            EXPECT_NEAR(r[i].PIM, c.plotted, 0.01);
            EXPECT_TRUE(r[i].HasRight);
            EXPECT_NEAR(r[i].Right, 15.0, 0.01);
        }
        EXPECT_EQ(engine.End(), PIMvsTimeEnd::Finished);
        EXPECT_EQ(ends, std::vector<PIMvsTimeEnd>{PIMvsTimeEnd::Finished});
        EXPECT_FALSE(engine.Running());
        EXPECT_DOUBLE_EQ(engine.Elapsed(), 2.25);
        EXPECT_EQ(engine.PassFail(), c.passFail);
        EXPECT_EQ(stream(mark), join(join(on, readings(10)), off));
    }
}

TEST_F(PIMvsTimeEngineTest, TransmitterOffRunReadsWithTheTonesOff)
{
    settings.TxOff = true;
    const size_t mark = sim.requests().size();
    ASSERT_TRUE(engine.Start(settings));
    engine.Wait();
    const std::vector<PIMvsTimePoint> r = engine.Readings();
    ASSERT_EQ(r.size(), 9u);
    EXPECT_NEAR(r[0].PIM, -90.0, 0.01);
    EXPECT_FALSE(r[0].HasRight);  // no return-loss point without the tones
    EXPECT_EQ(stream(mark), join(readings(10), off));
}

TEST_F(PIMvsTimeEngineTest, RunsThatEndByThemselves)
{
    bool alarm = false;
    engine.AlarmCheck = [&] { return alarm; };
    const struct {
        const char* name;
        const char* fault;     // hwsim fault, or nullptr
        double alarmLevel;     // the receiver's reverse-power alarm level
        bool alarm;            // the owner's alarm check
        PIMvsTimeEnd end;
        int reads, plotted;
        int held;  // the readings held after it: a run that read none keeps the last run's
    } cases[] = {
        // The third reading gets no valid reply.
        {"failed reading", "rxmagangfwdrev#3 ERROR 5", 100.0, false, PIMvsTimeEnd::Failed, 3, 2, 2},
        // The first reading raises the alarm; the next step ends the run.
        {"reverse power", nullptr, -100.0, false, PIMvsTimeEnd::VSWRAlarm, 1, 1, 1},
        {"PA alarm", nullptr, 100.0, true, PIMvsTimeEnd::Alarm, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        if (c.fault) {
            ASSERT_EQ(sim.send(std::string("sim.fault ") + c.fault), "OK");
        }
        rx.RevPowerAlarmLevel = c.alarmLevel;
        rx.VSWR_Alarm = false;
        alarm = c.alarm;
        ends.clear();
        const size_t mark = sim.requests().size();
        ASSERT_TRUE(engine.Start(settings));
        engine.Wait();
        EXPECT_EQ(ends, std::vector<PIMvsTimeEnd>{c.end});
        EXPECT_EQ(engine.ReadingCount(), c.held);
        EXPECT_EQ(engine.LastRunRead(), c.plotted > 0);
        // The tones go off as the run ends, confirmed, whatever ended it.
        EXPECT_EQ(stream(mark), join(join(on, readings(c.reads)), off));
    }
}

// A sample count that a give-back could not confirm is lost: the next run,
// which sends no count of its own, sends the settings' count (confirmed)
// before its tones go on and before its first reading; refused again, the run
// fails as at a failed reading, with nothing switched on and nothing read. A
// run with nothing lost sends no count at all.
TEST_F(PIMvsTimeEngineTest, ALostSampleCountIsSentBeforeTheFirstReading)
{
    {
        CLIENT_BlockingAllowed allow("the test gives the count back as a run's end does");
        ASSERT_EQ(rx.SetSettingsSamples(128), 0);
        ASSERT_EQ(sim.exchange("set:rxnos 64\n"), "OK\n");  // a run's own count
        ASSERT_EQ(sim.send("sim.fault rxnos ERROR 5"), "OK");
        ASSERT_NE(rx.GiveSettingsSamplesBack(64), 0);
    }
    ASSERT_TRUE(rx.SettingsSamplesLost());
    const std::vector<std::string> send{"set:rxnos 128\n", "get:rxnos\n"};
    const auto withCount = [this](size_t mark) {
        std::vector<std::string> out;
        for (const std::string& r : sim.requests(mark))
            if (r.find("rxnos") != std::string::npos || r.find("rxmagangfwdrev") != std::string::npos ||
                r.find("txonoff") != std::string::npos)
                out.push_back(r);
        return out;
    };
    const struct {
        const char* name;
        bool refused;  // the count's requests refused during the run
        PIMvsTimeEnd end;
        int plotted;
        std::vector<std::string> stream;
        bool lost;
        const char* left;  // the receiver's count afterwards
    } cases[] = {
        {"refused again", true, PIMvsTimeEnd::Failed, 0, join(join(join(send, send), send), off), true, "OK 64\n"},
        {"answered", false, PIMvsTimeEnd::Finished, 9, join(join(join(send, on), readings(10)), off), false,
         "OK 128\n"},
        {"nothing lost", false, PIMvsTimeEnd::Finished, 9, join(join(on, readings(10)), off), false, "OK 128\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sim.send(c.refused ? "sim.fault rxnos ERROR 5" : "sim.clear"), "OK");
        ticks = 0;
        ends.clear();
        const size_t mark = sim.requests().size();
        ASSERT_TRUE(engine.Start(settings));
        engine.Wait();
        EXPECT_EQ(ends, std::vector<PIMvsTimeEnd>{c.end});
        EXPECT_EQ(engine.ReadingCount(), c.plotted);
        EXPECT_EQ(withCount(mark), c.stream);
        EXPECT_EQ(rx.SettingsSamplesLost(), c.lost);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        EXPECT_EQ(sim.exchange("get:rxnos\n"), c.left);
    }
}

TEST_F(PIMvsTimeEngineTest, StopAfterNReadings)
{
    settings.TestTime = 30;
    for (int n : {1, 4}) {
        SCOPED_TRACE(n);
        engine.OnPoint = [&](const PIMvsTimePoint&) {
            if (++points == n)
                engine.Stop();
        };
        points = 0;
        ends.clear();
        const size_t mark = sim.requests().size();
        ASSERT_TRUE(engine.Start(settings));
        engine.Wait();
        EXPECT_EQ(engine.ReadingCount(), n);
        EXPECT_EQ(engine.End(), PIMvsTimeEnd::Stopped);
        EXPECT_TRUE(ends.empty());  // the owner stopped it: no end event
        EXPECT_EQ(stream(mark), join(join(on, readings(n)), off));
    }
}

// With queued events: Stop while a reading waits 500 ms for the hardware,
// then Start at once. The new run begins when the old worker has ended; the
// old run's late reading is neither plotted nor followed by its tones-off.
TEST_F(PIMvsTimeEngineTest, StartWhileTheStoppedRunStillWaitsForTheHardware)
{
    PIMvsTimeEngine queued(&gen, &rx);
    std::vector<double> plotted;
    std::vector<PIMvsTimeEnd> queuedEnds;
    queued.SetTiming(0, 0, [this] { return 100.0 + 0.25 * ticks++; });
    queued.OnPoint = [&](const PIMvsTimePoint& p) { plotted.push_back(p.PIM); };
    queued.OnEnded = [&](PIMvsTimeEnd end) { queuedEnds.push_back(end); };
    settings.TestTime = 30;
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#1 delay 500"), "OK");
    const size_t mark = sim.requests().size();
    ASSERT_TRUE(queued.Start(settings));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stream(mark).size() == 3; }, 3000));  // on, on, the reading

    queued.Stop();
    scenario(R"({"interferers": [{"freq_mhz": 844.0, "level_dbm": -100}]})");
    settings.TestTime = 1;
    ticks = 0;
    ASSERT_TRUE(queued.Start(settings));
    EXPECT_TRUE(queued.Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queuedEnds.empty(); }, 5000));
    queued.Wait();  // the switch-off after the end event

    EXPECT_EQ(queuedEnds, std::vector<PIMvsTimeEnd>{PIMvsTimeEnd::Finished});
    // Readings at 0 ... 1.0 s of the new run only, all at the new level.
    ASSERT_EQ(plotted.size(), 5u);
    for (double y : plotted)
        EXPECT_NEAR(y, -100.0, 0.01);
    EXPECT_EQ(queued.ReadingCount(), 5);
    EXPECT_EQ(stream(mark), join(join(join(join(on, readings(1)), off), join(on, readings(6))), off));
}

// Stop while the hardware queue is busy with a job handed in before, the
// stopped run ended with its tones-off, then a new Start: the new run waits
// behind that job, and nothing waits for the other the wrong way round.
TEST_F(PIMvsTimeEngineTest, StopAndStartAgainBehindABusyHardwareQueue)
{
    PIMvsTimeEngine queued(&gen, &rx);
    std::vector<PIMvsTimeEnd> queuedEnds;
    queued.SetTiming(0, 20, [this] { return 100.0 + 0.25 * ticks++; });
    queued.OnEnded = [&](PIMvsTimeEnd end) { queuedEnds.push_back(end); };
    settings.TestTime = 30;
    const size_t mark = sim.requests().size();
    ASSERT_TRUE(queued.Start(settings));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stream(mark).size() >= 3; }, 3000));  // on, on, a reading

    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    HardwareQueue::Instance().Post([gate] { gate.wait(); });
    queued.Stop();
    QTest::qWait(100);  // the stopped worker ends meanwhile
    settings.TestTime = 1;
    ticks = 0;
    ASSERT_TRUE(queued.Start(settings));
    QTest::qWait(100);
    EXPECT_TRUE(queuedEnds.empty());  // the new run waits behind the queue
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queuedEnds.empty(); }, 5000));
    queued.Wait();  // the switch-off after the end event

    EXPECT_EQ(queuedEnds, std::vector<PIMvsTimeEnd>{PIMvsTimeEnd::Finished});
    EXPECT_EQ(queued.ReadingCount(), 5);
    const std::vector<std::string> s = stream(mark);
    ASSERT_GE(s.size(), 19u);
    EXPECT_EQ(std::vector<std::string>(s.begin(), s.begin() + 2), on);
    EXPECT_EQ(std::vector<std::string>(s.end() - 16, s.end()), join(join(join(off, on), readings(6)), off));
    EXPECT_EQ(std::count(s.begin(), s.end(), on[0]), 2);
}
