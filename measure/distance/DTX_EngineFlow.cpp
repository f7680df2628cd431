// The distance engine's flows: the calibration and the Start as sequences of
// steps (the owner's boxes and the prompts, the half runs, the flags and the
// fault terms) run in turn on the owner's thread by the engines' base, which
// holds the measurement slot from the first step to the last switch-off.
// Nothing here waits: each step hands the flow on when it is done, from the
// event it was waiting for.
#include "measure/distance/DTX_Engine.h"

#include "core/Global.h"

#include <QMetaObject>
#include <QMutexLocker>

#include <cstdio>
#include <utility>

namespace {

using Outcome = DTX_HalfSweep::Outcome;
using AppLocker = QMutexLocker<AppLockMutex>;

// The standards of a distance-to-fault calibration, in the order measured:
// the operator's prompt and the code of a run that fails.
struct FaultStandard {
    const char* prompt;
    int failure;
};
const FaultStandard kFaultStandards[3] = {
    {"Connect Load Std.", -4}, {"Connect Open Std.", -2}, {"Connect Short Std.", -3}};

const REFL_Box kHotAbove43{"PAs Too Hot", "Unit is too hot !!!\n Above 50 deg C, Maximum Tx Power is 43dBm !!"};

}  // namespace

// ---- Half runs ------------------------------------------------------------------------

int DTX_Engine::EndCode(bool pim, const DTX_RunEnd& end)
{
    switch (end.Outcome) {
    case Outcome::Done:
        return 0;
    case Outcome::Cancelled:
    case Outcome::Running:
        return -2;
    case Outcome::HighPim:
        return -3;
    case Outcome::Refused:
        return end.Refusal == 3 ? -5 : end.Refusal == 4 ? -4 : -1;
    default:
        return pim ? -1 : -6;
    }
}

int DTX_Engine::EndCode(bool pim, const RunOutcome& end)
{
    return end.OffConfirmed ? EndCode(pim, end.Readings) : MEAS_OffUnconfirmed;
}

bool DTX_Engine::runHalf(bool pim, Purpose purpose, int standard, Finished then)
{
    auto ended = [this](const DTX_RunEnd& end) {
        if (View.RunEnded)
            View.RunEnded(end);
    };
    auto finished = [this, then](const RunOutcome& end) {
        // What follows (the flow's next run) starts from the event loop,
        // past this run's own end: after the boxes are answered, or at once
        // when the switch-off could not be confirmed (nothing more is run,
        // nothing waits for the operator).
        auto goOn = [this, then, end] { QMetaObject::invokeMethod(this, [then, end] { then(end); }, Qt::QueuedConnection); };
        if (View.RunFinished)
            View.RunFinished(end, end.OffConfirmed ? goOn : std::function<void()>{});
        if (!View.RunFinished || !end.OffConfirmed)
            goOn();
    };
    Progress progress = View.RunProgress;
    const bool started = pim ? StartPim(Gp_Generator, Gp_Receiver, purpose, progress, ended, finished)
                             : StartFault(Gp_Generator, Gp_Receiver, purpose, standard, progress, ended, finished);
    if (!started) {
        std::printf("DTX_Form: the sweep could not start\n");
        return false;
    }
    // The progress counts the points of the run's own plan.
    const DTX_SweepParams p = RunParams();
    if (View.RunStarted)
        View.RunStarted(pim, pim ? p.dtpSteps : p.dtfPoints);
    return true;
}

void DTX_Engine::RunHalf(bool pim, Purpose purpose, int standard, Next then)
{
    if (!runHalf(pim, purpose, standard, [pim, then](const RunOutcome& end) { then(EndCode(pim, end)); }))
        then(-1);
}

DTX_Engine::FlowStep DTX_Engine::RunStep(bool pim, Purpose purpose, int standard, int failure)
{
    return [this, pim, purpose, standard, failure](Next next) {
        RunHalf(pim, purpose, standard, [next, failure](int code) {
            next(code != 0 && code != MEAS_OffUnconfirmed && failure ? failure : code);
        });
    };
}

void DTX_Engine::askThen(const REFL_Box& box, const Next& next, int code)
{
    if (View.Ask)
        View.Ask(box, [next, code] { next(code); });
    else
        next(code);
}

