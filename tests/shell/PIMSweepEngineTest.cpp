// The PIM sweep engine on its own, against the simulated hardware server and
// model 303's plan from the model table: the peak at a hot spot's frequency,
// a failed reading that ends the run with the tones off, a sample count lost
// by a give-back sent before anything else, Stop after N points
// (exactly N readings), a test point changed during a run that leaves the
// run alone, and a wait for one run's end that a later run does not hold.
// Events are delivered on the worker; no widget is used.
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "measure/sweep/PIMSweepEngine.h"
#include "shell/ModelSpecific_V3.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kNoiselessScenario = R"({"noise_floor_dbm": -200, "noise_jitter_db": 0, "return_loss_db": 20})";

std::string key(const std::string& request)
{
    return request.substr(0, request.find_first_of(" \n"));
}

// A run's end: both tones off, then read back.
const std::vector<std::string> kEngineTonesOffConfirmed{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
                                                 "get:txonoff[2]\n"};

std::vector<std::string> engineLastRequests(const std::vector<std::string>& rs, size_t n)
{
    return std::vector<std::string>(rs.end() - long(std::min(n, rs.size())), rs.end());
}

int count(const std::vector<std::string>& rs, const std::string& k)
{
    int n = 0;
    for (const std::string& r : rs)
        n += key(r) == k;
    return n;
}

class PIMSweepEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        root.write("/dev/pwm", "");
        ASSERT_EQ(o.Load(303), 0);
        MODSPC_PIMSweep2_ConfigSweepFreq();
        run.Plan = o.sweep->Plan();
        ASSERT_EQ(run.Plan.SweepCount, 1);
        run.IM = 3;
        run.Units = 1;
        run.TxPower = 43.0;
        run.FailLimit = -77.0;
        run.NoCalTx = o.generator->NoCalTx;
        engine.OnFinished = [this](int r) {
            finished.push_back(r);
        };
    }
    // Runs to the end; returns the requests sent.
    std::vector<std::string> sweep()
    {
        const size_t mark = sim.requests().size();
        EXPECT_TRUE(engine.Start(run));
        engine.Wait();
        // A run that met a failed request leaves its switch-off to the queue.
        HardwareQueue::Instance().WaitForAll();
        return sim.requests(mark);
    }

    TestRoot root;
    HwSim sim{kNoiselessScenario};
    InstrumentObjects o;
    Buzzer buzzer;
    PIMSweepRun run;
    PIMSweepEngine engine{nullptr, nullptr, nullptr, nullptr, StepRunner::Delivery::Direct};
    std::vector<int> finished;
};

}  // namespace

TEST_F(PIMSweepEngineTest, PeakAtTheHotSpotOfModel303)
{
    engine.SetDevices(o.generator.get(), o.receiver.get(), &buzzer);
    // Tone 1 at 864.0, tone 2 881.6 .. 894.0 by 0.2: the products below the
    // tones, 1728 - f2, fall in 824..849 from 846.4 down to 834.0.
    // 840.0 is the product of tone 2 at 888.0.
    ASSERT_EQ(sim.send(R"(sim.scenario {"pim_hotspots": [{"freq_mhz": 840.0, "level_dbm": -85}]})"), "OK");
    const std::vector<std::string> rs = sweep();
    EXPECT_EQ(finished, std::vector<int>{0});
    EXPECT_EQ(engine.Result(), 0);
    EXPECT_EQ(count(rs, "get:rxmagangfwdrev"), 63);
    EXPECT_EQ(engine.PointsMeasured(), 63);
    const std::vector<PIMSweepReading> trace = engine.Readings(1);
    ASSERT_EQ(trace.size(), 63u);
    EXPECT_DOUBLE_EQ(trace.front().IMFreq, 846.4);
    EXPECT_NEAR(trace.back().IMFreq, 834.0, 1e-9);
    EXPECT_TRUE(engine.Readings(2).empty());
    const PIMSweepPeak peak = engine.Peak();
    EXPECT_DOUBLE_EQ(peak.Level, -85.0);
    EXPECT_NEAR(peak.IMFreq, 840.0, 1e-9);
    EXPECT_DOUBLE_EQ(peak.F1, 864.0);
    EXPECT_NEAR(peak.F2, 888.0, 1e-9);
    EXPECT_EQ(engine.LastAlarm(), PIMSweepEngine::Alarm::None);
    // The sweep's end and the run's: each switches the tones off, confirmed.
    std::vector<std::string> twice = kEngineTonesOffConfirmed;
    twice.insert(twice.end(), kEngineTonesOffConfirmed.begin(), kEngineTonesOffConfirmed.end());
    EXPECT_EQ(engineLastRequests(rs, 8), twice);
}

