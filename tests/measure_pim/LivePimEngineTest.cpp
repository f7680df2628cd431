// The live PIM engine without its screen, against the simulated hardware
// server: readings of a transmit-on period, the alarms that end it, a failed
// reading, a sample count lost by a give-back sent before the first reading,
// Stop after N readings, and a plan given during a period.
#include "HwSim.h"

#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"
#include "measure/pim/LivePimEngine.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Drives the live PIM engine against a simulated hardware server and checks both what it reports
// and what it sends. The engine's callbacks store readings, alarms and counts under m and signal
// changed, while the test thread sleeps in waitFor until those records meet a condition. Requests
// are checked by position: a test notes the length of the simulator's request log, acts, then
// searches the log from there on. SetUp tunes the hardware and gives the plan before a test calls
// Start, and TearDown ends the run before the fixture's members are destroyed.
class LivePimEngineTest : public ::testing::Test {
protected:
    // The test calls the engine's switch-on and switch-off and its tuning
    // itself, on its own thread, where the screen hands them to its queue.
    CLIENT_BlockingAllowed allow{"the test drives the engine's requests itself"};

    void SetUp() override
    {
        // ASSERT leaves SetUp at once, so nothing is tuned when the simulator did not come up.
        ASSERT_TRUE(sim.ok()) << sim.why();
        generator.NumberOfBands = 1;
        generator.F1_MinFreq[0] = 745.6;
        generator.F1_MaxFreq[0] = 769.4;
        generator.F2_MinFreq[0] = 732.6;
        generator.F2_MaxFreq[0] = 734.4;
        generator.NoCalTx = false;  // relevelling requests show the plan's power
        receiver.NumberOfBands = 1;
        receiver.BandMinFreq[0] = 698.0;
        receiver.BandMaxFreq[0] = 722.0;
        receiver.MinRSSI = -140.0;
        receiver.MaxRSSI = -60.0;
        receiver.HasFwdRevPower = 1;
        receiver.RevPowerAlarmLevel = 40.0;
        // The receive frequency is the third-order product below the tones: 2 x 733 - 760 = 706
        // MHz. All three values lie inside the bands set above, 706 between 698 and 722.
        double f1 = 760.0, f2 = 733.0, im = 706.0;
        LivePimEngine::SendTones(&generator, &f1, &f2);
        LivePimEngine::TuneReceiver(&receiver, &im);

        engine.OnReading = [this](const LivePimReading& r) {
            std::lock_guard<std::mutex> lock(m);
            readings.push_back(r);
            changed.notify_all();
        };
        engine.OnAlarm = [this](LivePimEngine::Alarm a) {
            std::lock_guard<std::mutex> lock(m);
            alarms.push_back(a);
            changed.notify_all();
        };
        engine.OnTxLimit = [this] {
            std::lock_guard<std::mutex> lock(m);
            ++limits;
            changed.notify_all();
        };
        // Counts just the ends caused by a failure. An ordinary Stop also arrives here and leaves
        // failures alone, but still wakes the waiting test.
        engine.OnEnded = [this](LivePimEnd end) {
            std::lock_guard<std::mutex> lock(m);
            if (end == LivePimEnd::Failed)
                ++failures;
            changed.notify_all();
        };
        // Counts the end of a run whatever its cause, so a test can wait for finished and then
        // look at failures to learn how the run ended.
        engine.OnFinished = [this](LivePimEnd) {
            std::lock_guard<std::mutex> lock(m);
            ++finished;
            changed.notify_all();
        };
        engine.SetPlan(plan);
        engine.Resume();
    }
    void TearDown() override
    {
        // Stop alone does not wait for a reading under way. The members declared after engine (m,
        // changed, the records) are destroyed before it, so a callback arriving after this point
        // would use dead objects; Wait rules that out.
        engine.Stop();
        engine.Wait();
    }