// ---- The steps the flows and the remote steps share -------------------------------------------

bool DTX_Engine::PimPlanned() const
{
    return Settings.DTP_NumberOfSteps > 0 && Settings.DTP_NumberOfSteps < DIST_VectorCapacity;
}

bool DTX_Engine::FaultPlanned() const
{
    return Settings.DTF_NumberOfPoints > 0 && Settings.DTF_NumberOfPoints <= VNA_CalTracePoints;
}

int DTX_Engine::ReferenceRefusal(REFL_Box* box) const
{
    *box = {};
    if (!PimPlanned()) {
        *box = REFL_NoPlanBox;
        return -1;
    }
    int check = 0;
    {
        AppLocker lock(&GLOBAL_AppLock);
        if (TransmitCheck)
            check = TransmitCheck(Settings.DTP_TxPowerLevel);
    }
    switch (check) {
    case 1:
        *box = REFL_TooHotBox;
        return -1;
    case 2:
        *box = kHotAbove43;
        return -1;
    case 3:
        return -10;
    default:
        return 0;
    }
}

DTX_Engine::FlowStep DTX_Engine::ReferenceStep()
{
    return [this](Next next) {
        RunHalf(true, Purpose::Reference, 0,
                [next](int code) { next(code == 0 || code == MEAS_OffUnconfirmed ? code : -1); });
        if (View.Refresh)
            View.Refresh();
    };
}

DTX_Engine::FlowStep DTX_Engine::measureStep(bool pim, std::shared_ptr<bool> readFailed)
{
    return [this, pim, readFailed](Next next) {
        if (!(pim ? PimPlanned() : FaultPlanned())) {
            askThen(REFL_NoPlanBox, next, -1);
            return;
        }
        const bool started = runHalf(pim, Purpose::Measure, 0, [this, pim, next, readFailed](const RunOutcome& end) {
            if (readFailed)
                *readFailed = end.Readings.Outcome == Outcome::ReadFailed;
            const int code = EndCode(pim, end);
            bool valid = code == 0;
            if (pim) {
                AppLocker lock(&GLOBAL_AppLock);
                valid = valid && Data.PimValid;
            }
            next(code == MEAS_OffUnconfirmed ? code : valid ? 0 : -1);
        });
        if (!started)
            next(-1);
    };
}

DTX_Engine::FlowStep DTX_Engine::MeasureStep(bool pim)
{
    return measureStep(pim, nullptr);
}

// ---- The sequences ----------------------------------------------------------------------

bool DTX_Engine::RunFlow(std::vector<FlowStep> steps, std::function<void(int)> done)
{
    return DIST_RunFlow(*this, std::move(steps), [this, done = std::move(done)](int code, bool byStep) {
        const std::optional<CalFlags> before = std::exchange(calFlagsBefore_, std::nullopt);
        {
            // A Start's flow is over.
            AppLocker lock(&GLOBAL_AppLock);
            start_ = false;
        }
        if (before && (!byStep || code == MEAS_OffUnconfirmed)) {
            // Nothing of the run that was cut short was taken: a half this
            // calibration has not calibrated through is as it was before it.
            AppLocker lock(&GLOBAL_AppLock);
            Data.PimCalibrated = Data.PimCalibrated || before->pim;
            Data.FaultCalibrated = Data.FaultCalibrated || before->fault;
        }
        if (done)
            done(code);
    });
}

DTX_Engine::FlowStep DTX_Engine::takeCalFlags()
{
    return [this](Next next) {
        {
            AppLocker lock(&GLOBAL_AppLock);
            calFlagsBefore_ = CalFlags{Data.PimCalibrated, Data.FaultCalibrated};
        }
        next(0);
    };
}

std::vector<DTX_Engine::FlowStep> DTX_Engine::pimCalibrationSteps()
{
    std::vector<FlowStep> steps;
    steps.push_back([this](Next next) {
        REFL_Box box;
        const int code = ReferenceRefusal(&box);
        // Without a box, what follows still waits for the boxes open.
        askThen(box, next, code);
    });
    steps.push_back(PromptStep("Connect PIM Std and PIM load to output for Cal."));
    steps.push_back(ReferenceStep());
    return steps;
}

