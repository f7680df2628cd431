#include "measure/distance/DTX_Engine.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/DJson.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/GraphDocument.h"
#include "foundation/MeasurementSetup.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "platform/DevicePath.h"
#include "reports/SQLReport.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <utility>

namespace {

using AppLock = QMutexLocker<AppLockMutex>;
using Outcome = DTX_HalfSweep::Outcome;

// A level for text output: a value that is not a number becomes the lower
// bound of its scale, an infinite one the nearer bound.
double finiteOr(double v, double lo, double hi)
{
    if (std::isnan(v))
        return lo;
    return std::isinf(v) ? (v < 0 ? lo : hi) : v;
}

// Every value a run and its processing read, from the settings of now.
DTX_SweepParams paramsOf(const DTX_Settings& s)
{
    DTX_SweepParams p;
    p.dtpFixedTone = s.DTP_FixedTone;
    p.dtpFixedToneFreq = s.DTP_FixedToneFreq;
    p.dtpSteppedTone = s.DTP_SteppedTone;
    p.dtpStartFreq = s.DTP_StartFreq;
    p.dtpFreqStep = s.DTP_FreqStep;
    p.dtpSteps = s.DTP_NumberOfSteps;
    p.txPower = s.DTP_TxPowerLevel;
    p.txRxRule = DTX_Settings::TxRxFreqRule;
    p.dtfTone = s.DTF_Tone;
    p.dtfStartFreq = s.DTF_StartFreq;
    p.dtfFreqStep = s.DTF_FreqStep;
    p.dtfPoints = s.DTF_NumberOfPoints;
    p.invertPhase = s.DTF_InvertPhase;
    p.timePoints = s.NumberOfTimePoints;
    p.velocity = s.CableRelVolocity;
    p.antenna = s.DisplayAntenna;
    p.antennaDistance = s.AntennaDistance;
    p.lossPer100m = s.CableLossPer100Meters;
    DTX_SetWindow(&p, s.Graph_StartDistance, s.Graph_EndDistance);
    return p;
}

}  // namespace

// ---- Settings ----------------------------------------------------------------------

std::function<int(int, double*, double*, double, double, double)> DTX_Settings::TxRxFreqRule;

bool DTX_Settings::VelocityAllowed(double fraction)
{
    return std::isfinite(fraction) && fraction >= 0.01 && fraction <= 1.0;
}

bool DTX_Settings::PowerAllowed(double dBm)
{
    return std::isfinite(dBm) && dBm >= 20.0 && dBm <= 46.0;
}

bool DTX_Settings::DistanceAllowed(double metres)
{
    return std::isfinite(metres) && metres >= 0.0 && metres <= 1000.0;
}

bool DTX_Settings::IMOrderAllowed(double order)
{
    return order == 3.0 || order == 5.0 || order == 7.0 || order == 9.0;
}

// ---- The engine ----------------------------------------------------------------------

// The remote sweep: the distance-to-PIM half, then the distance-to-fault
// half, one point per step.
struct DTX_Engine::RemoteRun {
    enum class Stage { Pim, PimSweep, Fault, FaultSweep };
    Stage stage = Stage::Pim;
    std::shared_ptr<DTX_RunCopy> copy;  // the inputs at the start
    bool dtp = false;
    bool dtf = false;
    Generator* generator = nullptr;
    Receiver* receiver = nullptr;
    std::unique_ptr<DTX_HalfSweep> sweep;
    int final = 3;       // the status a client sees last
    bool ended = false;  // ran to its end (not stopped)
};

DTX_Engine::DTX_Engine(QObject* parent, StepRunner::Delivery delivery)
    : MeasurementEngine(DTX_RunEnd{}, MeasurementKind::Distance, parent, delivery)
{
}

DTX_Engine::~DTX_Engine()
{
    End();
}

void DTX_Engine::End()
{
    cancel_ = true;
    RMT_Abort = true;
    Wait();
}

std::string DTX_RunCopy::MeasuredText() const
{
    // Every value exactly (17 digits): a change of any shapes the result.
    const DTX_SweepParams& p = Params;
    char text[1200];
    int n = std::snprintf(
        text, sizeof text,
        "DTP %d %.17g %d %.17g %.17g %d %.17g %.17g %d %d %ld DTF %d %.17g %.17g %d %d %.17g %d L %.17g %.17g ",
        p.dtpFixedTone, p.dtpFixedToneFreq, p.dtpSteppedTone, p.dtpStartFreq, p.dtpFreqStep, p.dtpSteps, p.txPower,
        p.dtpHighPimLimit, p.dtpStopOnTuneFailure ? 1 : 0, p.dtpRequireFinite ? 1 : 0, p.dtpSamples, p.dtfTone,
        p.dtfStartFreq, p.dtfFreqStep, p.dtfPoints, p.invertPhase ? 1 : 0, p.dtfTxPower, p.dtfSamples, p.velocity,
        p.lossPer100m);
    if (n > 0 && size_t(n) < sizeof text)
        std::snprintf(text + n, sizeof text - size_t(n), "C %d ", Calibration);
    return text + Settings.CablePartNumber;
}

DTX_RunCopy DTX_Engine::copyNow(const Receiver* receiver) const
{
    DTX_RunCopy copy;
    copy.Params = paramsOf(Settings);
    copy.Params.dtpSamples = receiver ? receiver->SettingsSamples() : 0;
    copy.Calibration = calibration_;
    copy.Settings = Settings;
    return copy;
}

std::string DTX_Engine::MeasuredText(const Receiver* receiver) const
{
    AppLock lock(&GLOBAL_AppLock);
    return copyNow(receiver).MeasuredText();
}

