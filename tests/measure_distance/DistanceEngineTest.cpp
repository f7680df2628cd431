// The distance engine without a screen or an event loop: each half's sweep
// run one point per step on a StepRunner worker against the simulated feed
// line, then corrected, transformed and laid out against distance, and a
// sample count lost by a give-back sent before distance to PIM; and the
// distance screen's engine: its runs with their copies of the settings, the
// stop with its switch-off, and the remote sweep's status words.
#include "FeedLine.h"
#include "HwSim.h"
#include "StopEachRequest.h"
#include "TestRoot.h"
#include "TonesOff.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/IniFile.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/Receiver.h"
#include "foundation/StepRunner.h"
#include "measure/distance/DTX_Engine.h"
#include "measure/distance/DistanceEngine.h"

#include <QMutexLocker>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using feedline::LossPer100m;
using feedline::ReflectorM;
using feedline::ReflectorRL;
using feedline::SourceDBm;
using feedline::SourceM;
using feedline::WindowEndM;

int ruleFor301(int i, double* rx, double* tx, double start, double step, double fixedTx)
{
    *rx = start + i * step;
    *tx = 2 * fixedTx - *rx;
    return 0;
}

DTX_SweepParams plan301()
{
    DTX_SweepParams p;
    p.dtpFixedTone = 2;
    p.dtpFixedToneFreq = 733.0;
    p.dtpSteppedTone = 1;
    p.dtpStartFreq = 698.0;
    p.dtpFreqStep = 0.2;
    p.dtpSteps = 112;
    p.txPower = 43.0;
    p.txRxRule = ruleFor301;
    p.dtfTone = 2;
    p.dtfStartFreq = 698.0;
    p.dtfFreqStep = 0.2;
    p.dtfPoints = 121;
    p.velocity = 0.88;
    p.lossPer100m = LossPer100m;
    DTX_SetWindow(&p, 0.0, WindowEndM);
    return p;
}

// The distance of the highest point and its level.
std::pair<double, double> peak(const Vector_Distance& d)
{
    int best = 0;
    for (int i = 1; i < d.NumberOfPoints; ++i)
        if (d.Points[i].Value > d.Points[best].Value)
            best = i;
    return {d.Points[best].Distance, d.Points[best].Value};
}

class DistanceEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = std::make_unique<HwSim>(
            R"({"cable": {"model": 301, "velocity": 0.88, "loss_db_per_100m": 5, "reflectors": [{"distance_m": 37, "return_loss_db": 12}], "pim_sources": [{"distance_m": 61, "level_dbm": -90}]}})");
        ASSERT_TRUE(sim->ok()) << sim->why();
        CLIENT_BlockingAllowed allow("the test sets the receiver itself");
        ASSERT_EQ(receiver.SetNumberOfSamples(64), 0);
    }
    void port(const char* name)
    {
        ASSERT_EQ(sim->send(std::string(R"(sim.scenario {"cable": {"port": ")") + name + "\"}}"), "OK");
    }
    // Runs one half to its end on a worker, one point per step, and through
    // its run's switch-off.
    std::unique_ptr<DTX_HalfSweep> run(DTX_HalfSweep::Half half, const DTX_SweepParams& p,
                                       std::function<void(DTX_HalfSweep&)> arm = {})
    {
        auto sweep = std::make_unique<DTX_HalfSweep>(half, p, &generator, &receiver);
        if (arm)
            arm(*sweep);
        DTX_HalfRun engine(StepRunner::Delivery::Direct);
        std::atomic<bool> finished{false};
        engine.OnFinished = [&](DTX_HalfSweep::Outcome) { finished = true; };
        EXPECT_TRUE(engine.Start(sweep.get()));
        engine.Wait();
        EXPECT_TRUE(finished.load());
        return sweep;
    }

    int count(size_t from, const std::string& key) const
    {
        int n = 0;
        for (const std::string& r : sim->requests(from))
            n += r.rfind(key, 0) == 0 ? 1 : 0;
        return n;
    }
    // The distance-to-fault calibration on the simulated standards.
    std::unique_ptr<S11_3TermCalTrace> calibrate(const DTX_SweepParams& p)
    {
        auto trace = std::make_unique<S11_3TermCalTrace>();
        for (const char* standard : {"load", "open", "short"}) {
            port(standard);
            auto s = run(DTX_HalfSweep::Half::Fault, p);
            EXPECT_EQ(s->Result(), DTX_HalfSweep::Outcome::Done);
            for (int i = 0; i < p.dtfPoints; ++i) {
                auto v = VNA_MagRad_To_Complex(s->Fault[size_t(i) * 2], s->Fault[size_t(i) * 2 + 1]);
                S11_3TermCalPoint& pt = trace->Points[i];
                (standard[0] == 'l' ? pt.S11l : standard[0] == 'o' ? pt.S11o : pt.S11s) = v;
            }
        }
        for (int i = 0; i < p.dtfPoints; ++i)
            EXPECT_EQ(trace->Points[i].Calculate3TermCorrectionFactors(), 0) << i;
        port("line");
        return trace;
    }
    // One time point of the window, in metres.
    static double timePointM() { return WindowEndM / (500 - 1); }

    std::unique_ptr<HwSim> sim;
    Generator generator;
    Receiver receiver;
};

}  // namespace

