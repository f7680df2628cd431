#include "measure/distance/DistanceEngine.h"

#include "foundation/Client.h"
#include "foundation/DMath.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"
#include "instrument/HardwareFault.h"
#include "measure/distance/FreqToTime_V3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

constexpr double kC = 299792458.0;

}  // namespace

// ---- The boxes of a sweep's refusals and ends ---------------------------------------------

const REFL_Box REFL_TooHotBox{"PAs Too Hot", "Unit is too hot !!! Tx shut down.\nPlease wait for unit to cool down!!"};
const REFL_Box REFL_HardwareErrorBox{HWFAULT_Caption, "No answer from the hardware server.\nMeasurement Aborted!"};
const REFL_Box REFL_NoPlanBox{"Need Calibration", "No sweep plan for this model."};
const REFL_Box REFL_BusyBox{"Busy", "A remote sweep is running."};
const REFL_Box REFL_OffUnconfirmedCalBox{HWFAULT_Caption, "The switch-off was not confirmed.\nCalibration stopped."};
const REFL_Box REFL_OffUnconfirmedBox{HWFAULT_Caption, "The switch-off was not confirmed.\nMeasurement stopped."};
const REFL_Box REFL_HighPimBox{"HIGH PIM DETECTED!",
                               "HIGH PIM DETECTED!  Measurement Aborted!\nTry lowering TX Power to measure distance to PIM."};

// ---- Processing --------------------------------------------------------------------

double DTX_TimeOfDistance(double d, const DTX_SweepParams& p)
{
    const double A = p.antennaDistance, Vp = p.velocity;
    if (!p.antenna || d <= A)
        return 2.0 * d / (Vp * kC);
    return 2.0 * (A / (Vp * kC) + (d - A) / kC);
}

void DTX_SetWindow(DTX_SweepParams* p, double startMetres, double endMetres)
{
    p->startDistance = startMetres;
    p->endDistance = endMetres;
    p->startTime = DTX_TimeOfDistance(startMetres, *p);
    p->endTime = DTX_TimeOfDistance(endMetres, *p);
}

int DTX_CorrectPim(const Vector_FreqComplex& raw, const Vector_FreqComplex& ref, Vector_FreqComplex* out)
{
    if (raw.NumberOfPoints != ref.NumberOfPoints)
        return -1;
    const int n = std::clamp(raw.NumberOfPoints, 0, DIST_VectorCapacity);
    out->NumberOfPoints = n;
    for (int i = 0; i < n; ++i) {
        const std::complex<double> r = raw.Points[i].Value;
        out->Points[i].Value = {r.real(), r.imag() - ref.Points[i].Value.imag()};
    }
    return 0;
}

void DTX_CorrectFault(const S11_3TermCalTrace& cal, const float (*in)[2], int points, Vector_FreqComplex* out)
{
    const int n = std::clamp(points, 0, std::min(DIST_VectorCapacity, VNA_CalTracePoints));
    out->NumberOfPoints = n;
    for (int i = 0; i < n; ++i) {
        std::complex<double> corrected;
        cal.Points[i].CorrectS11_3Term(VNA_MagRad_To_Complex(in[i][0], in[i][1]), &corrected);
        double mag = 0.0, rad = 0.0;
        VNA_Complex_To_MagRad(corrected, &mag, &rad);
        out->Points[i].Value = {mag, rad};
    }
}

void DTX_Transform(const Vector_FreqComplex& in, int points, double stepMHz, const DTX_SweepParams& p, Vector_Time* out)
{
    points = std::clamp(points, 0, DIST_VectorCapacity);
    const int timePoints = p.timePoints;
    std::vector<float> freq(size_t(std::max(points, 1)) * 2, 0.0f);
    std::vector<float> time(size_t(std::max(timePoints, 1)) * 2, 0.0f);
    for (int i = 0; i < points; ++i) {
        freq[size_t(i) * 2] = float(in.Points[i].Value.real());
        freq[size_t(i) * 2 + 1] = float(in.Points[i].Value.imag());
    }
    _F2T_FreqToTimeConfig_ config{};
    config.NumberOfFreqPoints = points;
    config.FreqStep = stepMHz * 1000000.0;
    config.Window = F2T_WindowTriangle;
    config.NumberOfTimePoints = timePoints;
    config.StartTime = p.startTime;
    config.EndTime = p.endTime;
    config.FreqPoints = reinterpret_cast<float(*)[2]>(freq.data());
    config.TimePoints = reinterpret_cast<float(*)[2]>(time.data());
    if (F2T_DoConversion(&config) != 0) {
        out->NumberOfPoints = 0;
        return;
    }
    out->NumberOfPoints = std::clamp(timePoints, 0, DIST_VectorCapacity);
    for (int i = 0; i < out->NumberOfPoints; ++i) {
        out->Points[i].Time = time[size_t(i) * 2];
        out->Points[i].Value = time[size_t(i) * 2 + 1];
    }
}