    // Waits (at most 5 s) until pred holds over the events.
    template <class Pred>
    bool waitFor(Pred pred)
    {
        // The predicate runs with m held, so it may read the records directly but must not lock m
        // itself, which would deadlock on this non-recursive mutex. On a timeout wait_for returns
        // the predicate's last value, so false means the events never came.
        std::unique_lock<std::mutex> lock(m);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return pred(); });
    }
    // Takes no lock: the caller holds m, as the waitFor predicates do, or has ended the run first.
    size_t txOnReadings()
    {
        return size_t(std::count_if(readings.begin(), readings.end(), [](const LivePimReading& r) { return r.TxOn; }));
    }
    // Counts exact matches from position from in the request log, so the text must include the
    // closing newline and any space after the colon, as in "set: txrelevel2p".
    size_t count(size_t from, const std::string& request) const
    {
        const auto r = sim.requests(from);
        return size_t(std::count(r.begin(), r.end(), request));
    }
    bool sent(size_t from, const std::string& request) const { return count(from, request) > 0; }

    HwSim sim;
    Generator generator;
    Receiver receiver;
    LivePimPlan plan;
    // Keeps pointers to generator and receiver, so both must be declared before it. The test
    // thread blocks in waitFor without running an event loop, so the events have to be delivered
    // without one.
    LivePimEngine engine{&generator, &receiver, StepRunner::Delivery::Direct};

    std::mutex m;
    std::condition_variable changed;
    std::vector<LivePimReading> readings;
    std::vector<LivePimEngine::Alarm> alarms;
    int limits = 0, failures = 0, finished = 0;
};

TEST_F(LivePimEngineTest, ReadingsOfATransmitOnPeriodFollowThePimSource)
{
    ASSERT_TRUE(engine.Start());
    EXPECT_FALSE(engine.Start());  // one run at a time
    ASSERT_TRUE(waitFor([&] { return readings.size() >= 2; }));
    const size_t from = sim.requests().size();
    ASSERT_EQ(engine.SwitchOn(), 0);
    EXPECT_TRUE(sent(from, "set:txonoff[1] 1\n"));
    ASSERT_TRUE(waitFor([&] { return txOnReadings() >= 2; }));
    ASSERT_EQ(sim.send(R"(sim.scenario {"bad_connector_db": 60})"), "OK");
    // The count is taken under the lock because the worker is still appending. Two more readings
    // are awaited, since the first of them may have begun before the scenario changed.
    const size_t before = [&] {
        std::lock_guard<std::mutex> lock(m);
        return readings.size();
    }();
    ASSERT_TRUE(waitFor([&] { return readings.size() >= before + 2; }));
    engine.SwitchOff();
    engine.Stop();
    engine.Wait();

    std::lock_guard<std::mutex> lock(m);
    EXPECT_FALSE(readings.front().TxOn);
    // low and high recompute the extremes over the transmit-on readings so far, the current one
    // included, for comparison with what the engine put in each reading.
    double lastElapsed = -1, low = 0, high = 0;
    bool first = true;
    for (const LivePimReading& r : readings) {
        if (!r.TxOn)
            continue;
        EXPECT_GE(r.Level, -140.0);
        EXPECT_LE(r.Level, -60.0);
        EXPECT_NEAR(r.RLoss, 20.0, 0.5);
        EXPECT_GT(r.Elapsed, lastElapsed);
        // The period's clock starts at its first transmit-on reading, not at SwitchOn, so that
        // reading carries exactly 0 and later ones must grow.
        if (first) {
            EXPECT_EQ(r.Elapsed, 0.0);
        }
        lastElapsed = r.Elapsed;
        low = first ? r.Level : std::min(low, r.Level);
        high = first ? r.Level : std::max(high, r.Level);
        first = false;
        EXPECT_EQ(r.MinIM, low);
        EXPECT_EQ(r.MaxIM, high);
    }
    const LivePimReading& last = readings.back();
    // The poor connector lifted the level above -77, while the minimum still comes from the
    // readings before it, below -110. A minimum restarted in mid-period would fail here.
    EXPECT_GT(last.Level, -77.0);
    EXPECT_LT(last.MinIM, -110.0);
    EXPECT_EQ(last.MaxIM, last.Level);
    // One relevelling request per transmit-on reading, at the plan's power.
    EXPECT_EQ(count(0, "set: txrelevel2p 46000 200\n"), txOnReadings());
    EXPECT_EQ(finished, 1);
}

TEST_F(LivePimEngineTest, StopAfterNReadingsLeavesExactlyNReadingsInTheLog)
{
    for (const size_t n : {1u, 3u}) {
        SCOPED_TRACE(n);
        {
            std::lock_guard<std::mutex> lock(m);
            readings.clear();
        }
        // The handler is replaced only while no run is going: before the first Start, or after the
        // Wait of the previous pass. It takes n by copy because it stays installed after the loop
        // variable is gone.
        engine.OnReading = [this, n](const LivePimReading& r) {
            std::lock_guard<std::mutex> lock(m);
            readings.push_back(r);
            // Stop is called from inside the reading's own callback with m held, so it must return
            // without waiting for the worker. Stopping here, before the callback returns, keeps
            // reading n + 1 from being requested.
            if (readings.size() == n)
                engine.Stop();
            changed.notify_all();
        };
        const size_t from = sim.requests().size();
        ASSERT_TRUE(engine.Start());
        engine.Wait();
        EXPECT_FALSE(engine.Running());
        EXPECT_EQ(readings.size(), n);
        // Counts requests as well as callbacks, so a surplus reading that was taken but not handed
        // on would show up.
        EXPECT_EQ(count(from, "get:rxmagangfwdrev\n"), n);
    }
}