void DTX_Engine::RemoteStartClears(bool pim, bool fault)
{
    AppLock lock(&GLOBAL_AppLock);
    if (pim)
        Data.PimValid = false;
    if (fault)
        Data.FaultValid = false;
    if (!Data.PimValid && !Data.FaultValid)
        Withdraw();
}

void DTX_Engine::checkResult() const
{
    const_cast<DTX_Engine*>(this)->CheckSettings();
}

void DTX_Engine::resultWithdrawn()
{
    AppLock lock(&GLOBAL_AppLock);
    Data.PimValid = false;
    Data.FaultValid = false;
}

DTX_Engine::Halves DTX_Engine::replacedBy(bool pim) const
{
    return start_ ? Halves{true, true} : Halves{pim, !pim};
}

void DTX_Engine::reading(Halves replaces)
{
    AppLock lock(&GLOBAL_AppLock);
    if (!tookFirstReading())
        return;
    // A Start's later run (distance to fault after distance to PIM) adds
    // to what its first reading replaced.
    if (start_ && std::exchange(startRead_, true))
        return;
    if (replaces.pim)
        Data.PimValid = false;
    if (replaces.fault)
        Data.FaultValid = false;
}

void DTX_Engine::keep(const DTX_SweepParams& p)
{
    params_ = p;
    Settings.StartTime = p.startTime;
    Settings.EndTime = p.endTime;
}

DTX_SweepParams DTX_Engine::RunParams() const
{
    AppLock lock(&GLOBAL_AppLock);
    return params_;
}

bool DTX_Engine::begin(MeasurementOrigin origin, std::shared_ptr<DTX_RunCopy> measures, std::function<bool()> step,
                       const MeasurementOff& off, Ended ended, Finished finished)
{
    if (runHeld())
        return false;
    SetOrigin(origin);
    return start(
        [&] {
            step_ = std::move(step);
            keep_ = nullptr;
            // The data keeps the levels in dBm and the points' distances in
            // metres, whatever the units of the views.
            if (measures) {
                std::string text = measures->MeasuredText();
                measuresWith(std::move(measures), std::move(text));
            }
        },
        off,
        [ended = std::move(ended)](DTX_RunEnd end) {
            if (ended)
                ended(end);
        },
        [this, finished = std::move(finished)](const RunOutcome& end) {
            // The switch-off is confirmed, or the box says it may not be:
            // then the screen keeps showing the transmitter on.
            {
                AppLock lock(&GLOBAL_AppLock);
                RF_On = !end.OffConfirmed;
            }
            if (finished)
                finished(end);
        });
}

bool DTX_Engine::step()
{
    return step_();
}

void DTX_Engine::afterSwitchOff(bool confirmed)
{
    // A reading taken while the transmitter may still be on is no result.
    const std::function<void()> keep = std::move(keep_);
    keep_ = nullptr;
    if (confirmed && keep)
        keep();
}

bool DTX_Engine::endHalf(const DTX_HalfSweep& sweep)
{
    setOff(MeasurementOff{sweep.Device(), sweep.OffSwitches(), true});
    return end(DTX_RunEnd{sweep.Result(), sweep.Refusal()});
}

void DTX_Engine::beforeStop()
{
    // A stopped run ends with both tones off, whichever half it was in.
    if (!Running())
        return;
    MeasurementOff o = off();
    o.Switches |= GEN_Tones;
    setOff(o);
}

HardwareQueue::Ticket DTX_Engine::StopThen(QObject* context, std::function<void()> done)
{
    return MeasurementEngine::StopThen({}, context, std::move(done));
}

void DTX_Engine::armPim(DTX_HalfSweep& sweep, std::atomic<int>* counter, Progress progress)
{
    sweep.TransmitCheck = [this, power = sweep.Params().txPower] {
        AppLock lock(&GLOBAL_AppLock);
        return TransmitCheck ? TransmitCheck(power) : 0;
    };
    if (counter)
        sweep.PointRead = [counter](int i) { *counter = i; };
    else if (progress)
        sweep.PointRead = [this, progress](int i) { post([progress, i] { progress(i); }); };
}

bool DTX_Engine::StartPim(Generator* generator, Receiver* receiver, Purpose purpose, Progress progress, Ended ended,
                          Finished finished)
{
    if (!generator || !receiver)
        return false;
    AppLock lock(&GLOBAL_AppLock);
    if (runHeld())
        return false;
    const auto copy = std::make_shared<DTX_RunCopy>(copyNow(receiver));
    const DTX_SweepParams& p = copy->Params;
    auto sweep = std::make_shared<DTX_HalfSweep>(DTX_HalfSweep::Half::Pim, p, generator, receiver);
    sweep->CancelAfterCheck = true;
    sweep->Cancelled = [this] { return cancel_.load(); };
    armPim(*sweep, nullptr, std::move(progress));
    if (purpose == Purpose::Measure) {
        // Its first reading replaces the last result.
        sweep->PointRead = [this, replaces = replacedBy(true), shown = std::move(sweep->PointRead)](int i) {
            reading(replaces);
            if (shown)
                shown(i);
        };
    }
    cancel_ = false;
    const bool started = begin(
        MeasurementOrigin::Local, purpose == Purpose::Measure ? copy : nullptr,
        [this, sweep, purpose] {
            if (sweep->Step(*this))
                return true;
            keep_ = [this, sweep, purpose] { publishPim(*sweep, purpose); };
            return endHalf(*sweep);
        },
        MeasurementOff{generator, sweep->OffSwitches(), true}, std::move(ended), std::move(finished));
    if (!started)
        return false;
    keep(p);
    calibrates_ = purpose == Purpose::Reference;
    receiver->VSWR_Alarm = false;
    RF_On = true;
    if (purpose == Purpose::Reference) {
        // The calibration starts over: what was measured against the last
        // one goes from every view.
        Data.PimCalibrated = false;
        Data.PimValid = false;
        Withdraw();
    }
    return true;
}