TEST_F(DistanceEngine, FeedLinePeaksAtTheirDistances)
{
    const DTX_SweepParams p = plan301();
    auto trace = calibrate(p);
    auto line = run(DTX_HalfSweep::Half::Fault, p);
    ASSERT_EQ(line->Result(), DTX_HalfSweep::Outcome::Done);
    auto fault = std::make_unique<Vector_FreqComplex>();
    auto time = std::make_unique<Vector_Time>();
    auto dist = std::make_unique<Vector_Distance>();

    // The instrument's error terms are not ideal: uncorrected, the reflector
    // is not where and what it is.
    const auto* raw = reinterpret_cast<const float(*)[2]>(line->Fault.data());
    auto uncorrected = std::make_unique<Vector_FreqComplex>(p.dtfPoints);
    for (int i = 0; i < p.dtfPoints; ++i)
        uncorrected->Points[i].Value = {raw[i][0], raw[i][1]};
    DTX_Transform(*uncorrected, p.dtfPoints, p.dtfFreqStep, p, time.get());
    DTX_TimeToDistance(*time, p, dist.get());
    const int atReflector = int(std::lround(ReflectorM / timePointM()));
    const double lineDB = -(ReflectorRL + 2 * ReflectorM * LossPer100m / 100);
    EXPECT_GT(std::fabs(dist->Points[atReflector].Value - lineDB), 0.5);

    DTX_CorrectFault(*trace, raw, p.dtfPoints, fault.get());
    DTX_Transform(*fault, p.dtfPoints, p.dtfFreqStep, p, time.get());
    DTX_TimeToDistance(*time, p, dist.get());
    EXPECT_NEAR(peak(*dist).first, ReflectorM, timePointM());
    EXPECT_NEAR(peak(*dist).second, lineDB, 0.05);
    // With the line's loss taken out, the reflector's own return loss.
    DTX_CorrectForCableLoss(dist.get(), p);
    EXPECT_NEAR(peak(*dist).second, -ReflectorRL, 0.05);

    // Distance to PIM: the reference on the PIM standard, then the line.
    port("pimstd");
    auto reference = run(DTX_HalfSweep::Half::Pim, p);
    port("line");
    auto pim = run(DTX_HalfSweep::Half::Pim, p);
    ASSERT_EQ(pim->Result(), DTX_HalfSweep::Outcome::Done);
    auto corrected = std::make_unique<Vector_FreqComplex>();
    ASSERT_EQ(DTX_CorrectPim(pim->Pim, reference->Pim, corrected.get()), 0);
    DTX_Transform(*corrected, p.dtpSteps, p.dtpFreqStep, p, time.get());
    DTX_TimeToDistance(*time, p, dist.get());
    EXPECT_NEAR(peak(*dist).first, SourceM, timePointM());
    EXPECT_NEAR(peak(*dist).second, SourceDBm, 0.05);
}

TEST_F(DistanceEngine, CancelAfterNPointsReadsExactlyN)
{
    const DTX_SweepParams p = plan301();
    for (int n : {0, 1, 7}) {
        const size_t from = sim->requests().size();
        auto s = run(DTX_HalfSweep::Half::Pim, p, [n](DTX_HalfSweep& sweep) {
            sweep.Cancelled = [&sweep, n] { return sweep.PointsRead() >= n; };
        });
        EXPECT_EQ(s->Result(), DTX_HalfSweep::Outcome::Cancelled) << n;
        EXPECT_EQ(s->PointsRead(), n);
        EXPECT_EQ(count(from, "get:rxmagangfwdrev"), n) << n;
        EXPECT_TRUE(tonesoff::endsOffAndReadBack(sim->requests(from)));
    }
}

