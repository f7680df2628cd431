#include "measure/distance/ReflectionSweep.h"

#include "core/Global.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QApplication>

#include <cmath>
#include <cstdio>

int REFL_RunSweep(const REFL_SweepPlan& plan, float (*out)[2], double* freqs, MessageWithCancelButton_Form* box,
                  const std::function<void(int)>& eachPoint)
{
    double f = plan.startMHz;
    for (int k = 0; k < plan.points; ++k) {
        if (box) {
            if (box->Cancelled) {
                box->hide();
                return REFL_Cancelled;
            }
            box->SetMessage("Taking Data: Point " + QString::number(k + 1) + " of " + QString::number(plan.points));
            box->SetProgressState(k + 1);
        }
        if (eachPoint)
            eachPoint(k + 1);
        QApplication::processEvents();
        double magnitude = 0.0, phase = 0.0;
        int status;
        {
            QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
            Gp_Generator->SetFreq(plan.tone, f);
            Gp_Receiver->SetFrequency(f);
            status = Gp_Receiver->GetS11_Mag_Rad(&magnitude, &phase);
            if (status != 0)
                Gp_Generator->TurnOff();
        }
        if (status != 0) {
            printf("REFL_RunSweep(): point %d at %.1f MHz failed (%d), sweep aborted\n", k + 1, f, status);
            if (box)
                box->hide();
            REFL_ShowHardwareError();
            return REFL_HardwareFailed;
        }
        out[k][0] = static_cast<float>(magnitude);
        out[k][1] = static_cast<float>(plan.negatePhase ? -phase : phase);
        if (freqs)
            freqs[k] = f;
        printf("%d: %.1f MHz, %.2f dB, %.4f rad\n", k + 1, f, 20.0 * std::log10(magnitude), -phase);
        QApplication::processEvents();
        f += plan.stepMHz;
    }
    return 0;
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

void REFL_ShowHardwareError()
{
    MSGBOX_Show(MsgBox::Warning, "Hardware Error", "No answer from the hardware server.\nMeasurement Aborted!");
}
