// The cable-loss engine's sweeps and flows. Nothing here waits: each step
// hands its flow on from the event it waited for (the operator's answer, a
// sweep's end after its switch-off).
#include "measure/distance/CLoss_Engine.h"

#include "measure/distance/DistanceVectors.h"

#include <QMetaObject>

#include <complex>
#include <cstdio>
#include <utility>

namespace {

using Outcome = DTX_HalfSweep::Outcome;

// The standards of a calibration, in the order measured: the operator's
// prompt and where each point keeps the standard's reading.
struct CalStandard {
    const char* prompt;
    std::complex<double> S11_3TermCalPoint::*reading;
};
const CalStandard kCalStandards[3] = {
    {"Connect Load Std.", &S11_3TermCalPoint::S11l},
    {"Connect Open Std.", &S11_3TermCalPoint::S11o},
    {"Connect Short Std.", &S11_3TermCalPoint::S11s},
};

// Reading k of a sweep's (magnitude, radians) pairs as a complex value.
std::complex<double> readingOf(const std::vector<float>& readings, int k)
{
    return VNA_MagRad_To_Complex(readings[size_t(k) * 2], readings[size_t(k) * 2 + 1]);
}

}  // namespace

bool CLOSS_Plan::Usable() const
{
    return points >= 1 && points <= VNA_CalTracePoints && stepMHz > 0.0;
}

CLoss_Engine::CLoss_Engine(QObject* parent, StepRunner::Delivery delivery)
    : MeasurementEngine(Outcome::Running, MeasurementKind::CableLoss, parent, delivery)
{
}

CLoss_Engine::~CLoss_Engine()
{
    cancel_ = true;
    Stop();
    // The steps use the sweep: the run ends, switch-off and all, first.
    runner_.Wait();
}

bool CLoss_Engine::step()
{
    if (sweep_->Step(*this))
        return true;
    setOff(MeasurementOff{sweep_->Device(), sweep_->OffSwitches(), true});
    return end(sweep_->Result());
}

// ---- The sweep ---------------------------------------------------------------------------

void CLoss_Engine::tellFinished(Outcome how, bool waitForBoxes, std::function<void()> then)
{
    // What follows (the flow's next step) starts from the event loop, past
    // the run's own end.
    auto goOn = [this, then = std::move(then)] { QMetaObject::invokeMethod(this, then, Qt::QueuedConnection); };
    if (View.Finished)
        View.Finished(how, waitForBoxes ? goOn : std::function<void()>{});
    if (!View.Finished || !waitForBoxes)
        goOn();
}

CLoss_Engine::FlowStep CLoss_Engine::SweepStep(Generator* generator, Receiver* receiver, const CLOSS_Plan& plan,
                                               std::shared_ptr<std::vector<float>> readings, bool calibration)
{
    return [this, generator, receiver, plan, readings, calibration](Next next) {
        if (!generator || !receiver || !plan.Usable()) {
            next(-1);
            return;
        }
        DTX_SweepParams params;
        params.dtfTone = plan.tone;
        params.dtfStartFreq = plan.startMHz;
        params.dtfFreqStep = plan.stepMHz;
        params.dtfPoints = plan.points;
        // The sweep opens with the generator off, the tone at 40 dBm and the
        // sample count, all sent by the worker.
        auto sweep = std::make_shared<DTX_HalfSweep>(DTX_HalfSweep::Half::Fault, params, generator, receiver,
                                                     int(CLOSS_SweepSamples));
        sweep->Cancelled = [this] { return cancel_.load(); };
        sweep->SamplesSent = [this, receiver](long count) { readsWithSamples(receiver, count); };
        sweep->PointRead = [this](int k) {
            post([this, k] {
                if (View.PointRead)
                    View.PointRead(k);
            });
        };
        cancel_ = false;
        std::printf("CLoss_Form::TakeData(): %ld samples\n", CLOSS_SweepSamples);
        // The end's box comes at once, while what the sweep left on goes off;
        // the flow goes on once the switch-off is done.
        auto ended = [this, sweep](Outcome how) {
            if (how != Outcome::Done && how != Outcome::Cancelled)
                std::printf("REFL_RunSweep(): point %d failed, sweep aborted\n", sweep->PointsRead() + 1);
            if (View.Ended)
                View.Ended(how);
        };
        auto finished = [this, sweep, readings, next](const RunOutcome& end) {
            // What the sweep read is taken only once it read every point and
            // its switch-off is confirmed; without that confirmation nothing
            // more is run and nothing waits for the operator.
            const Outcome how = end.Readings;
            const bool off = end.OffConfirmed;
            tellFinished(how, off, [sweep, readings, next, how, off] {
                if (!off) {
                    next(MEAS_OffUnconfirmed);
                } else if (how == Outcome::Done) {
                    *readings = sweep->Fault;
                    next(0);
                } else {
                    next(how == Outcome::Cancelled ? -2 : -1);
                }
            });
        };
        if (!start(
                [&] {
                    sweep_ = sweep;
                    calibrates_ = calibration;
                },
                MeasurementOff{generator, sweep->OffSwitches(), true}, ended, finished)) {
            next(-1);
            return;
        }
        if (View.Started)
            View.Started(plan.points);
    };
}