TEST_F(DistanceEngine, FailedReadingEndsTheSweepWithTheToneOff)
{
    const DTX_SweepParams p = plan301();
    ASSERT_EQ(sim->send("sim.fault s11dbdeg#20 ERROR 5"), "OK");
    const size_t from = sim->requests().size();
    int lastPoint = -1;
    auto s = run(DTX_HalfSweep::Half::Fault, p,
                 [&](DTX_HalfSweep& sweep) { sweep.PointRead = [&](int i) { lastPoint = i; }; });
    EXPECT_EQ(s->Result(), DTX_HalfSweep::Outcome::ReadFailed);
    EXPECT_EQ(s->PointsRead(), 19);
    EXPECT_EQ(lastPoint, 18);
    EXPECT_EQ(count(from, "get:s11dbdeg"), 20);
    EXPECT_TRUE(tonesoff::endsOffAndReadBack(sim->requests(from)));
}

// A sample count that a give-back could not confirm is lost: a
// distance-to-PIM half, which sends no count of its own, sends the settings'
// count (confirmed) before its opening; refused again, the half fails as at
// a failed reading, before any tone goes on or any point is read.
TEST_F(DistanceEngine, ALostSampleCountIsSentBeforeTheDistanceToPimHalf)
{
    const DTX_SweepParams p = plan301();
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "answered");
        {
            CLIENT_BlockingAllowed allow("the test gives the count back as a run's end does");
            ASSERT_EQ(receiver.SetSettingsSamples(128), 0);
            ASSERT_EQ(sim->exchange("set:rxnos 64\n"), "OK\n");  // a run's own count
            ASSERT_EQ(sim->send("sim.fault rxnos ERROR 5"), "OK");
            ASSERT_NE(receiver.GiveSettingsSamplesBack(64), 0);
        }
        ASSERT_TRUE(receiver.SettingsSamplesLost());
        if (!refused) {
            ASSERT_EQ(sim->send("sim.clear"), "OK");
        }
        const size_t from = sim->requests().size();
        auto s = run(DTX_HalfSweep::Half::Pim, p);
        ASSERT_EQ(sim->send("sim.clear"), "OK");
        const std::vector<std::string> r = sim->requests(from);
        ASSERT_GE(r.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + 2),
                  (std::vector<std::string>{"set:rxnos 128\n", "get:rxnos\n"}));
        EXPECT_EQ(receiver.SettingsSamplesLost(), refused);
        if (refused) {
            EXPECT_EQ(s->Result(), DTX_HalfSweep::Outcome::ReadFailed);
            EXPECT_EQ(count(from, "set:rxnos"), 3);
            EXPECT_EQ(count(from, "get:rxmagangfwdrev"), 0);
            EXPECT_EQ(count(from, "set:txonoff[1] 1"), 0);
            EXPECT_TRUE(tonesoff::endsOffAndReadBack(r));
        } else {
            EXPECT_EQ(s->Result(), DTX_HalfSweep::Outcome::Done);
            EXPECT_EQ(count(from, "set:rxnos"), 1);
            EXPECT_EQ(s->PointsRead(), s->Points());
        }
    }
}

TEST_F(DistanceEngine, SettingsChangedDuringASweepLeaveItsResult)
{
    DTX_SweepParams live = plan301();
    port("pimstd");
    auto reference = run(DTX_HalfSweep::Half::Pim, live);
    port("line");
    // The owner's settings change after every point; the sweep took its copy.
    auto s = run(DTX_HalfSweep::Half::Pim, live, [&](DTX_HalfSweep& sweep) {
        sweep.PointRead = [&](int) {
            live.velocity = 0.5;
            live.dtpFreqStep = 0.4;
            live.txPower = 30.0;
            DTX_SetWindow(&live, 0.0, 10.0);
        };
    });
    ASSERT_EQ(s->Result(), DTX_HalfSweep::Outcome::Done);
    const DTX_SweepParams& used = s->Params();
    auto corrected = std::make_unique<Vector_FreqComplex>();
    auto time = std::make_unique<Vector_Time>();
    auto dist = std::make_unique<Vector_Distance>();
    ASSERT_EQ(DTX_CorrectPim(s->Pim, reference->Pim, corrected.get()), 0);
    DTX_Transform(*corrected, used.dtpSteps, used.dtpFreqStep, used, time.get());
    DTX_TimeToDistance(*time, used, dist.get());
    EXPECT_NEAR(peak(*dist).first, SourceM, timePointM());
    EXPECT_NEAR(peak(*dist).second, SourceDBm, 0.05);
}

