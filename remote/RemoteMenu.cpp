#include "remote/RemoteMenu.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "foundation/Client.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "foundation/STR.h"
#include "foundation/Settings.h"
#include "foundation/Version.h"
#include "instrument/Hardware.h"
#include "remote/SCPIParser.h"
#include "toolkit/MessageBoxes.h"

#include <QMutexLocker>
#include <algorithm>
#include <cstdio>

namespace {

// The window and direct-mode checks of a PIM value setting or query; false
// (box shown) when refused.
bool pimValueAllowed()
{
    const ActiveWindow w = GLOBAL_GetActiveWindow();
    if (w != ActiveWindow::MainMenu && w != ActiveWindow::PIMvsTime) {
        RemoteMenu::ShowRefusal(RMT_TEXT_NOT_MENU_PVT);
        return false;
    }
    if (GLOBAL_RemoteMailbox.InDirectMode()) {
        RemoteMenu::ShowRefusal(RMT_TEXT_DIRECT_MODE);
        return false;
    }
    return true;
}

// A PIM-vs-time test start waits in the mailbox or is being carried out.
bool testRequested()
{
    const RemoteMailbox& box = GLOBAL_RemoteMailbox;
    return box.Holds(RMT_CMD_PVT_START) || box.Holds(RMT_CMD_PVT_NOISE);
}

// A PIM-vs-time test holds the measurement slot (it may be ending).
bool pvtSlotHeld()
{
    return MeasurementSlot::Held() && MeasurementSlot::Holder() == MeasurementKind::PimVsTime;
}

// A distance step that runs a sweep waits in the mailbox or is being carried out.
bool distanceStepRequested()
{
    const RemoteMailbox& box = GLOBAL_RemoteMailbox;
    for (int code : {RMT_CMD_DTF_CAL_LOAD, RMT_CMD_DTF_CAL_OPEN, RMT_CMD_DTF_CAL_SHORT, RMT_CMD_DTF_MEAS,
                     RMT_CMD_DTP_CAL_LOAD, RMT_CMD_DTP_MEAS})
        if (box.Holds(code))
            return true;
    return false;
}

}  // namespace

int RemoteMenu::RMT_Set(int code, double value)
{
    if (!pimValueAllowed())
        return -1;
    if (code < RMT_F1 || code > RMT_TX_POWER) {
        const auto& set = GLOBAL_RemoteHooks.pvtSet;
        return set ? set(code, value) : RMT_NO_HANDLER;
    }
    if (!Gp_LastPIMTestPoint)
        return RMT_NO_HANDLER;

    const bool inPvt = GLOBAL_GetActiveWindow() == ActiveWindow::PIMvsTime;
    if (inPvt) {
        // A stop the GUI thread did not carry out in time: the value is
        // refused (box shown), nothing changes.
        if (ExecuteCommandWait(RMT_CMD_PVT_STOP) != 0)
            return -1;
        // The stopped test's tones go off before the setting is carried out.
        if (MeasurementSlot::Held() && MeasurementSlot::Holder() == MeasurementKind::PimVsTime)
            MeasurementSlot::WaitFree(MEAS_EndWaitMs());
    }
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        PimTestPoint& tp = *Gp_LastPIMTestPoint;
        switch (code) {
        case RMT_F1: tp.SetTones(value, tp.F2); break;
        case RMT_F2: tp.SetTones(tp.F1, value); break;
        case RMT_IM_ORDER: tp.SetIM(int(value), tp.IM_Side); break;
        case RMT_TX_POWER: tp.SetTxPower(value); break;
        }
    }
    if (inPvt)
        ExecuteCommand(RMT_CMD_PVT_REFRESH);
    return 0;
}

int RemoteMenu::RMT_Get(int code, double* value)
{
    if (code == RMT_PVT_ACTIVE) {
        *value = GLOBAL_GetActiveWindow() == ActiveWindow::PIMvsTime ? 1.0 : 0.0;
        return 0;
    }
    if (!pimValueAllowed()) {
        *value = 0.0;
        return -1;
    }
    switch (code) {
    case RMT_F1:
    case RMT_F2:
    case RMT_IM_ORDER:
    case RMT_TX_POWER:
    case RMT_RX_FREQ: {
        if (!Gp_LastPIMTestPoint)
            return RMT_NO_HANDLER;
        QMutexLocker lock(&GLOBAL_AppLock);
        const PimTestPoint& tp = *Gp_LastPIMTestPoint;
        *value = code == RMT_F1 ? tp.F1
               : code == RMT_F2 ? tp.F2
               : code == RMT_IM_ORDER ? double(tp.IM)
               : code == RMT_TX_POWER ? tp.TargetTxPower
               : tp.IMFrequency;
        return 0;
    }
    case RMT_RUNNING:
        if (!GLOBAL_RemoteHooks.pvtRunning)
            return RMT_NO_HANDLER;
        // A start taken by the server reads as running from then on: the
        // mailbox is asked first, the screen after (the start is under way
        // before the mailbox empties).
        // A test that has ended reads as running until its switch-off has
        // given the measurement slot back.
        *value = testRequested() || GLOBAL_RemoteHooks.pvtRunning() || pvtSlotHeld() ? 1.0 : 0.0;
        return 0;
    default: {
        const auto& get = GLOBAL_RemoteHooks.pvtGet;
        if (!get)
            return RMT_NO_HANDLER;
        QMutexLocker lock(&GLOBAL_AppLock);
        return get(code, value);
    }
    }
}

int RemoteMenu::SCPI_DTX_Set(int code, double value)
{
    const auto& set = GLOBAL_RemoteHooks.dtxSet;
    if (!set)
        return RMT_NO_HANDLER;
    QMutexLocker lock(&GLOBAL_AppLock);
    return set(code, value);
}