TEST_F(LivePimEngineTest, AlarmsAndTheTimeLimitSwitchTheTonesOffAndReadingsGoOn)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::function<void()> clear;
        // Selects how a row is run: true raises the condition before the switch-on and waits for
        // OnTxLimit, false raises it during the period and waits for OnAlarm.
        bool limit;
        // Compared just in the rows where limit is false.
        LivePimEngine::Alarm alarm;
    };
    // A return loss of 3 dB sends about half the forward power back, against a hundredth at 20 dB,
    // which is what separates the alarm from the normal state in the first row.
    const Case cases[] = {
        {"reverse power", [&] { sim.send(R"(sim.scenario {"return_loss_db": 3})"); },
         [&] { sim.send(R"(sim.scenario {"return_loss_db": 20})"); }, false, LivePimEngine::Alarm::Vswr},
        {"PA too hot", [&] { engine.SetOutsideAlarms(false, true, false); },
         [&] { engine.SetOutsideAlarms(false, false, false); }, false, LivePimEngine::Alarm::PaTemperature},
        {"PA shut down", [&] { engine.SetOutsideAlarms(true, false, false); },
         [&] { engine.SetOutsideAlarms(false, false, false); }, false, LivePimEngine::Alarm::PaTemperature},
        {"time limit", [&] {
             LivePimPlan p = plan;
             // Half a second lets the limit run out well within the 5 s that waitFor allows.
             p.TxLimitSeconds = 0.5;
             engine.SetPlan(p);
         },
         [&] { engine.SetPlan(plan); }, true, LivePimEngine::Alarm::Vswr},
    };
    ASSERT_TRUE(engine.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Cleared for each row, so that "exactly one" below speaks of this row's event and not
            // of an earlier one.
            std::lock_guard<std::mutex> lock(m);
            alarms.clear();
            limits = 0;
        }
        // The time limit travels in the plan, and a plan given during a period waits for the next
        // one, so it has to be set before SwitchOn. The alarms come after it because they must end
        // a period already under way.
        if (c.limit)
            c.raise();
        const size_t from = sim.requests().size();
        ASSERT_EQ(engine.SwitchOn(), 0);
        EXPECT_TRUE(engine.TxLimitArmed());
        if (!c.limit)
            c.raise();
        ASSERT_TRUE(waitFor([&] { return c.limit ? limits == 1 : alarms.size() == 1; }));
        if (!c.limit) {
            EXPECT_EQ(alarms[0], c.alarm);
        }
        EXPECT_FALSE(engine.TxOn());
        // A limit that has run out is no longer armed, whereas an alarm switches the tones off and
        // leaves the limit armed.
        EXPECT_EQ(engine.TxLimitArmed(), !c.limit);
        EXPECT_TRUE(sent(from, "set:txonoff[1] 0\n"));
        c.clear();
        // The readings go on with the tones off.
        size_t n;
        {
            std::lock_guard<std::mutex> lock(m);
            n = readings.size();
        }
        // Asks for two further readings with the newest one tone-free, since a reading begun
        // before the switch-off may still come in first.
        ASSERT_TRUE(waitFor([&] { return readings.size() >= n + 2 && !readings.back().TxOn; }));
        EXPECT_TRUE(engine.Running());
        // The alarm rows leave the limit armed. Without this the next row's check that SwitchOn
        // arms it could pass on the old state.
        engine.DisarmTxLimit();
    }
}