// The data both halves keep: the calibration built from the three standards'
// sweeps, a sweep of the line processed into the reflector's distance and
// return loss, the reference and a sweep into the PIM source's; a reference
// of another length corrects nothing.
TEST_F(DistanceEngine, DataKeepsTheCalibrationsAndProcessesBothHalves)
{
    const DTX_SweepParams p = plan301();
    auto data = std::make_unique<DTX_Data>();
    const struct {
        const char* port;
        int which;
    } standards[] = {{"load", 0}, {"open", 1}, {"short", 2}};
    for (const auto& s : standards) {
        port(s.port);
        auto sweep = run(DTX_HalfSweep::Half::Fault, p);
        ASSERT_EQ(sweep->Result(), DTX_HalfSweep::Outcome::Done);
        data->StoreStandard(s.which, reinterpret_cast<const float(*)[2]>(sweep->Fault.data()), p.dtfPoints);
    }
    data->ComputeFaultTerms(p.dtfPoints);
    port("line");
    auto line = run(DTX_HalfSweep::Half::Fault, p);
    data->ProcessFault(p, reinterpret_cast<const float(*)[2]>(line->Fault.data()));
    EXPECT_EQ(data->FaultDistance.NumberOfPoints, 500);
    // The loss taken out grows with distance and tilts the peak a little
    // outwards.
    EXPECT_NEAR(peak(data->FaultDistance).first, ReflectorM, 2 * timePointM());
    EXPECT_NEAR(peak(data->FaultDistance).second, -ReflectorRL, 0.05);

    port("pimstd");
    data->PimReference = run(DTX_HalfSweep::Half::Pim, p)->Pim;
    port("line");
    data->PimRaw = run(DTX_HalfSweep::Half::Pim, p)->Pim;
    ASSERT_EQ(data->ProcessPim(p), 0);
    EXPECT_NEAR(peak(data->PimDistance).first, SourceM, timePointM());
    EXPECT_NEAR(peak(data->PimDistance).second, SourceDBm, 0.05);

    data->PimReference.NumberOfPoints = p.dtpSteps - 1;
    EXPECT_EQ(data->ProcessPim(p), -1);
}

// A tuning request that fails ends a distance-to-PIM sweep at that point, or,
// for the older screen's rule, the point's reading is asked all the same and
// the sweep goes on; an opening of the owner's replaces the half's own.
TEST_F(DistanceEngine, TuneFailureAndOwnOpening)
{
    const struct {
        bool stop;
        DTX_HalfSweep::Outcome outcome;
        int readings;
    } cases[] = {{true, DTX_HalfSweep::Outcome::ReadFailed, 2}, {false, DTX_HalfSweep::Outcome::Done, 113}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        DTX_SweepParams p = plan301();
        p.dtpStopOnTuneFailure = c.stop;
        port("line");
        ASSERT_EQ(sim->send("sim.fault txfreq[1]#3 ERROR 5"), "OK");
        const size_t from = sim->requests().size();
        auto s = run(DTX_HalfSweep::Half::Pim, p,
                     [&](DTX_HalfSweep& sweep) { sweep.Opening = [&] { generator.SetTxLevel(1, 30.0); }; });
        EXPECT_EQ(s->Result(), c.outcome);
        EXPECT_EQ(count(from, "get:rxmagangfwdrev"), c.readings);
        const auto r = sim->requests(from);
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r.front(), "set:txlevel[1] 30000\n");
        EXPECT_EQ(count(from, "set:txlevel"), 1);
        EXPECT_TRUE(tonesoff::endsOffAndReadBack(r));
    }
}

// ---- The distance screen's engine ----------------------------------------------------