std::vector<DTX_Engine::FlowStep> DTX_Engine::calibrationAlone(HalfCalibration half)
{
    std::vector<FlowStep> steps{takeCalFlags()};
    for (FlowStep& step : (this->*half)())
        steps.push_back(std::move(step));
    return steps;
}

std::vector<DTX_Engine::FlowStep> DTX_Engine::PimCalibrationSteps()
{
    return calibrationAlone(&DTX_Engine::pimCalibrationSteps);
}

std::vector<DTX_Engine::FlowStep> DTX_Engine::faultCalibrationSteps()
{
    std::vector<FlowStep> steps;
    steps.push_back([this](Next next) {
        std::printf("int DTX_Form::DTF_Calibrate()\n");
        if (!FaultPlanned()) {
            askThen(REFL_NoPlanBox, next, -1);
            return;
        }
        {
            AppLocker lock(&GLOBAL_AppLock);
            Data.FaultCalibrated = false;
        }
        if (View.Refresh)
            View.Refresh();
        next(0);
    });
    for (int s = 0; s < 3; ++s) {
        steps.push_back(PromptStep(kFaultStandards[s].prompt));
        steps.push_back(RunStep(false, Purpose::Standard, s, kFaultStandards[s].failure));
    }
    steps.push_back([this](Next next) {
        ComputeFaultTerms();
        {
            AppLocker lock(&GLOBAL_AppLock);
            Data.FaultCalibrated = true;
        }
        next(0);
    });
    return steps;
}

std::vector<DTX_Engine::FlowStep> DTX_Engine::FaultCalibrationSteps()
{
    return calibrationAlone(&DTX_Engine::faultCalibrationSteps);
}

std::vector<DTX_Engine::FlowStep> DTX_Engine::CalibrationSteps(bool pim, bool fault)
{
    std::vector<FlowStep> steps{takeCalFlags()};
    steps.push_back([this](Next next) {
        {
            // The calibration starts over: what was measured against the
            // last one goes from every view.
            AppLocker lock(&GLOBAL_AppLock);
            Data.PimValid = false;
            Data.FaultValid = false;
            Data.PimCalibrated = false;
            Data.FaultCalibrated = false;
            Withdraw();
        }
        next(0);
    });
    const auto append = [&steps](std::vector<FlowStep> more) {
        for (FlowStep& step : more)
            steps.push_back(std::move(step));
    };
    if (pim)
        append(pimCalibrationSteps());
    if (fault)
        append(faultCalibrationSteps());
    steps.push_back([this](Next next) {
        if (View.Refresh)
            View.Refresh();
        next(0);
    });
    return steps;
}

std::vector<DTX_Engine::FlowStep> DTX_Engine::StartSteps(bool pim, bool fault)
{
    std::vector<FlowStep> steps;
    // The Start's first reading, of either half, replaces the last result
    // (both halves); a Start refused, or none of whose runs reads, leaves it.
    steps.push_back([this](Next next) {
        {
            AppLocker lock(&GLOBAL_AppLock);
            start_ = true;
            startRead_ = false;
        }
        if (View.Refresh)
            View.Refresh();
        next(0);
    });
    auto readFailed = std::make_shared<bool>(false);
    // A half whose switch-off could not be confirmed ends the Start, and
    // what it measured is no result (one that read nothing leaves the last).
    const auto onlyOffEnds = [this](const Next& next) {
        return [this, next](int code) {
            if (code == MEAS_OffUnconfirmed) {
                AppLocker lock(&GLOBAL_AppLock);
                if (startRead_) {
                    Data.PimValid = false;
                    Data.FaultValid = false;
                }
            }
            next(code == MEAS_OffUnconfirmed ? code : 0);
        };
    };
    if (pim)
        steps.push_back([this, readFailed, onlyOffEnds](Next next) { measureStep(true, readFailed)(onlyOffEnds(next)); });
    if (fault)
        steps.push_back([this, readFailed, onlyOffEnds](Next next) {
            if (*readFailed)
                next(0);
            else
                MeasureStep(false)(onlyOffEnds(next));
        });
    return steps;
}