void DTX_Engine::publishPim(const DTX_HalfSweep& sweep, Purpose purpose)
{
    AppLock lock(&GLOBAL_AppLock);
    const DTX_SweepParams& p = sweep.Params();
    Vector_FreqComplex& out = purpose == Purpose::Reference ? Data.PimReference : Data.PimRaw;
    out.NumberOfPoints = p.dtpSteps;
    for (int i = 0; i < sweep.PointsRead() && i < DIST_VectorCapacity; ++i)
        out.Points[i].Value = sweep.Pim.Points[i].Value;
    if (sweep.Result() != Outcome::Done)
        return;
    if (purpose == Purpose::Measure) {
        // A reference of another length cannot correct this sweep: no data.
        if (Data.ProcessPim(p) != 0)
            std::printf("DTX_Form::DTP_GetNewReadingAndProcess(): reference and sweep differ in length\n");
        else
            Data.PimValid = true;
    } else if (purpose == Purpose::Reference) {
        // Processed against itself; it is no measurement, so nothing is shown
        // or recorded until one has run.
        Data.PimReference.Copy(&Data.PimRaw);
        Data.ProcessPim(p);
        Data.PimCalibrated = true;
        calibrationChanged();
    }
}

bool DTX_Engine::StartFault(Generator* generator, Receiver* receiver, Purpose purpose, int standard,
                            Progress progress, Ended ended, Finished finished)
{
    if (!generator || !receiver)
        return false;
    AppLock lock(&GLOBAL_AppLock);
    if (runHeld())
        return false;
    const auto copy = std::make_shared<DTX_RunCopy>(copyNow(receiver));
    const DTX_SweepParams& p = copy->Params;
    auto sweep = std::make_shared<DTX_HalfSweep>(DTX_HalfSweep::Half::Fault, p, generator, receiver, p.dtfSamples);
    sweep->Cancelled = [this] { return cancel_.load(); };
    sweep->SamplesSent = [this, receiver](long count) { readsWithSamples(receiver, count); };
    const Halves replaces = purpose == Purpose::Measure ? replacedBy(false) : Halves{};
    sweep->PointRead = [this, replaces, progress = std::move(progress)](int i) {
        // A measurement's first reading replaces the last result.
        if (replaces.pim || replaces.fault)
            reading(replaces);
        if (progress)
            post([progress, i] { progress(i); });
    };
    cancel_ = false;
    const bool started = begin(
        MeasurementOrigin::Local, purpose == Purpose::Measure ? copy : nullptr,
        [this, sweep, purpose, standard] {
            if (sweep->Step(*this))
                return true;
            keep_ = [this, sweep, purpose, standard] { publishFault(*sweep, purpose, standard); };
            return endHalf(*sweep);
        },
        MeasurementOff{generator, sweep->OffSwitches(), true}, std::move(ended), std::move(finished));
    if (!started)
        return false;
    keep(p);
    calibrates_ = purpose == Purpose::Standard;
    return true;
}

void DTX_Engine::publishFault(const DTX_HalfSweep& sweep, Purpose purpose, int standard)
{
    if (sweep.Result() != Outcome::Done)
        return;
    AppLock lock(&GLOBAL_AppLock);
    const auto* in = reinterpret_cast<const float(*)[2]>(sweep.Fault.data());
    if (purpose == Purpose::Measure) {
        Data.ProcessFault(sweep.Params(), in);
        Data.FaultValid = true;
    } else if (purpose == Purpose::Standard) {
        Data.StoreStandard(standard, in, sweep.Params().dtfPoints);
    }
}

// ---- The remote sweep -----------------------------------------------------------------

int DTX_Engine::StartRemote(Generator* generator, Receiver* receiver)
{
    AppLock lock(&GLOBAL_AppLock);
    // A touch flow holds the slot between its runs (a calibration prompt), or
    // an SCPI step waits for its run's end: no remote sweep falls in between.
    if (InFlow() || Busy) {
        std::printf("DTX_Form::DTX_RMT_StartSweep(): a sweep is running\n");
        return -1;
    }
    auto run = std::make_shared<RemoteRun>();
    run->copy = std::make_shared<DTX_RunCopy>(copyNow(receiver));
    run->dtp = Settings.DTP_Active;
    run->dtf = Settings.DTF_Active;
    run->generator = generator;
    run->receiver = receiver;
    if (!begin(MeasurementOrigin::Remote, run->copy, [this, run] { return remoteStep(*run); },
               MeasurementOff{generator, 0, true}, {},
               [this, run](const RunOutcome& end) { remoteEnded(*run, end.OffConfirmed); })) {
        std::printf("DTX_Form::DTX_RMT_StartSweep(): a sweep is running\n");
        return -1;
    }
    // The sweep clears both halves' data as it is taken.
    RemoteStartClears(true, true);
    keep(run->copy->Params);
    calibrates_ = false;
    RMT_DTP_Point = 0;
    RMT_DTF_Point = 0;
    RMT_Status = 1;
    RMT_Abort = false;
    if (RemoteChanged)
        post(RemoteChanged);
    return 0;
}