int RemoteMenu::SCPI_DTX_Get(int code, double* value)
{
    const auto& get = GLOBAL_RemoteHooks.dtxGet;
    if (!get)
        return RMT_NO_HANDLER;
    // The status of a step the server has taken reads 1 from then on (see
    // RMT_RUNNING).
    const bool status = code == RMT_DTP_STATUS || code == RMT_DTF_STATUS;
    const bool requested = status && distanceStepRequested();
    QMutexLocker lock(&GLOBAL_AppLock);
    const int rc = get(code, value);
    if (requested)
        *value = 1.0;
    return rc;
}

int RemoteMenu::SCPI_DTX_GetDoubleData(int code, double* values, int* count)
{
    const auto& data = GLOBAL_RemoteHooks.dtxGetData;
    if (!data)
        return RMT_NO_HANDLER;
    // The screen takes the application lock itself while it copies.
    return data(code, values, count);
}

int RemoteMenu::SCPI_DTX_Execute(int code)
{
    return ExecuteCommand(code);
}

int RemoteMenu::SCPI_PVT_GetDoubleData(int code, double* values, int* count)
{
    const auto& data = GLOBAL_RemoteHooks.pvtGetData;
    if (!data)
        return RMT_NO_HANDLER;
    // The screen takes the application lock itself while it copies.
    return data(code, values, count);
}

int RemoteMenu::SCPI_Units_Set(_RX_Message_* m)
{
    const std::string& arg = m->argument;
    // The distance screen takes a new unit only between its runs (its
    // refresh would be refused): the change is refused as a whole.
    if (GLOBAL_GetActiveWindow() == ActiveWindow::DTX && MeasurementSlot::Held() && !MeasurementSlot::Ending()) {
        ShowRefusal(RMT_TEXT_BUSY);
        return -1;
    }
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        switch (m->parameter) {
        case 29:
            if (!Gp_LastPIMTestPoint)
                break;
            if (STR_StartsWith(arg, "DBC"))
                Gp_LastPIMTestPoint->Units = 0;
            else if (STR_StartsWith(arg, "DBM"))
                Gp_LastPIMTestPoint->Units = 1;
            break;
        case 30:
            if (STR_StartsWith(arg, "MET"))
                SavedSettings.DistanceUnits = 2;
            else if (STR_StartsWith(arg, "FEET"))
                SavedSettings.DistanceUnits = 1;
            break;
        case 31:
            if (STR_StartsWith(arg, "VSWR"))
                SavedSettings.VSWR_Units = 2;
            else if (STR_StartsWith(arg, "RLOSS"))
                SavedSettings.VSWR_Units = 1;
            break;
        }
    }
    const ActiveWindow w = GLOBAL_GetActiveWindow();
    if (w == ActiveWindow::DTX)
        SCPI_DTX_Execute(RMT_CMD_DTX_UNITS);
    else if (w == ActiveWindow::PIMvsTime)
        ExecuteCommand(RMT_CMD_PVT_REFRESH);
    return 0;
}

int RemoteMenu::SCPI_Units_Get(_RX_Message_* m)
{
    QMutexLocker lock(&GLOBAL_AppLock);
    // A stored value outside the known ones answers with the default unit,
    // so a client waiting for a word is never left without one.
    switch (m->parameter) {
    case 29:
        m->reply = Gp_LastPIMTestPoint && Gp_LastPIMTestPoint->Units == 1 ? "DBM" : "DBC";
        return 0;
    case 30:
        m->reply = SavedSettings.DistanceUnits == 2 ? "METERS" : "FEET";
        return 0;
    case 31:
        m->reply = SavedSettings.VSWR_Units == 2 ? "VSWR" : "RLOSS";
        return 0;
    }
    m->reply.clear();
    return -1;
}

int RemoteMenu::GetIdent(std::string& text)
{
    char version[32];
    VER_GetVersionString(version);
    std::string model, firmware;
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        if (Gp_Hardware) {
            model = Gp_Hardware->Model;
            firmware = Gp_Hardware->FirmwareRev;
        }
        text = "Veltrane, Kivaro" + model + ", SN:" + G_SN + ", Software Rev:" + version
             + ", Firmware Rev:" + firmware;
    }
    std::replace(text.begin(), text.end(), '/', '-');
    if (text.size() > 1049)
        text.resize(1049);
    return 0;
}

int RemoteMenu::DisplaySCPICommandError(const char* text)
{
    printf("Message Error\n");
    MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::CommandError, "SCPI Command Error",
                      QString("SCPI Command Error !!!\n") + QString::fromLatin1(text));
    return 0;
}

void RemoteMenu::ShowRefusal(const char* text, const char* caption)
{
    MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::Refusal, caption ? caption : RMT_CAPTION_REFUSED, text);
}

namespace {

// A command the GUI thread did not take in time is refused as busy rather
// than left waiting.
int refusedWhenNotTaken(int rc, int code)
{
    if (rc != RMT_MAILBOX_TIMEOUT)
        return rc;
    printf("RemoteMenu: command %d not taken within %d ms\n", code, GLOBAL_RemoteMailbox.WaitLimitMs());
    RemoteMenu::ShowRefusal(RMT_TEXT_BUSY);
    return -1;
}

}  // namespace

int RemoteMenu::ExecuteCommand(int code, void* data)
{
    return refusedWhenNotTaken(GLOBAL_RemoteMailbox.ExecuteCommand(code, data), code);
}

int RemoteMenu::ExecuteCommandWait(int code, void* data)
{
    return refusedWhenNotTaken(GLOBAL_RemoteMailbox.ExecuteCommandWait(code, data), code);
}