TEST_F(LivePimEngineTest, FailedReadingEndsTheReadingsWithTheTonesOff)
{
    // Three kinds of bad answer, each with the tones on and then off, give six runs on the same
    // engine, so a failed run must also leave it able to start again.
    for (const char* fault : {"ERROR 5", "empty", "few"}) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(std::string(fault) + (on ? " on" : " off"));
            {
                std::lock_guard<std::mutex> lock(m);
                readings.clear();
                failures = finished = 0;
            }
            // Removes the fault of the previous pass, which would otherwise spoil this run's first
            // reading.
            sim.send("sim.clear");
            const size_t run = sim.requests().size();
            ASSERT_TRUE(engine.Start());
            if (on)
                engine.SwitchOn();
            ASSERT_TRUE(waitFor([&] { return !readings.empty() && readings.back().TxOn == on; }));
            const size_t from = sim.requests().size();
            size_t shown;
            {
                std::lock_guard<std::mutex> lock(m);
                shown = readings.size();
            }
            // Read before the fault is set. Each tones-off run follows a run that failed with the
            // tones on, so the mark cannot be assumed to be false here.
            const bool periodFailed = engine.TxOnPeriodFailed();
            ASSERT_EQ(sim.send(std::string("sim.fault rxmagangfwdrev ") + fault), "OK");
            ASSERT_TRUE(waitFor([&] { return finished == 1; }));
            engine.Wait();
            // The tones go off on the hardware queue after the readings' end.
            HardwareQueue::Instance().WaitForAll();
            // Locked only after both waits: a callback blocked on m would keep the worker from
            // finishing.
            std::lock_guard<std::mutex> lock(m);
            EXPECT_EQ(failures, 1);
            EXPECT_FALSE(engine.Running());
            EXPECT_FALSE(engine.TxOn());
            EXPECT_TRUE(engine.LastReadingFailed());
            // With the tones off, the last period's mark stays as it was.
            EXPECT_EQ(engine.TxOnPeriodFailed(), on || periodFailed);
            // With the tones already off, the failure must send no switch-off request at all.
            EXPECT_EQ(sent(from, "set:txonoff[1] 0\n"), on);
            // At most the reading already under way when the fault was set;
            // the failed one is never handed on.
            EXPECT_LE(readings.size(), shown + 1);
            // Each request gave one reading except the last, which failed: two readings handed on
            // mean three requests.
            EXPECT_EQ(count(run, "get:rxmagangfwdrev\n"), readings.size() + 1);
        }
    }
}

// A sample count that a give-back could not confirm is lost: the readings,
// which send no count of their own, send the settings' count (confirmed)
// before their first; refused again, they end at once as after a failed
// reading, with nothing read.
TEST_F(LivePimEngineTest, ALostSampleCountIsSentBeforeTheFirstReading)
{
    ASSERT_EQ(receiver.SetSettingsSamples(128), 0);
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "answered");
        // Goes straight to the simulator, so the hardware holds 64 while the receiver's settings
        // say 128. The two counts differ so that the log and the read-back show which one is in
        // force.
        ASSERT_EQ(sim.exchange("set:rxnos 64\n"), "OK\n");  // a run's own count
        ASSERT_EQ(sim.send("sim.fault rxnos ERROR 5"), "OK");
        ASSERT_NE(receiver.GiveSettingsSamplesBack(64), 0);
        ASSERT_TRUE(receiver.SettingsSamplesLost());
        // Here the fault covers just the give-back, so the count is lost but can be restored when
        // the run starts.
        if (!refused) {
            ASSERT_EQ(sim.send("sim.clear"), "OK");
        }
        {
            std::lock_guard<std::mutex> lock(m);
            readings.clear();
            failures = finished = 0;
        }
        const size_t run = sim.requests().size();
        ASSERT_TRUE(engine.Start());
        if (refused) {
            ASSERT_TRUE(waitFor([&] { return finished == 1; }));
            engine.Wait();
            std::lock_guard<std::mutex> lock(m);
            EXPECT_EQ(failures, 1);
            EXPECT_TRUE(readings.empty());
            EXPECT_TRUE(engine.LastReadingFailed());
            // The count is tried three times in all before the run gives up, and no reading is
            // requested.
            EXPECT_EQ(count(run, "set:rxnos 128\n"), 3u);
            EXPECT_EQ(count(run, "get:rxmagangfwdrev\n"), 0u);
            EXPECT_TRUE(receiver.SettingsSamplesLost());
            // The fault must go before the count is read back here, and before the next pass sets
            // 64 again. The answer of 64 shows that none of the refused requests took effect.
            ASSERT_EQ(sim.send("sim.clear"), "OK");
            EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 64\n");
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return !readings.empty(); }));
        const std::vector<std::string> r = sim.requests(run);
        ASSERT_GE(r.size(), 3u);
        // The order matters: the count is set, read back to confirm it, and only then is the first
        // reading requested.
        EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + 3),
                  (std::vector<std::string>{"set:rxnos 128\n", "get:rxnos\n", "get:rxmagangfwdrev\n"}));
        EXPECT_EQ(count(run, "set:rxnos 128\n"), 1u);
        EXPECT_FALSE(receiver.SettingsSamplesLost());
        EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 128\n");
    }
}