// ---- The flows ---------------------------------------------------------------------------

bool CLoss_Engine::RunFlow(std::vector<FlowStep> steps, std::function<void(int)> done)
{
    return DIST_RunFlow(*this, std::move(steps), [this, done = std::move(done)](int code, bool byStep) {
        // Nothing of the sweep that was cut short was taken, and the terms
        // are as they were.
        const std::optional<bool> before = std::exchange(calibratedBefore_, std::nullopt);
        if (before && (!byStep || code == MEAS_OffUnconfirmed))
            Calibrated = *before;
        if (done)
            done(code);
    });
}

std::vector<CLoss_Engine::FlowStep> CLoss_Engine::CalibrationSteps(Generator* generator, Receiver* receiver,
                                                                   const CLOSS_Plan& plan)
{
    std::vector<FlowStep> steps;
    // Calibrated before the flow, put back as RunFlow says.
    steps.push_back([this](Next next) {
        std::printf("CLoss_Form::Calibrate()\n");
        calibratedBefore_ = Calibrated;
        Calibrated = false;
        next(0);
    });
    auto readings = std::make_shared<std::vector<float>>();
    for (const CalStandard& standard : kCalStandards) {
        steps.push_back(PromptStep(standard.prompt));
        steps.push_back(SweepStep(generator, receiver, plan, readings, true));
        steps.push_back([this, plan, readings, member = standard.reading](Next next) {
            for (int k = 0; k < plan.points; ++k)
                CalTrace.Points[k].*member = readingOf(*readings, k);
            next(0);
        });
    }
    steps.push_back([this, plan](Next next) {
        bool finite = true;
        for (int k = 0; k < plan.points; ++k) {
            if (CalTrace.Points[k].Calculate3TermCorrectionFactors() != 0)
                finite = false;
            CalTrace.Points[k].Print();
        }
        if (!finite) {
            std::printf("CLoss_Form::Calibrate(): correction terms not finite, not calibrated\n");
            next(-1);
            return;
        }
        Calibrated = true;
        next(0);
    });
    return steps;
}

std::vector<CLoss_Engine::FlowStep> CLoss_Engine::StartSteps(Generator* generator, Receiver* receiver,
                                                             const CLOSS_Plan& plan)
{
    std::vector<FlowStep> steps;
    auto readings = std::make_shared<std::vector<float>>();
    steps.push_back([this](Next next) {
        Losses.clear();
        next(0);
    });
    steps.push_back(SweepStep(generator, receiver, plan, readings));
    steps.push_back([this, plan, readings](Next next) {
        std::vector<double> losses;
        for (int k = 0; k < plan.points; ++k) {
            std::complex<double> corrected;
            if (CalTrace.Points[k].CorrectS11_3Term(readingOf(*readings, k), &corrected) != 0) {
                // A reading the calibration cannot correct is a failed
                // reading: the measurement ends as for one the hardware did
                // not give, with nothing to plot or average.
                std::printf("CLoss_Form::Start(): point %d not corrected, measurement aborted\n", k + 1);
                if (View.Ended)
                    View.Ended(Outcome::ReadFailed);
                tellFinished(Outcome::ReadFailed, true, [next] { next(-1); });
                return;
            }
            double magnitude = 0.0, phase = 0.0;
            VNA_Complex_To_MagRad(corrected, &magnitude, &phase);
            losses.push_back(-DMATH2_Mag2DB(magnitude) * 0.5);
        }
        Losses = std::move(losses);
        Measured = plan;
        next(0);
    });
    return steps;
}