namespace {

using Purpose = DTX_Engine::Purpose;
using Outcome = DTX_HalfSweep::Outcome;

// The engine on model 301's plans, its events told at once on the worker.
class DtxEngine : public DistanceEngine {
protected:
    void SetUp() override
    {
        DistanceEngine::SetUp();
        const DTX_SweepParams p = plan301();
        DTX_Settings::TxRxFreqRule = ruleFor301;
        s.DTP_FixedTone = p.dtpFixedTone;
        s.DTP_FixedToneFreq = p.dtpFixedToneFreq;
        s.DTP_SteppedTone = p.dtpSteppedTone;
        s.DTP_StartFreq = p.dtpStartFreq;
        s.DTP_FreqStep = p.dtpFreqStep;
        s.DTP_NumberOfSteps = p.dtpSteps;
        s.DTF_Tone = p.dtfTone;
        s.DTF_StartFreq = p.dtfStartFreq;
        s.DTF_FreqStep = p.dtfFreqStep;
        s.DTF_NumberOfPoints = p.dtfPoints;
        s.CableLossPer100Meters = LossPer100m;
        engine = std::make_unique<DTX_Engine>(nullptr, StepRunner::Delivery::Direct);
        engine->Settings = s;
    }
    void TearDown() override
    {
        engine.reset();
        DTX_Settings::TxRxFreqRule = nullptr;
        MeasurementSlot::Clear();
    }
    // Runs a half to its end and returns how it ended.
    DTX_RunEnd runHalf(bool pim, Purpose purpose, int standard = 0, DTX_Engine::Progress progress = {})
    {
        DTX_RunEnd end;
        std::atomic<bool> ended{false};
        const auto told = [&](const DTX_Engine::RunOutcome& e) {
            end = e.Readings;
            ended = true;
        };
        const bool started = pim ? engine->StartPim(&generator, &receiver, purpose, progress, {}, told)
                                 : engine->StartFault(&generator, &receiver, purpose, standard, progress, {}, told);
        EXPECT_TRUE(started);
        engine->Wait();
        EXPECT_TRUE(ended.load());
        return end;
    }
    // Both halves calibrated by the engine's own runs, the port on the line after.
    void calibrate()
    {
        port("pimstd");
        ASSERT_EQ(runHalf(true, Purpose::Reference).Outcome, Outcome::Done);
        int which = 0;
        for (const char* standard : {"load", "open", "short"}) {
            port(standard);
            ASSERT_EQ(runHalf(false, Purpose::Standard, which++).Outcome, Outcome::Done);
        }
        engine->ComputeFaultTerms();
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        engine->Data.FaultCalibrated = true;
        port("line");
    }
    // The window a half's data were processed with: its first and last
    // distances and its last time point.
    struct Window {
        double from, to, lastTime;
    };
    static Window windowOf(const Vector_Time& t, const Vector_Distance& d)
    {
        return {d.Points[0].Distance, d.Points[d.NumberOfPoints - 1].Distance, t.Points[t.NumberOfPoints - 1].Time};
    }
    bool until(const std::function<bool()>& done)
    {
        for (int i = 0; i < 20000 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    }

    DTX_Settings s;
    std::unique_ptr<DTX_Engine> engine;
};

constexpr double kC = 299792458.0;

}  // namespace

// A half's run copies the settings at its start and is processed with that
// copy alone: settings written while it runs (the setters refuse meanwhile)
// are the next run's. The reference on the PIM standard calibrates the half
// without leaving data to show.
TEST_F(DtxEngine, ARunKeepsItsCopyAndAChangeIsTheNextRuns)
{
    port("pimstd");
    ASSERT_EQ(runHalf(true, Purpose::Reference).Outcome, Outcome::Done);
    EXPECT_TRUE(engine->Data.PimCalibrated);
    EXPECT_FALSE(engine->Data.PimValid);
    port("line");
    const auto change = [&](int point) {
        if (point != 50)
            return;
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        engine->Settings.CableRelVolocity = 0.5;
        engine->Settings.Graph_StartDistance = 10.0;
        engine->Settings.Graph_EndDistance = 50.0;
        EXPECT_FALSE(engine->Change([] {}));
        EXPECT_EQ(engine->SetScpiParameter(18, 70.0), -1);
    };
    ASSERT_EQ(runHalf(true, Purpose::Measure, 0, change).Outcome, Outcome::Done);
    ASSERT_TRUE(engine->Data.PimValid);
    Window w = windowOf(engine->Data.PimTime, engine->Data.PimDistance);
    EXPECT_NEAR(w.from, 0.0, 1e-3);
    EXPECT_NEAR(w.to, 100.0, 1e-3);
    EXPECT_NEAR(w.lastTime / (2 * 100.0 / (0.88 * kC)), 1.0, 1e-6);
    EXPECT_NEAR(peak(engine->Data.PimDistance).first, SourceM, timePointM());
    EXPECT_DOUBLE_EQ(engine->Settings.Graph_EndDistance, 50.0);

    ASSERT_EQ(runHalf(true, Purpose::Measure).Outcome, Outcome::Done);
    w = windowOf(engine->Data.PimTime, engine->Data.PimDistance);
    EXPECT_NEAR(w.from, 10.0, 1e-3);
    EXPECT_NEAR(w.to, 50.0, 1e-3);
    EXPECT_NEAR(w.lastTime / (2 * 50.0 / (0.5 * kC)), 1.0, 1e-6);
}

// A stopped run reads no further point; its end switches the tones off, and
// the slot stays held until the generator-off request has been answered and
// the tones read back.
TEST_F(DtxEngine, StopSwitchesOffBeforeTheSlotIsFree)
{
    port("line");
    // The third reading's answer is held while the stop is given.
    ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev#3 delay 1000"), "OK");
    // The second off of tone 2 is the stop's; its answer is held.
    ASSERT_EQ(sim->send("sim.fault txonoff[2]#2 delay 1000"), "OK");
    const size_t from = sim->requests().size();
    std::atomic<int> read{-1};
    std::atomic<bool> ended{false};
    DTX_RunEnd end;
    ASSERT_TRUE(engine->StartPim(&generator, &receiver, Purpose::Measure, [&](int i) { read = i; }, {},
                                 [&](const DTX_Engine::RunOutcome& e) {
                                     end = e.Readings;
                                     ended = true;
                                 }));
    EXPECT_EQ(MeasurementSlot::Holder(), MeasurementKind::Distance);
    ASSERT_TRUE(until([&] { return read.load() >= 1 && count(from, "get:rxmagangfwdrev") >= 3; }));
    const HardwareQueue::Ticket ticket = engine->StopThen();
    ASSERT_TRUE(until([&] {
        const auto r = sim->requests(from);
        return !r.empty() && r.back() == "set:txonoff[2] 0\n";
    }));
    EXPECT_TRUE(MeasurementSlot::Held());
    EXPECT_TRUE(MeasurementSlot::Ending());
    HardwareQueue::Instance().WaitFor(ticket);
    EXPECT_FALSE(MeasurementSlot::Held());
    engine->Wait();
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(end.Outcome, Outcome::Running);
    EXPECT_FALSE(engine->RF_On);
    EXPECT_FALSE(engine->Data.PimValid);
    EXPECT_EQ(count(from, "get:rxmagangfwdrev"), 3);
    EXPECT_TRUE(tonesoff::endsOffAndReadBack(sim->requests(from)));
}

// The remote sweep's status words: 1 while distance to PIM runs, 2 while
// distance to fault runs, then how it ended; the point counters; one sweep
// at a time.
TEST_F(DtxEngine, RemoteSweepStatusWords)
{
    calibrate();
    ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev#5 delay 1000"), "OK");
    ASSERT_EQ(sim->send("sim.fault s11dbdeg#5 delay 1000"), "OK");
    const size_t from = sim->requests().size();
    ASSERT_EQ(engine->StartRemote(&generator, &receiver), 0);
    EXPECT_EQ(engine->StartRemote(&generator, &receiver), -1);
    ASSERT_TRUE(until([&] { return engine->RMT_DTP_Point.load() >= 3; }));
    EXPECT_EQ(engine->RMT_Status.load(), 1);
    ASSERT_TRUE(until([&] { return engine->RMT_DTF_Point.load() >= 3; }));
    EXPECT_EQ(engine->RMT_Status.load(), 2);
    engine->Wait();
    EXPECT_EQ(engine->RMT_Status.load(), 3);
    EXPECT_EQ(engine->RMT_DTP_Point.load(), 112);
    EXPECT_EQ(engine->RMT_DTF_Point.load(), 120);
    EXPECT_FALSE(MeasurementSlot::Held());
    EXPECT_NEAR(peak(engine->Data.PimDistance).first, SourceM, timePointM());
    EXPECT_NEAR(peak(engine->Data.FaultDistance).first, ReflectorM, 2 * timePointM());
    // Distance to PIM's tones went off, confirmed, before distance to fault.
    const auto r = sim->requests(from);
    const auto pimEnd = std::find(r.rbegin(), r.rend(), "get:rxmagangfwdrev\n").base();
    ASSERT_LE(size_t(r.end() - pimEnd), r.size() - 4);
    EXPECT_EQ(std::vector<std::string>(pimEnd, pimEnd + 4), tonesoff::OffAndReadBack);
    EXPECT_EQ(std::find(r.begin(), pimEnd, "get:s11dbdeg\n"), pimEnd);

    // How it ends otherwise, and what it leaves. Each row follows the last:
    // a sweep takes both halves' data as it starts, so that its clients read
    // only what it measured; a half it measures through is valid again.
    const struct {
        const char* name;
        bool pimCalibrated, faultCalibrated;
        const char* fault;  // a simulator fault, or nullptr
        bool stop;          // stopped while its PIM half runs
        int status;
        bool pimValid;
        bool faultValid;
        bool rfOn;          // the transmitter shown on: its switch-off unconfirmed
    } cases[] = {
        // Refused before it read: no data.
        {"PimUncalibrated", false, true, nullptr, false, -1, false, false, false},
        {"FaultUncalibrated", true, false, nullptr, false, -2, true, false, false},
        {"FaultReadingFails", true, true, "sim.fault s11dbdeg#20 ERROR 5", false, -8, true, false, false},
        // The tones' switch-on refused, and their switch-off never
        // confirmed: distance to fault does not sweep, the transmitter is
        // shown on; nothing was read, and no data.
        {"PimOffUnconfirmed", true, true, "sim.fault txonoff[1] ERROR 1", false, -8, false, false, true},
        {"Stopped", true, true, "sim.fault rxmagangfwdrev delay 10", true, 4, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            engine->Data.PimCalibrated = c.pimCalibrated;
            engine->Data.FaultCalibrated = c.faultCalibrated;
        }
        ASSERT_EQ(sim->send("sim.clear"), "OK");
        if (c.fault) {
            ASSERT_EQ(sim->send(c.fault), "OK");
        }
        ASSERT_EQ(engine->StartRemote(&generator, &receiver), 0);
        if (c.stop) {
            ASSERT_TRUE(until([&] { return engine->RMT_DTP_Point.load() >= 3; }));
            HardwareQueue::Instance().WaitFor(engine->StopThen());
        }
        engine->Wait();
        // A failed reading's switch-off goes out through the hardware queue.
        HardwareQueue::Instance().WaitForAll();
        EXPECT_EQ(engine->RMT_Status.load(), c.status);
        EXPECT_EQ(engine->Data.PimValid, c.pimValid);
        EXPECT_EQ(engine->Data.FaultValid, c.faultValid);
        EXPECT_EQ(engine->RF_On, c.rfOn);
        EXPECT_FALSE(MeasurementSlot::Held());
    }
}

// A state load while a run holds the slot (this engine's, or another
// measurement's that goes on) is refused and changes nothing: the run keeps
// the reference and the settings it measures with. Once the slot is free the
// same load is taken.
TEST_F(DtxEngine, AStateLoadIsRefusedWhileARunHoldsTheSlot)
{
    TestRoot root;
    std::string text = "\n[GLOBAL]\nRev = 302\n\n[DTXTest]\nCableRelVolocity = 0.700000\nDTP_Calibrated = 1\n"
                       "\n[DTP_CalData]\nNumberOfPoints = 112\n";
    for (int i = 0; i < 112; ++i)
        text += std::to_string(i) + "_RE = 1.500000\n" + std::to_string(i) + "_IM = -0.500000\n";
    root.write("/pim/setups/r.state", text);
    const auto load = [&] {
        EXPECT_EQ(INI_OpenReadFile("/pim/setups/r.state"), 0);
        const int rc = engine->LoadState();
        INI_CloseReadFile();
        return rc;
    };
    const auto unchanged = [&] {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        EXPECT_FALSE(engine->Data.PimCalibrated);
        EXPECT_EQ(engine->Data.PimReference.Points[0].Value, std::complex<double>(0.0, 0.0));
        EXPECT_DOUBLE_EQ(engine->Settings.CableRelVolocity, 0.88);
        EXPECT_FALSE(engine->CalLoadedFromFile);
    };

    // The engine's own run, held at its third reading.
    port("line");
    ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev#3 delay 500"), "OK");
    std::atomic<int> read{-1};
    ASSERT_TRUE(engine->StartPim(&generator, &receiver, Purpose::Measure, [&](int i) { read = i; }, {}, {}));
    ASSERT_TRUE(until([&] { return read.load() >= 1; }));
    EXPECT_EQ(load(), -1);
    unchanged();
    engine->Wait();

    // Another measurement's run.
    const MeasurementSlot::Hold other = MeasurementSlot::Take(MeasurementKind::PimVsTime);
    ASSERT_NE(other, 0u);
    EXPECT_EQ(load(), -1);
    unchanged();
    MeasurementSlot::GiveBack(other);

    EXPECT_EQ(load(), 0);
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    EXPECT_TRUE(engine->Data.PimCalibrated);
    EXPECT_EQ(engine->Data.PimReference.Points[0].Value, std::complex<double>(1.5, -0.5));
    EXPECT_DOUBLE_EQ(engine->Settings.CableRelVolocity, 0.7);
}

// The line's loss up to each point is added back and the result held at or
// below 0 dB; a value that is not a number becomes -40.25 dB, and a value
// below the graph's range stays as it is.
TEST(DistanceProcessing, CableLossCorrectionKeepsValuesBelowTheScale)
{
    DTX_SweepParams p;
    p.lossPer100m = 10.0;
    p.antenna = false;
    auto d = std::make_unique<Vector_Distance>(4);
    d->Points[0] = {0.0, -60.0, 1};
    d->Points[1] = {50.0, -70.0, 1};  // 10 dB there and back
    d->Points[2] = {10.0, -1.0, 1};   // 2 dB: above 0
    d->Points[3] = {0.0, std::nan(""), 1};
    DTX_CorrectForCableLoss(d.get(), p);
    EXPECT_DOUBLE_EQ(d->Points[0].Value, -60.0);
    EXPECT_DOUBLE_EQ(d->Points[1].Value, -60.0);
    EXPECT_DOUBLE_EQ(d->Points[2].Value, 0.0);
    EXPECT_DOUBLE_EQ(d->Points[3].Value, -40.25);
}

// A run's switch-on goes through the engines' base: a stop given while any
// single request of distance to PIM's opening is held (each set-up request,
// each tone's switch-on), by Cancel, StopThen or a remote abort, sends no
// switch-on and nothing more of the set-up after it, and whatever went on
// goes off and is read back; a switch-on the server refuses switches nothing
// after it on.
TEST_F(DtxEngine, NothingGoesOnAfterAStopOrARefusedSwitchOn)
{
    calibrate();
    const std::vector<std::string> opening = {"set:txlevel[1] 43000\n", "set:txlevel[2] 43000\n",
                                              "set:txfreq[2] 733000\n", "set:txonoff[1] 1\n",
                                              "set:txonoff[2] 1\n"};
    const auto keyOf = [](const std::string& r) { return r.substr(4, r.find(' ') - 4); };
    const auto switchOn = [](const std::string& r) { return r == "set:txonoff[1] 1\n" || r == "set:txonoff[2] 1\n"; };
    enum class Way { Cancel, Stop, RemoteAbort };
    for (const Way way : {Way::Cancel, Way::Stop, Way::RemoteAbort}) {
        for (const std::string& held : opening) {
            SCOPED_TRACE(std::string(way == Way::Cancel ? "Cancel" : way == Way::Stop ? "Stop" : "remote abort") +
                         ", held: " + held);
            ASSERT_EQ(sim->send("sim.clear"), "OK");
            ASSERT_EQ(sim->send("sim.fault " + keyOf(held) + "#1 delay 60000"), "OK");
            const size_t from = sim->requests().size();
            if (way == Way::RemoteAbort) {
                engine->RMT_Abort = false;
                ASSERT_EQ(engine->StartRemote(&generator, &receiver), 0);
            } else {
                ASSERT_TRUE(engine->StartPim(&generator, &receiver, Purpose::Measure, {}, {}, {}));
            }
            ASSERT_TRUE(until([&] { return count(from, held) == 1; }));
            const size_t atStop = sim->requests().size();
            HardwareQueue::Ticket ticket = 0;
            switch (way) {
            case Way::Cancel: engine->Cancel(); break;
            case Way::Stop: ticket = engine->StopThen(); break;
            case Way::RemoteAbort: engine->Abort(); break;
            }
            ASSERT_EQ(sim->send("sim.release"), "OK");
            HardwareQueue::Instance().WaitFor(ticket);
            engine->Wait();
            const std::vector<std::string> after = sim->requests(atStop);
            for (const std::string& r : after) {
                EXPECT_FALSE(switchOn(r)) << "switched on after the stop: " << r;
                EXPECT_FALSE(stopeach::SetUp(r)) << "set up after the stop: " << r;
            }
            EXPECT_TRUE(tonesoff::endsOffAndReadBack(sim->requests(from)));
            EXPECT_FALSE(MEAS_TxMayBeOn());
            EXPECT_FALSE(MeasurementSlot::Held());
            EXPECT_EQ(count(from, "get:rxmagangfwdrev"), 0) << "a point was read";
        }
    }

    // Tone 1's switch-on refused: tone 2 is not switched on, the half fails
    // as on a failed reading, and both tones go off and are read back.
    ASSERT_EQ(sim->send("sim.clear"), "OK");
    ASSERT_EQ(sim->send("sim.fault txonoff[1]@1 ERROR 5"), "OK");
    const size_t from = sim->requests().size();
    EXPECT_EQ(runHalf(true, Purpose::Measure).Outcome, Outcome::ReadFailed);
    const std::vector<std::string> sent = sim->requests(from);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "set:txonoff[2] 1\n"), 0);
    EXPECT_TRUE(tonesoff::endsOffAndReadBack(sent));
}