TEST_F(PIMSweepEngineTest, FailedReadingEndsTheRunWithTheTonesOff)
{
    engine.SetDevices(o.generator.get(), o.receiver.get(), &buzzer);
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#3 ERROR 5"), "OK");
    const std::vector<std::string> rs = sweep();
    EXPECT_EQ(finished, std::vector<int>{PIMSweepEngine::kHardwareFailed});
    EXPECT_EQ(count(rs, "get:rxmagangfwdrev"), 3);
    EXPECT_EQ(engine.PointsMeasured(), 2);
    EXPECT_EQ(engineLastRequests(rs, 5), (std::vector<std::string>{"get:rxmagangfwdrev\n", "set:txonoff[1] 0\n",
                                                       "set:txonoff[2] 0\n", "get:txonoff[1]\n",
                                                       "get:txonoff[2]\n"}));
}

// A sample count that a give-back could not confirm is lost: the sweep,
// which sends no count of its own, sends the settings' count (confirmed)
// before anything else; refused again, the run fails as at a failed
// reading, before any tone goes on or any point is read.
TEST_F(PIMSweepEngineTest, ALostSampleCountIsSentFirst)
{
    engine.SetDevices(o.generator.get(), o.receiver.get(), &buzzer);
    Receiver& rx = *o.receiver;
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "answered");
        {
            CLIENT_BlockingAllowed allow("the test gives the count back as a run's end does");
            ASSERT_EQ(rx.SetSettingsSamples(128), 0);
            ASSERT_EQ(sim.exchange("set:rxnos 64\n"), "OK\n");  // a run's own count
            ASSERT_EQ(sim.send("sim.fault rxnos ERROR 5"), "OK");
            ASSERT_NE(rx.GiveSettingsSamplesBack(64), 0);
        }
        ASSERT_TRUE(rx.SettingsSamplesLost());
        if (!refused) {
            ASSERT_EQ(sim.send("sim.clear"), "OK");
        }
        finished.clear();
        const std::vector<std::string> rs = sweep();
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        ASSERT_GE(rs.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(rs.begin(), rs.begin() + 2),
                  (std::vector<std::string>{"set:rxnos 128\n", "get:rxnos\n"}));
        EXPECT_EQ(rx.SettingsSamplesLost(), refused);
        if (refused) {
            EXPECT_EQ(finished, std::vector<int>{PIMSweepEngine::kHardwareFailed});
            EXPECT_EQ(count(rs, "set:rxnos"), 3);
            EXPECT_EQ(count(rs, "get:rxmagangfwdrev"), 0);
            EXPECT_EQ(std::count(rs.begin(), rs.end(), "set:txonoff[1] 1\n"), 0);
            EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 64\n");
        } else {
            EXPECT_EQ(finished, std::vector<int>{0});
            EXPECT_EQ(count(rs, "set:rxnos"), 1);
            EXPECT_EQ(count(rs, "get:rxmagangfwdrev"), 63);
            EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 128\n");
        }
    }
}

TEST_F(PIMSweepEngineTest, StopAfterNPointsTakesNReadings)
{
    engine.SetDevices(o.generator.get(), o.receiver.get(), &buzzer);
    for (const int n : {0, 1, 5}) {
        SCOPED_TRACE(n);
        finished.clear();
        int seen = 0;
        engine.OnPoint = [&](int, PIMSweepReading, bool) {
            if (++seen == n)
                engine.Stop();
        };
        // n = 0: stopped while the first tone is levelled, before any sweep.
        PIMSweepRun levelled = run;
        levelled.NoCalTx = n != 0;
        levelled.NeedCal = n == 0;
        engine.OnLevelling = [&](int tone, double, bool begins) {
            if (tone == 1 && begins)
                engine.Stop();
        };
        const size_t mark = sim.requests().size();
        ASSERT_TRUE(engine.Start(levelled));
        engine.Wait();
        const std::vector<std::string> rs = sim.requests(mark);
        EXPECT_EQ(finished, std::vector<int>{PIMSweepEngine::kStopped});
        EXPECT_EQ(count(rs, "get:rxmagangfwdrev"), n);
        EXPECT_EQ(engine.PointsMeasured(), n);
        // Whatever was switched on is off again, confirmed.
        EXPECT_EQ(engineLastRequests(rs, 4), kEngineTonesOffConfirmed);
    }
}

TEST_F(PIMSweepEngineTest, TestPointChangedDuringARunAppliesToTheNextRun)
{
    engine.SetDevices(o.generator.get(), o.receiver.get(), &buzzer);
    ASSERT_EQ(sim.send(R"(sim.scenario {"pim_hotspots": [{"freq_mhz": 840.0, "level_dbm": -85}]})"), "OK");
    run.NeedCal = false;
    int seen = 0;
    engine.OnPoint = [&](int, PIMSweepReading, bool) {
        if (++seen == 3) {
            // What a remote client may change meanwhile.
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            o.testPoint->Units = 0;
            o.testPoint->IM = 5;
            o.testPoint->TargetTxPower = 30.0;
            run.Units = 0;
            run.IM = 5;
        }
    };
    sweep();
    EXPECT_EQ(finished, std::vector<int>{0});
    EXPECT_EQ(engine.PointsMeasured(), 63);
    EXPECT_DOUBLE_EQ(engine.Peak().Level, -85.0);  // dBm, as the run began
    for (const PIMSweepReading& r : engine.Readings(1))
        EXPECT_GE(r.Value, -140.0);
}

