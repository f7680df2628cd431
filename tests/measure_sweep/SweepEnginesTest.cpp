// The interference sweep and the DAS receive capture as engines, without a
// widget or an event loop (events delivered on the worker): the request
// stream and the peak against a simulated interferer, the capture's readings,
// clamps and minimum/maximum, a failed reading, and Stop after N readings.
#include "HwSim.h"

#include "foundation/Generator.h"
#include "foundation/Receiver.h"
#include "measure/sweep/DasCapture.h"
#include "measure/sweep/RxInterferenceSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using Requests = std::vector<std::string>;

namespace {

// Noise is set far below the floor with no jitter, so a reading depends on the one interferer
// alone and the tests can compare levels exactly. It is 400 kHz wide, so in a sweep of 1 MHz steps
// just the step on its frequency hears it.
std::string interferer(double mhz, double dBm)
{
    std::ostringstream s;
    s << R"({"noise_floor_dbm": -200, "noise_jitter_db": 0, "interferers": [{"freq_mhz": )" << mhz
      << R"(, "level_dbm": )" << dBm << R"(, "width_khz": 400}]})";
    return s.str();
}

// Counts requests equal to the whole text, newline included; a request that merely starts the same
// is not counted.
long timesSent(const Requests& r, const std::string& request)
{
    return long(std::count(r.begin(), r.end(), request));
}

const std::string kReading = "get:rxmagangfwdrev\n";

// The simulator is declared first, so it is up before the generator and the receiver are built and
// goes away after them. Each test gets a fresh fixture, so scenarios and faults do not carry over.
class SweepEngines : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.ok()) << sim.why(); }
    // Puts one interferer in the simulator's scenario. Some callbacks call it on the engine's
    // worker; a failed ASSERT here leaves this helper, not the test.
    void level(double mhz, double dBm) { ASSERT_EQ(sim.send("sim.scenario " + interferer(mhz, dBm)), "OK"); }

    HwSim sim{interferer(703.0, -85.0)};
    Generator generator;
    Receiver receiver;
};

// Both bands get the same edges, and the sweep is expected to walk them once: 700 to 705 in steps
// of 1 gives six readings, all told as band 1.
InterferencePlan oneBand(double from, double to)
{
    InterferencePlan p;
    p.F1 = p.F3 = from;
    p.F2 = p.F4 = to;
    p.Step = 1.0;
    // Lies between the two levels used here: -85 stays below it and raises no alarm, -70 is above
    // it and does.
    p.FailLimit = -77.0;
    return p;
}

}  // namespace