void DTX_TimeToDistance(const Vector_Time& in, const DTX_SweepParams& p, Vector_Distance* out)
{
    const double Vp = p.velocity, A = p.antennaDistance;
    out->NumberOfPoints = std::clamp(in.NumberOfPoints, 0, DIST_VectorCapacity);
    for (int i = 0; i < out->NumberOfPoints; ++i) {
        Point_Distance& d = out->Points[i];
        d.Value = in.Points[i].Value;
        d.DistUnits = DIST_Meters;
        double x = in.Points[i].Time * kC * Vp * 0.5;
        if (p.antenna && x > A)
            x = A + (x - A) / Vp;
        d.Distance = x;
    }
}

void DTX_CorrectForCableLoss(Vector_Distance* dist, const DTX_SweepParams& p)
{
    for (int i = 0; i < dist->NumberOfPoints; ++i) {
        Point_Distance& pt = dist->Points[i];
        double d = pt.Distance;
        if (p.antenna && d > p.antennaDistance)
            d = p.antennaDistance;
        pt.Value += 2.0 * d * p.lossPer100m / 100.0;
        if (pt.Value > 0.0)
            pt.Value = 0.0;
    }
    // A value that is not a number becomes the bottom of the scale; the
    // others stay as measured (the graph holds what it draws to its range).
    for (int i = 0; i < dist->NumberOfPoints; ++i) {
        double& v = dist->Points[i].Value;
        if (std::isnan(v))
            v = -40.25;
    }
}

// ---- The data of both halves -------------------------------------------------------

int DTX_Data::ProcessPim(const DTX_SweepParams& p)
{
    const int corrected = DTX_CorrectPim(PimRaw, PimReference, &PimCorrected);
    DTX_Transform(PimCorrected, std::min(p.dtpSteps, PimCorrected.NumberOfPoints), p.dtpFreqStep, p, &PimTime);
    DTX_TimeToDistance(PimTime, p, &PimDistance);
    return corrected;
}

void DTX_Data::ProcessFault(const DTX_SweepParams& p, const float (*in)[2])
{
    DTX_CorrectFault(FaultCal, in, p.dtfPoints, &FaultCorrected);
    DTX_Transform(FaultCorrected, p.dtfPoints, p.dtfFreqStep, p, &FaultTime);
    DTX_TimeToDistance(FaultTime, p, &FaultDistance);
    DTX_CorrectForCableLoss(&FaultDistance, p);
}

void DTX_Data::StoreStandard(int which, const float (*in)[2], int points)
{
    for (int i = 0; i < points && i < VNA_CalTracePoints; ++i) {
        const std::complex<double> v = VNA_MagRad_To_Complex(in[i][0], in[i][1]);
        S11_3TermCalPoint& c = FaultCal.Points[i];
        (which == 0 ? c.S11l : which == 1 ? c.S11o : c.S11s) = v;
    }
}

void DTX_Data::ComputeFaultTerms(int points)
{
    for (int i = 0; i < points && i < VNA_CalTracePoints; ++i) {
        FaultCal.Points[i].Calculate3TermCorrectionFactors();
        FaultCal.Points[i].Print();
    }
}

// ---- One half's sweep --------------------------------------------------------------

DTX_HalfSweep::DTX_HalfSweep(Half half, const DTX_SweepParams& params, Generator* generator, Receiver* receiver,
                             int samples)
    : half_(half), params_(params), generator_(generator), receiver_(receiver), samples_(samples)
{
    if (half_ == Half::Fault)
        Fault.assign(size_t(std::max(params_.dtfPoints, 1)) * 2, 0.0f);
}

int DTX_HalfSweep::Points() const
{
    return half_ == Half::Pim ? params_.dtpSteps + 1 : params_.dtfPoints;
}