bool DTX_Engine::remoteStep(RemoteRun& r)
{
    using Stage = RemoteRun::Stage;
    // The end of the sweep: status 0 is a sweep that went through (an
    // abort is reported here), any other the failure's.
    const auto finish = [this, &r](int status) {
        r.final = status == 0 ? 3 : status;
        if (status == 0 && RMT_Abort) {
            // Aborted: nothing of it is kept (a sweep that read nothing
            // leaves the last result).
            AppLock lock(&GLOBAL_AppLock);
            if (LastRunRead()) {
                Data.PimValid = false;
                Data.FaultValid = false;
            }
            r.final = 4;
        }
        r.ended = true;
        return false;
    };
    switch (r.stage) {
    case Stage::Pim: {
        std::printf("DTX_Form::DTX_RMT_TakeReading(): Starting\n");
        r.stage = Stage::Fault;
        if (!r.dtp)
            return true;
        {
            AppLock lock(&GLOBAL_AppLock);
            if (!Data.PimCalibrated)
                return finish(-1);
        }
        RMT_Status = 1;
        if (!r.generator || !r.receiver)
            return finish(-8);
        {
            AppLock lock(&GLOBAL_AppLock);
            r.receiver->VSWR_Alarm = false;
            RF_On = true;
        }
        r.sweep = std::make_unique<DTX_HalfSweep>(DTX_HalfSweep::Half::Pim, r.copy->Params, r.generator, r.receiver);
        r.sweep->Cancelled = [this] { return RMT_Abort.load(); };
        armPim(*r.sweep, &RMT_DTP_Point, {});
        // The sweep's first reading replaces the last result, both halves.
        r.sweep->PointRead = [this, counted = std::move(r.sweep->PointRead)](int i) {
            reading(Halves{true, true});
            counted(i);
        };
        // The tones the sweep switches on go off at the run's end.
        setOff(MeasurementOff{r.generator, r.sweep->OffSwitches(), true});
        // The opening requests, then the screen shows the transmitter on.
        if (r.sweep->Step(*this) && RemoteChanged)
            post(RemoteChanged);
        r.stage = Stage::PimSweep;
        return true;
    }
    case Stage::PimSweep: {
        if (r.sweep->Step(*this))
            return true;
        const DTX_HalfSweep& s = *r.sweep;
        const bool done = s.Result() == Outcome::Done;
        // The tones go off, confirmed, before the data counts and before
        // distance to fault sweeps; tried and not confirmed, the sweep ends
        // there and what it read is no result. That failure is not told
        // here: the run's end switches off again what may still be on, and
        // the box says so once, when that cannot be confirmed either.
        bool off = true;
        if (done) {
            off = switchOff(MeasurementOff{r.generator, s.OffSwitches(), false});
            setOff(MeasurementOff{r.generator, 0, true});
        }
        {
            AppLock lock(&GLOBAL_AppLock);
            Data.PimRaw.NumberOfPoints = r.copy->Params.dtpSteps;
            for (int i = 0; i < s.PointsRead() && i < DIST_VectorCapacity; ++i)
                Data.PimRaw.Points[i].Value = s.Pim.Points[i].Value;
            if (done) {
                RF_On = !off;
                if (!off)
                    return finish(-8);
                if (Data.ProcessPim(r.copy->Params) != 0)
                    return finish(-1);
                Data.PimValid = true;
            }
        }
        static const int kRefusalStatus[5] = {0, -3, -6, -7, -4};
        switch (s.Result()) {
        case Outcome::Done:
            if (RemoteChanged)
                post(RemoteChanged);
            r.stage = Stage::Fault;
            return true;
        case Outcome::Cancelled:
            return finish(4);
        case Outcome::Refused:
            return finish(kRefusalStatus[std::clamp(s.Refusal(), 1, 4)]);
        case Outcome::HighPim:
            return finish(-5);
        default:
            return finish(-8);
        }
    }
    case Stage::Fault: {
        if (!r.dtf)
            return finish(0);
        {
            AppLock lock(&GLOBAL_AppLock);
            if (!Data.FaultCalibrated)
                return finish(-2);
        }
        RMT_Status = 2;
        if (!r.generator || !r.receiver)
            return finish(-8);
        const DTX_SweepParams& p = r.copy->Params;
        r.sweep = std::make_unique<DTX_HalfSweep>(DTX_HalfSweep::Half::Fault, p, r.generator, r.receiver, p.dtfSamples);
        r.sweep->Cancelled = [this] { return RMT_Abort.load(); };
        r.sweep->SamplesSent = [this, rx = r.receiver](long count) { readsWithSamples(rx, count); };
        r.sweep->PointRead = [this](int i) {
            reading(Halves{true, true});
            RMT_DTF_Point = i;
        };
        r.stage = Stage::FaultSweep;
        return true;
    }
    case Stage::FaultSweep: {
        if (r.sweep->Step(*this))
            return true;
        setOff(MeasurementOff{r.generator, r.sweep->OffSwitches(), true});
        switch (r.sweep->Result()) {
        case Outcome::Done: {
            AppLock lock(&GLOBAL_AppLock);
            Data.ProcessFault(r.copy->Params, reinterpret_cast<const float(*)[2]>(r.sweep->Fault.data()));
            Data.FaultValid = true;
            return finish(0);
        }
        case Outcome::Cancelled:
            return finish(0);
        default:
            return finish(-8);
        }
    }
    }
    return false;
}