TEST_F(SweepEngines, InterferenceSweepReadsEachStepOnceAndFindsThePeak)
{
    // With direct delivery the callbacks run on the worker, so they need no event loop. The
    // vectors they fill have no lock and are read after Wait() has returned.
    RxInterferenceSweep sweep(&generator, &receiver, nullptr, StepRunner::Delivery::Direct);
    sweep.FirstPauseMs = sweep.StepPauseMs = 0;
    std::vector<InterferenceReading> told;
    std::vector<RxInterferenceSweep::End> ends;
    sweep.OnReading = [&](const InterferenceReading& r) { told.push_back(r); };
    sweep.OnFinished = [&](RxInterferenceSweep::End e) { ends.push_back(e); };
    // Requests are compared from this mark on, so whatever was sent before the run does not count.
    const size_t mark = sim.requests().size();
    ASSERT_TRUE(sweep.Start(oneBand(700.0, 705.0)));
    sweep.Wait();

    // The run switches both tones off before it first tunes the receiver, though nothing here has
    // switched them on.
    Requests expected{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n"};
    // Counting in whole kHz keeps the expected frequencies free of rounding; both ends are
    // included, so this adds six pairs of tuning and reading.
    for (long kHz = 700000; kHz <= 705000; kHz += 1000) {
        expected.push_back("set:rxfreq " + std::to_string(kHz) + "\n");
        expected.push_back(kReading);
    }
    // The end: both offs, then the tones read back.
    for (const char* r : {"set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n", "get:txonoff[2]\n"})
        expected.push_back(r);
    EXPECT_EQ(sim.requests(mark), expected);

    ASSERT_EQ(told.size(), 6u);
    EXPECT_EQ(ends, std::vector<RxInterferenceSweep::End>{RxInterferenceSweep::End::Complete});
    EXPECT_TRUE(sweep.Complete());
    EXPECT_DOUBLE_EQ(sweep.PeakLevel(), -85.0);
    EXPECT_DOUBLE_EQ(sweep.PeakFreq(), 703.0);
    // Far from the interferer the level is clamped to the floor; only the
    // first reading and the interferer's are peaks, none is an alarm.
    EXPECT_DOUBLE_EQ(told[0].Level, -150.0);
    for (size_t i = 0; i < told.size(); ++i) {
        // Index 0 is a peak because nothing came before it, index 3 is 700 + 3 = 703 MHz, the
        // interferer. The floor readings after it do not exceed -85.
        EXPECT_EQ(told[i].Peak, i == 0 || i == 3) << i;
        EXPECT_FALSE(told[i].Alarm) << i;
        EXPECT_EQ(told[i].Band, 1);
    }
    EXPECT_EQ(sweep.Readings().size(), 6u);

    // Above the fail limit the reading raises the alarm.
    level(701.0, -70.0);
    // The second run of the same engine appends through the same callback, so the first run's
    // readings must go for the indexes below to hold.
    told.clear();
    ASSERT_TRUE(sweep.Start(oneBand(700.0, 702.0)));
    sweep.Wait();
    ASSERT_EQ(told.size(), 3u);
    // Index 1 is 701 MHz at -70, above the limit of -77; index 2 is 702 MHz, back at the floor,
    // which shows that the alarm belongs to the single reading.
    EXPECT_TRUE(told[1].Alarm);
    EXPECT_FALSE(told[2].Alarm);
    EXPECT_DOUBLE_EQ(sweep.PeakFreq(), 701.0);
}

TEST_F(SweepEngines, InterferenceSweepFailedReadingEndsWithTheTonesOffAndIsNotKept)
{
    RxInterferenceSweep sweep(&generator, &receiver, nullptr, StepRunner::Delivery::Direct);
    sweep.FirstPauseMs = sweep.StepPauseMs = 0;
    int told = 0;
    std::vector<RxInterferenceSweep::End> ends;
    sweep.OnReading = [&](const InterferenceReading&) { ++told; };
    sweep.OnFinished = [&](RxInterferenceSweep::End e) { ends.push_back(e); };
    // The fault hits the third reading, at 702 MHz, so two good ones come first.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#3 ERROR 5"), "OK");
    const size_t mark = sim.requests().size();
    ASSERT_TRUE(sweep.Start(oneBand(700.0, 705.0)));
    sweep.Wait();
    const Requests sent = sim.requests(mark);
    EXPECT_EQ(timesSent(sent, kReading), 3);
    ASSERT_GE(sent.size(), 5u);
    // The off requests follow the failed reading directly: it is not tried again and no further
    // step is tuned.
    EXPECT_EQ(Requests(sent.end() - 5, sent.end()), (Requests{kReading, "set:txonoff[1] 0\n", "set:txonoff[2] 0\n",
                                                             "get:txonoff[1]\n", "get:txonoff[2]\n"}));
    EXPECT_EQ(told, 2);
    EXPECT_EQ(sweep.Readings().size(), 2u);
    EXPECT_EQ(ends, std::vector<RxInterferenceSweep::End>{RxInterferenceSweep::End::Failed});
    EXPECT_FALSE(sweep.Complete());
}

TEST_F(SweepEngines, StopAfterNReadingsTakesExactlyN)
{
    // One stops at the very first reading, four in the middle of a run.
    for (int n : {1, 4}) {
        SCOPED_TRACE(n);
        // The interference sweep: the tones end off.
        {
            RxInterferenceSweep sweep(&generator, &receiver, nullptr, StepRunner::Delivery::Direct);
            sweep.FirstPauseMs = sweep.StepPauseMs = 0;
            int told = 0;
            std::vector<RxInterferenceSweep::End> ends;
            sweep.OnReading = [&](const InterferenceReading&) {
                // Stop is called inside the worker's own callback, before the engine can go on to
                // the next reading, which is what makes the count exact.
                if (++told == n)
                    sweep.Stop();
            };
            sweep.OnFinished = [&](RxInterferenceSweep::End e) { ends.push_back(e); };
            const size_t mark = sim.requests().size();
            // 700 to 720 holds 21 steps, more than either n, so the run cannot end by running out
            // first.
            ASSERT_TRUE(sweep.Start(oneBand(700.0, 720.0)));
            sweep.Wait();
            const Requests sent = sim.requests(mark);
            EXPECT_EQ(timesSent(sent, kReading), n);
            EXPECT_EQ(Requests(sent.end() - 4, sent.end()), (Requests{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n",
                                                                     "get:txonoff[1]\n", "get:txonoff[2]\n"}));
            EXPECT_EQ(ends, std::vector<RxInterferenceSweep::End>{RxInterferenceSweep::End::Stopped});
            EXPECT_FALSE(sweep.Complete());
        }
        // The DAS capture.
        {
            DasCapture capture(&receiver, nullptr, StepRunner::Delivery::Direct);
            capture.FirstPauseMs = capture.PauseMs = 0;
            int told = 0;
            capture.OnReading = [&](const DasReading&) {
                if (++told == n)
                    capture.Stop();
            };
            const size_t mark = sim.requests().size();
            ASSERT_TRUE(capture.Start(DasCapturePlan{}));
            capture.Wait();
            EXPECT_EQ(timesSent(sim.requests(mark), kReading), n);
            EXPECT_EQ(capture.Count(), n);
        }
    }
}

TEST_F(SweepEngines, DasCaptureTunesClampsAndKeepsMinimumAndMaximum)
{
    DasCapture capture(&receiver, nullptr, StepRunner::Delivery::Direct);
    capture.FirstPauseMs = capture.PauseMs = 0;
    // The level the receiver hears at each reading; the last is never read.
    const double levels[] = {-100.0, -90.0, -110.0, -30.0, -170.0, -95.0};
    std::vector<DasReading> told;
    double tuned = 0.0;
    capture.OnTuned = [&](double f) { tuned = f; };
    capture.OnReading = [&](const DasReading& r) {
        told.push_back(r);
        // After the push the size is the index of the next level: after the first reading it is 1,
        // so -90 is set before the second reading is requested. The fifth reading stops the run.
        if (told.size() == 5)
            capture.Stop();
        else
            level(706.0, levels[told.size()]);
    };
    level(706.0, levels[0]);
    // Capturing is switched on before the run starts, so the first reading already counts as
    // captured and resets the minimum, maximum and time.
    capture.StartCapture();
    DasCapturePlan plan;
    plan.Tune = true;
    // Finer than the receiver is tuned: 706.04 goes out as 706000 kHz, and the frequency told is
    // the 706.0 read back.
    plan.RxFreq = 706.04;
    const size_t mark = sim.requests().size();
    ASSERT_TRUE(capture.Start(plan));
    capture.Wait();
    const Requests sent = sim.requests(mark);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(Requests(sent.begin(), sent.begin() + 3), (Requests{"set:rxfreq 706000\n", "get:rxfreq\n", kReading}));
    EXPECT_DOUBLE_EQ(tuned, 706.0);

    ASSERT_EQ(told.size(), 5u);
    // The levels set above after clamping: -30 becomes -60 and -170 becomes -140. The capture's
    // floor is thus not the -150 of the interference sweep.
    const double clamped[] = {-100.0, -90.0, -110.0, -60.0, -140.0};
    for (size_t i = 0; i < told.size(); ++i) {
        EXPECT_DOUBLE_EQ(told[i].Level, clamped[i]) << i;
        EXPECT_EQ(told[i].Reset, i == 0) << i;
        EXPECT_TRUE(told[i].Captured) << i;
        EXPECT_EQ(told[i].Alarm, clamped[i] > -77.0) << i;
    }
    EXPECT_DOUBLE_EQ(told[0].Elapsed, 0.0);
    // After -100, -90 and -110. By the last reading the extremes are the clamped -140 and -60, not
    // the raw levels.
    EXPECT_DOUBLE_EQ(told[2].Min, -110.0);
    EXPECT_DOUBLE_EQ(told[2].Max, -90.0);
    EXPECT_DOUBLE_EQ(told[4].Min, -140.0);
    EXPECT_DOUBLE_EQ(told[4].Max, -60.0);
    const std::vector<DasPoint> points = capture.Points();
    ASSERT_EQ(points.size(), 5u);
    // Times may be equal, as the pauses are zero, but must not go back.
    for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_GE(points[i].Seconds, points[i - 1].Seconds);
        EXPECT_DOUBLE_EQ(points[i].Level, clamped[i]);
    }

    // Monitoring (no capture): minimum, maximum and time stay at the reset's
    // reading, and no point is kept.
    told.clear();
    // With the readings cleared, the callback counts from zero again, so it steps through the same
    // levels and stops at five.
    capture.StopCapture();
    level(706.0, levels[0]);
    ASSERT_TRUE(capture.Start(DasCapturePlan{}));
    capture.Wait();
    ASSERT_EQ(told.size(), 5u);
    for (const DasReading& r : told) {
        EXPECT_DOUBLE_EQ(r.Min, -100.0);
        EXPECT_DOUBLE_EQ(r.Max, -100.0);
        EXPECT_DOUBLE_EQ(r.Elapsed, 0.0);
        EXPECT_FALSE(r.Captured);
    }
    // The five points of the captured run are gone too, not just left without additions.
    EXPECT_TRUE(capture.Points().empty());
}