unsigned DTX_HalfSweep::OffSwitches() const
{
    if (!generator_ || !receiver_)
        return 0;
    return half_ == Half::Pim || outcome_ == Outcome::ReadFailed ? unsigned(GEN_Tones) : 0u;
}

bool DTX_HalfSweep::stopped(const MeasurementEngineCore& run) const
{
    return run.StopGiven() || (Cancelled && Cancelled());
}

bool DTX_HalfSweep::end(Outcome outcome)
{
    outcome_ = outcome;
    return false;
}

bool DTX_HalfSweep::open(MeasurementEngineCore& run)
{
    opened_ = true;
    if (!generator_ || !receiver_)
        return end(Outcome::ReadFailed);
    std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
    if (Opening) {
        Opening();
        if (half_ == Half::Pim)
            Pim.NumberOfPoints = params_.dtpSteps;
    } else if (half_ == Half::Pim) {
        // A stop or cancel before a set-up request ends the sweep there as
        // cancelled, and the run's end switches off at once.
        if (MEAS_SendSetUp([&] { return stopped(run); },
                           [this] { generator_->SetTxLevel(1, params_.txPower); },
                           [this] { generator_->SetTxLevel(2, params_.txPower); },
                           [this] { generator_->SetFreq(params_.dtpFixedTone, params_.dtpFixedToneFreq); }) !=
            SetUpEnd::Sent)
            return end(Outcome::Cancelled);
        // A cancel or stop given before the first point (while the run
        // switched off what may be on first, or since, or between the two
        // tones' switch-on) is final: nothing more goes on. Tones the server
        // did not switch on excite nothing: the sweep fails as on a failed
        // reading, and nothing after the refusal goes on. Either way the
        // run's end switches both off.
        const int on = run.SwitchOn(generator_, {GEN_Tone1, GEN_Tone2}, Cancelled);
        if (on == MEAS_SwitchOnStopped)
            return end(Outcome::Cancelled);
        if (on != 0)
            return end(Outcome::ReadFailed);
        Pim.NumberOfPoints = params_.dtpSteps;
    } else {
        // An off the server did not take leaves the tones as they were, on
        // perhaps: the sweep fails before it reads, and its end switches both
        // off and reads them back.
        if (generator_->TurnOff() != 0) {
            MEAS_MarkMayBeOn(GEN_Tones);
            return end(Outcome::ReadFailed);
        }
        if (MEAS_SendSetUp([&] { return stopped(run); },
                           [this] { generator_->SetTxLevel(params_.dtfTone, params_.dtfTxPower); },
                           [this] { receiver_->SetNumberOfSamples(samples_); }) != SetUpEnd::Sent)
            return end(Outcome::Cancelled);
    }
    return true;
}

bool DTX_HalfSweep::pimPoint(int i)
{
    const bool cancelled = Cancelled && !CancelAfterCheck && Cancelled();
    if (cancelled)
        return end(Outcome::Cancelled);
    if (TransmitCheck) {
        refusal_ = TransmitCheck();
        if (refusal_ != 0)
            return end(Outcome::Refused);
    }
    if (Cancelled && CancelAfterCheck && Cancelled())
        return end(Outcome::Cancelled);
    double mag = 0.0, rad = 0.0;
    {
        std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
        double rx = 0.0, tx = 0.0;
        if (params_.txRxRule)
            params_.txRxRule(i, &rx, &tx, params_.dtpStartFreq, params_.dtpFreqStep, params_.dtpFixedToneFreq);
        bool tuned = true;
        if (params_.dtpStopOnTuneFailure) {
            tuned = generator_->SetFreq(params_.dtpSteppedTone, tx) == 0 && receiver_->SetFrequency(rx) == 0;
        } else {
            generator_->SetFreq(params_.dtpSteppedTone, tx);
            receiver_->SetFrequency(rx);
        }
        if (!tuned || receiver_->GetRSSI_Mag_Rad(&mag, &rad) != 0)
            return end(Outcome::ReadFailed);
    }
    if (params_.dtpRequireFinite && (!std::isfinite(mag) || !std::isfinite(rad)))
        return end(Outcome::ReadFailed);
    const double dBm = DMATH_Mag2dB(mag);
    std::printf("Reading point %d, Reading dB = %f (Mag = %f) ang = %f Rad\n", i, dBm, mag, rad);
    if (dBm > params_.dtpHighPimLimit)
        return end(Outcome::HighPim);
    if (i < DIST_VectorCapacity)
        Pim.Points[i].Value = {mag, -rad};
    next_ = i + 1;
    if (PointRead)
        PointRead(i);
    return true;
}