void DTX_Engine::remoteEnded(RemoteRun& r, bool offConfirmed)
{
    {
        // Its transmitter may still be on: the sweep failed, however it
        // ended (stopped or aborted too), and what it read is no result.
        // Stopped before its end: nothing of it is kept. A sweep that read
        // nothing leaves the last result (its status tells how it ended).
        AppLock lock(&GLOBAL_AppLock);
        if ((!offConfirmed || !r.ended) && LastRunRead()) {
            Data.PimValid = false;
            Data.FaultValid = false;
        }
        if (!offConfirmed)
            r.final = -8;
        else if (!r.ended)
            r.final = 4;
    }
    // The switch-off is done and the slot free: the screen shows the data
    // before a client can see the end, and the client's next start is taken.
    if (RemoteChanged)
        RemoteChanged();
    RMT_Status = r.final;
    std::printf("DTX_Form::DTX_RMT_TakeReading(): Exiting\n");
}

// ---- Settings and data -------------------------------------------------------------

DTX_Settings DTX_Engine::RecordSettings() const
{
    if (PimResult() || FaultResult())
        if (const std::shared_ptr<const DTX_RunCopy> copy = ResultCopy())
            return copy->Settings;
    return Settings;
}

double DTX_Engine::ShownPower() const
{
    if (PimResult())
        if (const std::shared_ptr<const DTX_RunCopy> copy = ResultCopy())
            return copy->Params.txPower;
    return Settings.DTP_TxPowerLevel;
}

double DTX_Engine::ShownPimLevel(double level, bool dBc, double power)
{
    const double y = std::isfinite(level) ? level : -140.0;
    if (!dBc)
        return std::clamp(y, -140.0, -60.0);
    const double rounded = DTOOL_RoundToFloat(power);
    return std::clamp(y - power, -140.0 - rounded, -60.0 - rounded);
}

bool DTX_Engine::Change(const std::function<void()>& change)
{
    AppLock lock(&GLOBAL_AppLock);
    if (Holding())
        return false;
    change();
    // A change of what shapes the result withdraws it.
    CheckSettings();
    return true;
}

void DTX_Engine::ComputeFaultTerms()
{
    AppLock lock(&GLOBAL_AppLock);
    Data.ComputeFaultTerms(Settings.DTF_NumberOfPoints);
    calibrationChanged();
}

int DTX_Engine::SetScpiParameter(int id, double value)
{
    std::printf("DTX_Form::SetSCPI_Parameter(): Parameter = %d, Value = %f\n", id, value);
    AppLock lock(&GLOBAL_AppLock);
    DTX_Settings& s = Settings;
    const bool feet = s.Distance_Units == DIST_Feet;
    const bool metres = s.Distance_Units == DIST_Meters;
    // The value in metres (or per 100 m) for the distance and loss ids.
    double stored = value;
    switch (id) {
    case 17: case 20: case 25:
        if (!feet && !metres)
            id = 0;  // neither stores anything
        else if (feet)
            stored = id == 20 ? value * DTOOL_FeetPerMetre : value * DTOOL_MetresPerFoot;
        break;
    case 19: case 27:
        stored = value * DTOOL_MetresPerFoot;
        break;
    case 22:
        stored = value * DTOOL_FeetPerMetre;
        break;
    default:
        break;
    }
    // A negative zero is stored as zero, and reads back so.
    if (stored == 0.0)
        stored = 0.0;
    // A run under way keeps the values it started with.
    if (id >= 16 && id <= 27 && Holding()) {
        std::printf("DTX_Form::SetSCPI_Parameter(): refused, a distance sweep is running\n");
        return -1;
    }
    bool ok = std::isfinite(stored);
    switch (id) {
    case 16: ok = ok && DTX_Settings::PowerAllowed(value); break;
    // The window keeps a width: its end lies beyond its start.
    case 17: case 18: case 19: ok = ok && DTX_Settings::DistanceAllowed(stored) && stored > s.Graph_StartDistance; break;
    case 25: case 26: case 27: ok = ok && DTX_Settings::DistanceAllowed(stored); break;
    // The loss in the unit the command names, within the set-up keypad's limits.
    case 20: case 21: case 22: ok = ok && value >= 0.0 && value <= 100.0; break;
    case 23: ok = ok && DTX_Settings::VelocityAllowed(value); break;
    default: break;
    }
    if (!ok) {
        std::printf("DTX_Form::SetSCPI_Parameter(): value refused\n");
        return -1;
    }
    switch (id) {
    case 16:
        if (value != s.DTP_TxPowerLevel)
            Data.PimValid = false;
        s.DTP_TxPowerLevel = value;
        break;
    case 17: case 18: case 19:
        s.Graph_EndDistance = stored;
        break;
    case 20: case 21: case 22:
        s.CableLossPer100Meters = stored;
        break;
    case 23:
        if (value != s.CableRelVolocity)
            Data.PimValid = false;
        s.CableRelVolocity = value;
        break;
    case 24:
        s.DisplayAntenna = value != 0.0;
        break;
    case 25: case 26: case 27:
        s.AntennaDistance = stored;
        break;
    default:
        break;
    }
    // A change of what shapes the result withdraws it.
    CheckSettings();
    return 0;
}

int DTX_Engine::GetScpiParameter(int id, double* value) const
{
    if (id == 103 || id == 204) {
        // Running until the run's slot is free, its switch-off included.
        *value = Busy || Holding() ? 1.0 : 0.0;
        return 0;
    }
    AppLock lock(&GLOBAL_AppLock);
    const DTX_Settings& s = Settings;
    const bool feet = s.Distance_Units == DIST_Feet;
    const bool current = feet || s.Distance_Units == DIST_Meters;
    const double toCurrent = feet ? DTOOL_FeetPerMetre : 1.0;
    switch (id) {
    case 16: *value = s.DTP_TxPowerLevel; break;
    case 17: if (current) *value = s.Graph_EndDistance * toCurrent; break;
    case 18: *value = s.Graph_EndDistance; break;
    case 19: *value = s.Graph_EndDistance * DTOOL_FeetPerMetre; break;
    case 20: if (current) *value = feet ? s.CableLossPer100Meters * DTOOL_MetresPerFoot : s.CableLossPer100Meters; break;
    case 21: *value = s.CableLossPer100Meters; break;
    case 22: *value = s.CableLossPer100Meters * DTOOL_MetresPerFoot; break;
    case 23: *value = s.CableRelVolocity; break;
    case 24: *value = s.DisplayAntenna ? 1.0 : 0.0; break;
    case 25: if (current) *value = s.AntennaDistance * toCurrent; break;
    case 26: *value = s.AntennaDistance; break;
    case 27: *value = s.AntennaDistance * DTOOL_FeetPerMetre; break;
    default: break;
    }
    return 0;
}

