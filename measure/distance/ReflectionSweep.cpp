/*
 * Runs a reflection sweep while the calling GUI thread stays responsive. REFL_RunSweep turns a
 * plan into engine parameters, passes the sweep to REFL_RunInLoop and copies the readings out once
 * the run is over. Progress comes back through posted calls, and a cancel goes the other way
 * through an atomic flag that the sweep reads. The smaller functions are gates: each shows its
 * warning box and returns false when a sweep must not begin.
 */
#include "measure/distance/ReflectionSweep.h"

#include "core/Global.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "instrument/HardwareFault.h"
#include "measure/distance/DistanceEngine.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <cstdio>

bool REFL_WaitInLoop(const std::function<bool(std::function<void()> ended)>& start)
{
    bool done = false;
    QEventLoop loop;
    // The callback refers to locals of this function, so ended must not be called after the wait
    // has returned.
    if (!start([&done, &loop] {
            done = true;
            loop.quit();
        }))
        return false;
    // quit() has no effect on a loop that is not running yet. If start calls ended itself,
    // entering exec() here would wait forever.
    if (!done)
        loop.exec();
    return true;
}

void REFL_Show(const REFL_Box& box)
{
    if (box.caption)
        MSGBOX_Show(MsgBox::Warning, QString::fromUtf8(box.caption), QString::fromUtf8(box.text));
}

DTX_HalfSweep::Outcome REFL_RunInLoop(DTX_HalfSweep& sweep, int points, MessageWithCancelButton_Form* box,
                                      const std::function<void(int)>& beforePoint,
                                      const std::function<REFL_Box(DTX_HalfSweep::Outcome)>& endBox)
{
    using Outcome = DTX_HalfSweep::Outcome;
    // Written on the GUI thread and read through the sweep's Cancelled callback on the worker,
    // hence atomic.
    std::atomic<bool> cancel{false};
    sweep.Cancelled = [&cancel] { return cancel.load(); };
    DTX_HalfRun run;
    // Reading point i announces point i + 1, and the last point announces nothing. With 3 points,
    // 0 is announced before the start, 1 after reading 0, and 2 after reading 1.
    sweep.PointRead = [&run, &beforePoint, points](int i) {
        if (beforePoint && i + 1 < points)
            run.post([&beforePoint, i] { beforePoint(i + 1); });
    };
    // The end's box comes at once, while the transmitter goes off; it gets
    // the line when the switch-off cannot be confirmed.
    REFL_Box shown;
    run.OnEnded = [&](Outcome how) {
        if (box)
            box->hide();
        // Kept outside the callback because OnOffUnconfirmed may need the same box again later.
        if (endBox)
            shown = endBox(how);
        REFL_Show(shown);
    };
    run.OnOffUnconfirmed = [&shown] { REFL_ShowMayBeOn(shown.caption ? &shown : nullptr); };
    QTimer poll;
    if (box) {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&cancel, box] {
            // The flag is only ever raised, so a cancel cannot be taken back during the run.
            if (box->Cancelled)
                cancel = true;
        });
        poll.start();
    }
    if (beforePoint && points > 0)
        beforePoint(0);
    // Stays Running when Start refuses, because OnFinished then never sets it.
    Outcome how = Outcome::Running;
    REFL_WaitInLoop([&](std::function<void()> ended) {
        run.OnFinished = [&how, ended = std::move(ended)](Outcome end) {
            how = end;
            ended();
        };
        return run.Start(&sweep);
    });
    // The callbacks refer to locals of this function, so the run must be over before they go out
    // of scope.
    run.Wait();
    if (box)
        box->hide();
    return how;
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
    const auto beforePoint = [box, &plan, &eachPoint](int k) {
        if (box) {
            box->SetMessage("Taking Data: Point " + QString::number(k + 1) + " of " + QString::number(plan.points));
            box->SetProgressState(k + 1);
        }
        if (eachPoint)
            eachPoint(k + 1);
    };
    const auto endBox = [&sweep](DTX_HalfSweep::Outcome how) {
        if (how == DTX_HalfSweep::Outcome::Done || how == DTX_HalfSweep::Outcome::Cancelled)
            return REFL_Box{};
        // PointsRead() counts the good points, so after 4 of them the message names point 5.
        printf("REFL_RunSweep(): point %d failed, sweep aborted\n", sweep.PointsRead() + 1);
        return REFL_HardwareErrorBox;
    };
    REFL_RunInLoop(sweep, plan.points, box, beforePoint, endBox);
    // Point k was tuned to the last point's frequency plus the step.
    double f = plan.startMHz;
    // A cancelled or failed sweep still delivers the points it read; later rows of out stay
    // untouched. Fault holds pairs, so point 2 comes from elements 4 and 5.
    for (int k = 0; k < sweep.PointsRead(); ++k) {
        out[k][0] = sweep.Fault[size_t(k) * 2];
        out[k][1] = sweep.Fault[size_t(k) * 2 + 1];
        if (freqs)
            freqs[k] = f;
        f += plan.stepMHz;
    }
    switch (sweep.Result()) {
    case DTX_HalfSweep::Outcome::Done:
        return 0;
    case DTX_HalfSweep::Outcome::Cancelled:
        return REFL_Cancelled;
    default:
        return REFL_HardwareFailed;
    }
}

MessageWithCancelButton_Form* REFL_NewProgressBox(QWidget* parent, const QString& message, int points)
{
    auto* box = new MessageWithCancelButton_Form(parent, "Sweep Progress", true);
    // REFL_RunInLoop polls Cancelled and hides the box itself, so Cancel must not close it.
    box->SetExitOnCancel(false);
    box->SetMessage(message);
    box->SetPrograssMax(points);
    box->SetProgressState(0);
    return box;
}

bool REFL_CheckPlan(bool usable)
{
    if (!usable)
        REFL_Show(REFL_NoPlanBox);
    return usable;
}

void REFL_ShowBusy()
{
    REFL_Show(REFL_BusyBox);
}

bool REFL_CheckClaim(const DistanceSweepClaim& claim)
{
    if (!claim.claimed())
        REFL_ShowBusy();
    return claim.claimed();
}

bool REFL_ClaimSweep(bool usable, std::optional<DistanceSweepClaim>& claim)
{
    // The plan is checked first so that an unusable one never takes the slot.
    if (!REFL_CheckPlan(usable))
        return false;
    claim.emplace(DistanceSweepOwner::Local);
    return REFL_CheckClaim(*claim);
}

bool REFL_CheckNoRemoteSweep()
{
    // A local owner passes this check too; only a remote one is refused.
    if (DTX_SweepOwner() != DistanceSweepOwner::Remote)
        return true;
    REFL_ShowBusy();
    return false;
}

void REFL_ShowTooHot()
{
    REFL_Show(REFL_TooHotBox);
}

bool REFL_CheckNotTooHot()
{
    if (!STATUS_PAsTempShutDown_Alarm)
        return true;
    REFL_ShowTooHot();
    return false;
}

void REFL_ShowHardwareError()
{
    REFL_Show(REFL_HardwareErrorBox);
}

void REFL_ShowMayBeOn(const REFL_Box* box)
{
    const REFL_Box& b = box && box->caption ? *box : REFL_HardwareErrorBox;
    HWFAULT_ShowMayBeOn(QString::fromUtf8(b.caption), QString::fromUtf8(b.text));
}