bool DTX_HalfSweep::faultPoint(int i)
{
    if (Cancelled && Cancelled())
        return end(Outcome::Cancelled);
    // Each frequency is the last one plus the step, as the plan has always
    // been walked.
    const double f = i == 0 ? params_.dtfStartFreq : freq_ + params_.dtfFreqStep;
    freq_ = f;
    double mag = 0.0, rad = 0.0;
    {
        std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
        if (generator_->SetFreq(params_.dtfTone, f) != 0 || receiver_->SetFrequency(f) != 0 ||
            receiver_->GetS11_Mag_Rad(&mag, &rad) != 0)
            return end(Outcome::ReadFailed);
    }
    Fault[size_t(i) * 2] = float(mag);
    Fault[size_t(i) * 2 + 1] = float(params_.invertPhase ? -rad : rad);
    std::printf("RLossVsDistance_Form::GetFreqReadingsMagRad(..)[826] Point: %d,  Freq = %f, dB = %f, RAD = %.1f\n", i,
                f, DMATH_Mag2dB(mag), rad);
    next_ = i + 1;
    if (PointRead)
        PointRead(i);
    return true;
}

bool DTX_HalfSweep::Step(MeasurementEngineCore& run)
{
    if (outcome_ != Outcome::Running)
        return false;
    if (!opened_) {
        // Nothing of the opening goes out after a stop or a cancel.
        if (stopped(run)) {
            opened_ = true;
            return end(Outcome::Cancelled);
        }
        // Distance to PIM reads with the settings' sample count: one that
        // could not be given back to the receiver is sent before the
        // opening, or the sweep fails as at a failed reading.
        if (half_ == Half::Pim && receiver_ && receiver_->RestoreSettingsSamples() != 0) {
            opened_ = true;
            return end(Outcome::ReadFailed);
        }
        const bool opened = open(run);
        // The half's own opening of distance to fault sent the sample count.
        if (opened && half_ == Half::Fault && !Opening && SamplesSent)
            SamplesSent(samples_);
        return opened;
    }
    if (next_ >= Points())
        return end(Outcome::Done);
    return half_ == Half::Pim ? pimPoint(next_) : faultPoint(next_);
}

// ---- Flows ------------------------------------------------------------------------------

bool DIST_RunFlow(MeasurementEngineCore& engine, std::vector<MeasurementEngineCore::FlowStep> steps,
                  std::function<void(int, bool)> done)
{
    using Next = MeasurementEngineCore::Next;
    // How many of the flow's steps are handing it on at this moment: an end
    // that comes meanwhile is a step's; any other is EndFlow's.
    auto handing = std::make_shared<int>(0);
    for (MeasurementEngineCore::FlowStep& step : steps)
        step = [step = std::move(step), handing](Next next) {
            step([next, handing](int code) {
                ++*handing;
                next(code);
                --*handing;
            });
        };
    return engine.RunFlow(std::move(steps), [handing, done = std::move(done)](int code) {
        if (done)
            done(code, *handing > 0);
    });
}

// ---- One half's run ------------------------------------------------------------------

DTX_HalfRun::DTX_HalfRun(StepRunner::Delivery delivery)
    : MeasurementEngine(DTX_HalfSweep::Outcome::Running, MeasurementKind::None, nullptr, delivery)
{
}

DTX_HalfRun::~DTX_HalfRun()
{
    Stop();
    // The steps use the sweep: the run ends, switch-off and all, first.
    runner_.Wait();
}

bool DTX_HalfRun::Start(DTX_HalfSweep* sweep)
{
    if (!sweep)
        return false;
    return start([this, sweep] { sweep_ = sweep; }, MeasurementOff{sweep->Device(), sweep->OffSwitches(), true});
}

bool DTX_HalfRun::step()
{
    if (sweep_->Step(*this))
        return true;
    setOff(MeasurementOff{sweep_->Device(), sweep_->OffSwitches(), true});
    return end(sweep_->Result());
}