int DTX_Engine::GetScpiData(int id, double* values, int* count) const
{
    AppLock lock(&GLOBAL_AppLock);
    const DTX_Settings& s = Settings;
    *count = 0;
    const double toCurrent = s.Distance_Units == DIST_Meters ? 1.0 : DTOOL_FeetPerMetre;
    switch (id) {
    case 101: {
        if (!PimResult())
            return 0;
        // In dBc against the power the data was measured at.
        const PimTestPoint* tp = Gp_LastPIMTestPoint;
        const std::shared_ptr<const DTX_RunCopy> copy = ResultCopy();
        const double power = copy ? copy->Params.txPower : s.DTP_TxPowerLevel;
        const double shift = (tp && tp->Units == 0) ? DTOOL_RoundToFloat(power) : 0.0;
        const int n = std::min(Data.PimDistance.NumberOfPoints, 500);
        for (int i = 0; i < n; ++i)
            values[i] = std::clamp(finiteOr(Data.PimDistance.Points[i].Value, -140.0, -60.0), -140.0, -60.0) - shift;
        *count = n;
        return 0;
    }
    case 201: {
        if (!FaultResult())
            return 0;
        const int n = std::min(Data.FaultDistance.NumberOfPoints, 500);
        for (int i = 0; i < n; ++i)
            values[i] = finiteOr(Data.FaultDistance.Points[i].Value, -40.25, 0.0);
        *count = n;
        return 0;
    }
    case 102:
    case 202: {
        // The held data's own window: its points span it, the first at its
        // start, the last at its end, as its run copied it (the settings' window
        // of now is the same while the data is held). No data held (the
        // transmitter that may still be on included): the window of now and
        // no points, as before any sweep.
        const bool held = id == 102 ? PimResult() : FaultResult();
        const std::shared_ptr<const DTX_RunCopy> copy = held ? ResultCopy() : nullptr;
        values[0] = (copy ? copy->Params.startDistance : s.Graph_StartDistance) * toCurrent;
        values[1] = (copy ? copy->Params.endDistance : s.Graph_EndDistance) * toCurrent;
        values[2] = !held ? 0 : id == 102 ? Data.PimDistance.NumberOfPoints : Data.FaultDistance.NumberOfPoints;
        *count = 3;
        return 0;
    }
    default:
        return 0;
    }
}

int DTX_Engine::GetJsonParameter(int id, double* value) const
{
    switch (id) {
    case 1: *value = RMT_Status; return 0;
    case 19: *value = RMT_DTP_Point; return 0;
    case 20: *value = RMT_DTF_Point; return 0;
    default: break;
    }
    AppLock lock(&GLOBAL_AppLock);
    const DTX_Settings& s = Settings;
    switch (id) {
    case 2: *value = Data.PimCalibrated ? 1 : 0; break;
    case 3: *value = Data.FaultCalibrated ? 1 : 0; break;
    case 4: *value = s.DTP_Active ? 1 : 0; break;
    case 5: *value = s.DTF_Active ? 1 : 0; break;
    case 6: *value = s.DTP_TxPowerLevel; break;
    case 7: *value = s.Graph_StartDistance; break;
    case 8: *value = s.Graph_EndDistance; break;
    case 9: *value = s.DisplayAntenna ? 1 : 0; break;
    case 10: *value = s.AntennaDistance; break;
    case 11: *value = s.DTP_PIM; break;
    case 15: *value = PimResult() ? 1 : 0; break;
    case 16: *value = FaultResult() ? 1 : 0; break;
    case 17: *value = s.DTP_NumberOfSteps; break;
    case 18: *value = s.DTF_NumberOfPoints; break;
    default: break;
    }
    return 0;
}

int DTX_Engine::WriteGraphDocument(std::string* reply) const
{
    std::printf("DTX_Form::DTX_RMT_GetGraph(): Entring\n");
    GraphData_X_3Y data;
    data.Name = "DTX";
    data.NumberOfYs = 2;
    std::string text;
    {
        AppLock lock(&GLOBAL_AppLock);
        const Vector_Distance& pim = Data.PimDistance;
        const Vector_Distance& fault = Data.FaultDistance;
        const bool pimResult = PimResult(), faultResult = FaultResult();
        const int n = std::max(pim.NumberOfPoints, fault.NumberOfPoints);
        std::printf("DTX_Form::DTX_GetGraph(): NOP = %d\n", n);
        for (int i = 0; i < n; ++i) {
            double x = 0.0, y1 = 0.0, y2 = 0.0;
            if (faultResult)
                x = fault.Points[i].GetDistance(DIST_Meters);
            else if (pimResult)
                x = pim.Points[i].GetDistance(DIST_Meters);
            if (pimResult)
                y1 = finiteOr(pim.Points[i].Value, -140.0, -60.0);
            if (faultResult)
                y2 = -finiteOr(fault.Points[i].Value, -40.25, 0.0);
            data.AppendDataPoint2(x, y1, y2);
        }
    }
    data.ToJson(&text);
    const std::string path = "/pim/reports/temp/DTXGraph.txt";
    std::ofstream file(platform::devicePath(path), std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file)
        std::printf("DTX_Form::DTX_RMT_GetGraph(): could not write %s\n", path.c_str());
    *reply = "OK";
    std::printf("DTX_Form::DTX_RMT_GetGraph(): Exiting\n");
    return 0;
}