TEST_F(SweepEngines, DasCaptureFailedReadingEndsTheRunAndIsNeverTold)
{
    DasCapture capture(&receiver, nullptr, StepRunner::Delivery::Direct);
    capture.FirstPauseMs = capture.PauseMs = 0;
    // An error reply, an empty one and one with too few values must all end the run the same way.
    for (const char* kind : {"ERROR 5", "empty", "few"}) {
        SCOPED_TRACE(kind);
        std::vector<DasReading> told;
        std::vector<DasCapture::End> ends;
        // Both callbacks are set anew in each round because they hold references to that round's
        // vectors.
        capture.OnReading = [&](const DasReading& r) { told.push_back(r); };
        capture.OnFinished = [&](DasCapture::End e) { ends.push_back(e); };
        ASSERT_EQ(sim.send(std::string("sim.fault rxmagangfwdrev#3 ") + kind), "OK");
        capture.StartCapture();
        const size_t mark = sim.requests().size();
        ASSERT_TRUE(capture.Start(DasCapturePlan{}));
        capture.Wait();
        EXPECT_EQ(timesSent(sim.requests(mark), kReading), 3);
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(ends, std::vector<DasCapture::End>{DasCapture::End::Failed});
        // Two points in each round, not a growing number: starting a capture drops those of the
        // round before.
        EXPECT_EQ(capture.Points().size(), 2u);
        // The failed reading leaves the last good one in place.
        EXPECT_DOUBLE_EQ(capture.Last().Level, told[1].Level);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
    }
}
