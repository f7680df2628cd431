#include "measure/distance/ReflectionSweep.h"

#include "core/Global.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "foundation/StepRunner.h"
#include "instrument/HardwareFault.h"
#include "measure/distance/DistanceEngine.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <cstdio>

bool REFL_WaitInLoop(const std::function<bool(std::function<void()> ended)>& start)
{
    bool done = false;
    QEventLoop loop;
    if (!start([&done, &loop] {
            done = true;
            loop.quit();
        }))
        return false;
    if (!done)
        loop.exec();
    return true;
}

void REFL_RunInLoop(DTX_HalfSweep& sweep, int points, MessageWithCancelButton_Form* box,
                    const std::function<void(int)>& beforePoint)
{
    std::atomic<bool> cancel{false};
    sweep.Cancelled = [&cancel] { return cancel.load(); };
    sweep.FailedOff = [](Generator* generator) {
        HWFAULT_OffJob off =
            HWFAULT_ConfirmedOff([generator] { return HWFAULT_TonesOff(generator); }, REFL_ShowMayBeOn);
        HardwareQueue::Instance().Post(std::move(off.run), QCoreApplication::instance(), std::move(off.done));
    };
    StepRunner runner;
    sweep.PointRead = [&runner, &beforePoint, points](int i) {
        if (beforePoint && i + 1 < points)
            runner.Post([&beforePoint, i] { beforePoint(i + 1); });
    };
    QTimer poll;
    if (box) {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&cancel, box] {
            if (box->Cancelled)
                cancel = true;
        });
        poll.start();
    }
    if (beforePoint && points > 0)
        beforePoint(0);
    REFL_WaitInLoop([&](std::function<void()> ended) {
        return runner.Start([&sweep] { return sweep.Step(); }, std::move(ended));
    });
    runner.Wait();
}

int REFL_RunSweep(const REFL_SweepPlan& plan, float (*out)[2], double* freqs, MessageWithCancelButton_Form* box,
                  const std::function<void(int)>& eachPoint)
{
    DTX_SweepParams params;
    params.dtfTone = plan.tone;
    params.dtfStartFreq = plan.startMHz;
    params.dtfFreqStep = plan.stepMHz;
    params.dtfPoints = plan.points;
    params.invertPhase = plan.negatePhase;
    DTX_HalfSweep sweep(DTX_HalfSweep::Half::Fault, params, Gp_Generator, Gp_Receiver, int(plan.samples));
    sweep.Opening = plan.opening;
    REFL_RunInLoop(sweep, plan.points, box, [box, &plan, &eachPoint](int k) {
        if (box) {
            box->SetMessage("Taking Data: Point " + QString::number(k + 1) + " of " + QString::number(plan.points));
            box->SetProgressState(k + 1);
        }
        if (eachPoint)
            eachPoint(k + 1);
    });
    // Point k was tuned to the last point's frequency plus the step.
    double f = plan.startMHz;
    for (int k = 0; k < sweep.PointsRead(); ++k) {
        out[k][0] = sweep.Fault[size_t(k) * 2];
        out[k][1] = sweep.Fault[size_t(k) * 2 + 1];
        if (freqs)
            freqs[k] = f;
        f += plan.stepMHz;
    }
    if (box)
        box->hide();
    switch (sweep.Result()) {
    case DTX_HalfSweep::Outcome::Done:
        return 0;
    case DTX_HalfSweep::Outcome::Cancelled:
        return REFL_Cancelled;
    default:
        printf("REFL_RunSweep(): point %d failed, sweep aborted\n", sweep.PointsRead() + 1);
        REFL_ShowHardwareError();
        return REFL_HardwareFailed;
    }
}

MessageWithCancelButton_Form* REFL_NewProgressBox(QWidget* parent, const QString& message, int points)
{
    auto* box = new MessageWithCancelButton_Form(parent, "Sweep Progress", true);
    box->SetExitOnCancel(false);
    box->SetMessage(message);
    box->SetPrograssMax(points);
    box->SetProgressState(0);
    return box;
}

bool REFL_CheckPlan(bool usable)
{
    if (!usable)
        MSGBOX_Show(MsgBox::Warning, "Need Calibration", "No sweep plan for this model.");
    return usable;
}

namespace {

void showBusy()
{
    MSGBOX_Show(MsgBox::Warning, "Busy", "A remote sweep is running.");
}

}  // namespace

bool REFL_CheckClaim(const DistanceSweepClaim& claim)
{
    if (!claim.claimed())
        showBusy();
    return claim.claimed();
}

bool REFL_ClaimSweep(bool usable, std::optional<DistanceSweepClaim>& claim)
{
    if (!REFL_CheckPlan(usable))
        return false;
    claim.emplace(DistanceSweepOwner::Local);
    return REFL_CheckClaim(*claim);
}

bool REFL_CheckNoRemoteSweep()
{
    if (DTX_SweepOwner() != DistanceSweepOwner::Remote)
        return true;
    showBusy();
    return false;
}

void REFL_ShowTooHot()
{
    MSGBOX_Show(MsgBox::Warning, "PAs Too Hot", "Unit is too hot !!! Tx shut down.\nPlease wait for unit to cool down!!");
}

bool REFL_CheckNotTooHot()
{
    if (!STATUS_PAsTempShutDown_Alarm)
        return true;
    REFL_ShowTooHot();
    return false;
}

namespace {

constexpr const char* kHardwareErrorText = "No answer from the hardware server.\nMeasurement Aborted!";

}  // namespace

void REFL_ShowHardwareError()
{
    MSGBOX_Show(MsgBox::Warning, HWFAULT_Caption, kHardwareErrorText);
}

void REFL_ShowMayBeOn()
{
    HWFAULT_ShowMayBeOn(HWFAULT_Caption, kHardwareErrorText);
}