int DTX_Engine::GetJsonSettings(std::string* reply) const
{
    MeasurementSetup setup;
    {
        AppLock lock(&GLOBAL_AppLock);
        const DTX_Settings& s = Settings;
        setup.DTX_StartDist = s.Graph_StartDistance;
        setup.DTX_EndDist = s.Graph_EndDistance;
        setup.DTX_AntActive = s.DisplayAntenna;
        setup.DTX_AntDist = s.AntennaDistance;
        setup.DTP_Active = s.DTP_Active;
        setup.DTP_Calibrated = Data.PimCalibrated;
        setup.DTP_HaveValidData = PimResult();
        setup.DTP_TxPowerLevel = s.DTP_TxPowerLevel;
        setup.DTP_IM = s.DTP_PIM;
        setup.DTF_Active = s.DTF_Active;
        setup.DTF_Calibrated = Data.FaultCalibrated;
        setup.DTF_HaveValidData = FaultResult();
        setup.DTP_PIMUnits = s.PIM_Units == 0 ? 2 : s.PIM_Units == 1 ? 1 : 0;
        setup.DTF_RLossUnits = s.VSWR_Units == 0 ? 4 : s.VSWR_Units == 1 ? 3 : 0;
        setup.DTX_DistUnits = s.Distance_Units == 1 ? 6 : s.Distance_Units == 2 ? 7 : 0;
    }
    DJsonEncoder encoder;
    encoder.Clear();
    setup.DTX_ToJSON(&encoder);
    *reply = encoder.GetJSON();
    std::printf("DTX_Form::DTX_RMT_GetSetting(): Respons = %s\n", reply->c_str());
    return 0;
}

namespace {

enum class Kind { Real, Integer, Boolean };

struct Member {
    const char* name;
    Kind kind;
};

// Every DTX member a client may send, with the JSON type it must have.
const Member kMembers[] = {
    {"DTX_StartDist", Kind::Real},   {"DTX_EndDist", Kind::Real},          {"DTX_AntActive", Kind::Boolean},
    {"DTX_AntDist", Kind::Real},     {"DTP_Active", Kind::Boolean},        {"DTP_Calibrated", Kind::Boolean},
    {"DTP_HaveValidData", Kind::Boolean}, {"DTP_TxPowerLevel", Kind::Real}, {"DTP_IM", Kind::Integer},
    {"DTF_Active", Kind::Boolean},   {"DTF_Calibrated", Kind::Boolean},    {"DTF_HaveValidData", Kind::Boolean},
    {"DTP_PIMUnits", Kind::Integer}, {"DTF_RLossUnits", Kind::Integer},    {"DTX_DistUnits", Kind::Integer},
};

bool typeFits(const json_t* value, Kind kind)
{
    switch (kind) {
    case Kind::Real: return json_is_number(value);
    case Kind::Integer: return json_is_integer(value);
    case Kind::Boolean: return json_is_boolean(value);
    }
    return false;
}

}  // namespace

int DTX_Engine::SetJsonSettings(const json_t* settings, std::string* reply)
{
    reply->clear();
    if (!settings || !json_is_object(settings))
        return -1;
    for (const Member& m : kMembers) {
        const json_t* v = json_object_get(settings, m.name);
        if (v && !typeFits(v, m.kind)) {
            std::printf("DTX_Form::DTX_RMT_SetSetting(): %s refused (type)\n", m.name);
            return -1;
        }
    }
    AppLock lock(&GLOBAL_AppLock);
    if (Holding()) {
        std::printf("DTX_Form::DTX_RMT_SetSetting(): refused, a distance sweep is running\n");
        return -1;
    }
    DTX_Settings& s = Settings;
    MeasurementSetup setup;
    setup.DTX_StartDist = s.Graph_StartDistance;
    setup.DTX_EndDist = s.Graph_EndDistance;
    setup.DTX_AntActive = s.DisplayAntenna;
    setup.DTX_AntDist = s.AntennaDistance;
    setup.DTP_Active = s.DTP_Active;
    setup.DTP_TxPowerLevel = s.DTP_TxPowerLevel;
    setup.DTP_IM = s.DTP_PIM;
    setup.DTF_Active = s.DTF_Active;
    setup.DTP_PIMUnits = s.PIM_Units == 1 ? 1 : 2;
    setup.DTF_RLossUnits = s.VSWR_Units == 1 ? 3 : 4;
    setup.DTX_DistUnits = s.Distance_Units == 2 ? 7 : 6;
    setup.DTX_FromJSON(settings);
    const struct {
        const char* name;
        bool ok;
    } checks[] = {
        {"DTX_StartDist", DTX_Settings::DistanceAllowed(setup.DTX_StartDist)},
        {"DTX_EndDist", DTX_Settings::DistanceAllowed(setup.DTX_EndDist) && setup.DTX_EndDist > setup.DTX_StartDist},
        {"DTX_AntDist", DTX_Settings::DistanceAllowed(setup.DTX_AntDist)},
        {"DTP_TxPowerLevel", DTX_Settings::PowerAllowed(setup.DTP_TxPowerLevel)},
        {"DTP_IM", DTX_Settings::IMOrderAllowed(setup.DTP_IM)},
    };
    for (const auto& c : checks) {
        if (!c.ok) {
            std::printf("DTX_Form::DTX_RMT_SetSetting(): %s refused\n", c.name);
            return -1;
        }
    }
    // The calibrated and valid-data members are not taken: a client cannot
    // mark a half calibrated that holds no calibration.
    s.Graph_StartDistance = setup.DTX_StartDist;
    s.Graph_EndDistance = setup.DTX_EndDist;
    s.DisplayAntenna = setup.DTX_AntActive;
    s.AntennaDistance = setup.DTX_AntDist;
    s.DTP_Active = setup.DTP_Active;
    s.DTP_TxPowerLevel = setup.DTP_TxPowerLevel;
    s.DTP_PIM = setup.DTP_IM;
    s.DTF_Active = setup.DTF_Active;
    s.Distance_Units = setup.DTX_DistUnits == 7 ? 2 : 1;
    s.PIM_Units = setup.DTP_PIMUnits == 1 ? 1 : 0;
    s.VSWR_Units = setup.DTF_RLossUnits == 3 ? 1 : 0;
    // A change of what shapes the result withdraws it.
    CheckSettings();
    return 0;
}