TEST_F(LivePimEngineTest, PlanGivenDuringAPeriodWaitsForTheNext)
{
    ASSERT_TRUE(engine.Start());
    engine.SwitchOn();
    ASSERT_TRUE(waitFor([&] { return txOnReadings() >= 1; }));
    // A settings change (a remote client's, copied by the screen) while the
    // tones are on: the period goes on with its own plan.
    LivePimPlan lower = plan;
    // Both values differ from the running plan's 43.0 and -77.0, so each reading shows which plan
    // it was taken under.
    lower.TargetTxPower = 40.0;
    lower.MargIMLevel = -90.0;
    engine.SetPlan(lower);
    size_t from = sim.requests().size();
    size_t n;
    {
        std::lock_guard<std::mutex> lock(m);
        n = readings.size();
    }
    ASSERT_TRUE(waitFor([&] { return readings.size() >= n + 3; }));
    {
        std::lock_guard<std::mutex> lock(m);
        for (size_t i = n; i < readings.size(); ++i) {
            EXPECT_EQ(readings[i].Plan.TargetTxPower, 43.0);
            EXPECT_EQ(readings[i].Plan.MargIMLevel, -77.0);
        }
    }
    // The request carries the target plus 3 dB in thousandths: 43.0 gives 46000, and the new
    // plan's 40.0 would give 43000.
    EXPECT_FALSE(sent(from, "set: txrelevel2p 43000 200\n"));
    EXPECT_TRUE(sent(from, "set: txrelevel2p 46000 200\n"));
    EXPECT_EQ(engine.Plan().TargetTxPower, 43.0);
    // The next period takes it.
    engine.SwitchOff();
    // The waiting plan takes effect as the period ends, before the next SwitchOn.
    EXPECT_EQ(engine.Plan().TargetTxPower, 40.0);
    from = sim.requests().size();
    engine.SwitchOn();
    {
        std::lock_guard<std::mutex> lock(m);
        n = readings.size();
    }
    ASSERT_TRUE(waitFor([&] { return readings.size() >= n + 2 && readings.back().TxOn; }));
    EXPECT_EQ(readings.back().Plan.TargetTxPower, 40.0);
    EXPECT_TRUE(sent(from, "set: txrelevel2p 43000 200\n"));
}

TEST_F(LivePimEngineTest, HeldReadingsWaitAndOvertakenOnesAreStale)
{
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(waitFor([&] { return !readings.empty(); }));
    // Hold changes the epoch, so a reading stamped with the earlier value can be recognised as
    // overtaken.
    const unsigned before = engine.Epoch();
    engine.Hold();
    EXPECT_NE(engine.Epoch(), before);
    // Marked after Hold has returned; from here on, half a second must pass without a single
    // reading request.
    const size_t from = sim.requests().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(count(from, "get:rxmagangfwdrev\n"), 0u);
    engine.Resume();
    ASSERT_TRUE(waitFor([&] { return readings.back().Epoch == engine.Epoch(); }));
}

}  // namespace

TEST_F(LivePimEngineTest, QuickCalRunsOnItsWorkerAndEndsWithBothTonesOn)
{
    engine.Stop();
    engine.Wait();
    // Its third reading held back: the calibration still runs when the second is asked.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#3 delay 1000"), "OK");
    const size_t from = sim.requests().size();
    std::atomic<bool> done{false};
    double forward = 0;
    std::thread::id ranOn;
    ASSERT_TRUE(engine.StartQuickCal(plan, [&](double fwd) {
        forward = fwd;
        // Noted to prove that the calibration reports from a thread other than the caller's.
        ranOn = std::this_thread::get_id();
        // Set last: done is atomic, so once the test sees true, the plain writes to forward and
        // ranOn before it are visible too.
        done = true;
    }));
    // A second one is refused while the first runs.
    EXPECT_FALSE(engine.StartQuickCal(plan, {}));
    // Polls for at least 5 s (500 x 10 ms), which leaves room for the reading held back by one
    // second.
    for (int i = 0; i < 500 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(done);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_GT(forward, 0.0);
    const auto r = sim.requests(from);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front(), "set:txonoff[1] 1\n");
    // A reading as the last request means that no switch-off followed it, so the tones are still
    // on.
    EXPECT_EQ(r.back(), "get:rxmagangfwdrev\n");
}