// Levelling outside a run: on the worker, in the request order the screen's
// calibrations always sent, then the tones off (read back: the reads are
// left out here), a second one (or a run) refused meanwhile (the levelling's
// last request held back, so that it still runs when they are asked), and
// its end told by its own callback, not as a run's end.
TEST_F(PIMSweepEngineTest, LevellingOutsideARunRunsOnTheWorker)
{
    engine.SetDevices(o.generator.get(), o.receiver.get(), &buzzer);
    o.generator->NoCalTx = false;
    struct Case {
        PIMSweepEngine::Levelling kind;
        const char* hold;  // the fault that holds the levelling back
        std::vector<std::string> requests;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {PIMSweepEngine::Levelling::Full, "sim.fault txlevel[2]@1 delay 1000",
         {"set:txlevel[1] 40000\n", "set:txlevel[2] 40000\n", "set:txonoff[1] 0\n", "set:txonoff[2] 0\n"},
         {"1 40.4 begins", "1 40.4 ends", "2 40.4 begins", "2 40.4 ends", "done"}},
        {PIMSweepEngine::Levelling::Quick, "sim.fault txonoff[1]#2 delay 1000",
         {"set:txonoff[1] 1\n", "set:txonoff[2] 0\n", "set: txrelevelp 0 40400 200\n", "set:txonoff[2] 1\n",
          "set:txonoff[1] 0\n", "set: txrelevelp 1 40400 200\n", "set:txonoff[1] 0\n", "set:txonoff[2] 0\n"},
         {"done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        std::vector<std::string> events;
        std::thread::id ranOn;
        engine.OnLevelling = [&](int tone, double dBm, bool begins) {
            events.push_back(std::to_string(tone) + " " + QString::number(dBm, 'f', 1).toStdString() +
                             (begins ? " begins" : " ends"));
        };
        ASSERT_EQ(sim.send(c.hold), "OK");
        const size_t mark = sim.requests().size();
        ASSERT_TRUE(engine.StartLevelling(c.kind, 40.4, 0.2, [&] {
            ranOn = std::this_thread::get_id();
            events.push_back("done");
        }));
        EXPECT_FALSE(engine.StartLevelling(c.kind, 40.4, 0.2, {}));
        EXPECT_FALSE(engine.Start(run));
        engine.Wait();
        std::vector<std::string> rs = sim.requests(mark);
        rs.erase(std::remove_if(rs.begin(), rs.end(),
                                [](const std::string& r) { return r.rfind("get:", 0) == 0; }),
                 rs.end());
        EXPECT_EQ(rs, c.requests);
        EXPECT_EQ(events, c.events);
        EXPECT_NE(ranOn, std::this_thread::get_id());
        EXPECT_TRUE(finished.empty());
    }
    engine.OnLevelling = nullptr;
}

// A wait for a run's end (the screen's switch-off job waits so on the
// hardware queue) returns once that run has ended, also while a later run is
// under way, which may itself be waiting for that job before its first step.
TEST_F(PIMSweepEngineTest, AWaitForARunsEndIsNotHeldByTheNextRun)
{
    engine.SetDevices(o.generator.get(), o.receiver.get(), &buzzer);
    EXPECT_EQ(engine.LastRun(), 0u);
    engine.AwaitEnd(0);  // no run yet: at once
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev delay 30"), "OK");
    int seen = 0;
    engine.OnPoint = [&](int, PIMSweepReading, bool) {
        if (++seen == 2)
            engine.Stop();
    };
    ASSERT_TRUE(engine.Start(run));
    const StepRunner::Run first = engine.LastRun();
    EXPECT_EQ(first, 1u);
    engine.Wait();
    engine.OnPoint = {};
    ASSERT_TRUE(engine.Start(run));  // 63 readings of 30 ms at least
    EXPECT_EQ(engine.LastRun(), first + 1);
    auto ended = std::async(std::launch::async, [&] { engine.AwaitEnd(first); });
    auto next = std::async(std::launch::async, [&] { engine.AwaitEnd(first + 1); });
    EXPECT_EQ(ended.wait_for(std::chrono::milliseconds(500)), std::future_status::ready);
    EXPECT_EQ(next.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_TRUE(engine.Running());
    engine.Stop();
    engine.Wait();
    EXPECT_EQ(next.wait_for(std::chrono::milliseconds(1000)), std::future_status::ready);
    sim.send("sim.clear");
}