namespace {

// A peak of a half's data as the graph draws it: its level and where, in
// the units of the graph. A half without valid data draws nothing: 0 at 0.
struct Peak {
    double level = 0.0;
    double at = 0.0;
};

// The highest (or lowest) point of a half's data, each value as the graph
// shows it. On ties the first point wins; a value that is not a number is
// passed over, unless it is the first.
template <typename Shown>
Peak peakOf(bool valid, const Vector_Distance& v, int units, bool highest, Shown shown)
{
    Peak peak;
    if (!valid)
        return peak;
    for (int i = 0; i < std::min(v.NumberOfPoints, DIST_VectorCapacity); ++i) {
        const double y = shown(v.Points[i].Value);
        if (i == 0 || (highest ? y > peak.level : y < peak.level))
            peak = {y, v.Points[i].GetDistance(units)};
    }
    return peak;
}

}  // namespace

int DTX_Engine::AddRecord(const std::string& label, const std::string& comment, const std::string& graphFile,
                          double lossAxisBottom, double lossAxisTop) const
{
    const auto copyText = [](char* dest, size_t size, const std::string& text) {
        std::snprintf(dest, size, "%s", text.c_str());
    };
    const DTX_Settings& now = Settings;
    const DTX_Settings& s = RecordSettings();
    const bool pimResult = PimResult(), faultResult = FaultResult();
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    _DTX_ rec{};
    copyText(rec.TestPoint, sizeof rec.TestPoint, label);
    copyText(rec.Comment, sizeof rec.Comment, comment);
    copyText(rec.GraphFileName, sizeof rec.GraphFileName, graphFile);
    rec.DTP_Active = now.DTP_Active && pimResult ? 1 : 0;
    rec.DTF_Active = now.DTF_Active && faultResult ? 1 : 0;
    rec.ANT_Active = s.DisplayAntenna ? 1 : 0;
    rec.MaxIMPass = tp ? tp->PassIMLevel : 0.0;
    rec.MaxIMMarg = tp ? tp->MargIMLevel : 0.0;
    rec.MaxRLossPass = 0.0;
    rec.MaxRLossMarg = 0.0;
    rec.ANT_Location = s.AntennaDistance;
    rec.CablePropVol = s.CableRelVolocity * 100.0;
    rec.CableLoss = s.CableLossPer100Meters;
    copyText(rec.CableName, sizeof rec.CableName, s.CablePartNumber);
    rec.PowerLevel = s.DTP_TxPowerLevel;
    rec.IM = s.DTP_PIM;
    // The peaks as the graph shows them, then the PIM level in dBm and the
    // places in metres.
    const bool dBc = tp && tp->Units == 0;
    const double power = ShownPower();
    const Peak pim = peakOf(pimResult, Data.PimDistance, now.Distance_Units, true,
                            [dBc, power](double level) { return ShownPimLevel(level, dBc, power); });
    // The return loss in positive dB, the data held to the return-loss axis
    // first (a quarter dB below its bottom).
    const double lowest = -(lossAxisBottom + 0.25), highest = -lossAxisTop;
    const Peak loss = peakOf(faultResult, Data.FaultDistance, now.Distance_Units, false,
                             [lowest, highest](double value) {
                                 return -(value < lowest ? lowest : value > highest ? highest : value);
                             });
    rec.PIM_Max = pim.level + (dBc ? s.DTP_TxPowerLevel : 0.0);
    rec.PIM_MaxLocation = pim.at;
    rec.RLoss_Max = loss.level;
    rec.RLoss_MaxLocation = loss.at;
    if (now.Distance_Units != DIST_Meters) {
        rec.PIM_MaxLocation *= DTOOL_MetresPerFoot;
        rec.RLoss_MaxLocation *= DTOOL_MetresPerFoot;
    }
    // A record without distance-to-PIM data is not judged.
    if (rec.DTP_Active == 0) {
        rec.PassFail = 0;
    } else {
        rec.PassFail = 1;
        if (tp && rec.PIM_Max > tp->PassIMLevel)
            rec.PassFail = 2;
        if (tp && rec.PIM_Max > tp->PassIMLevel && rec.PIM_Max > tp->MargIMLevel)
            rec.PassFail = 3;
    }
    const int rc = SQLREP_Add_DTX(&rec);
    if (rc != 0) {
        std::printf("DTX_Form::RecoredReading(): Could not record into the report (%d).\n", rc);
        return -1;
    }
    return 0;
}
