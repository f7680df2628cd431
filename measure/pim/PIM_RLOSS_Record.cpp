// Recording a live PIM reading into the active report: Record Reading on the
// screen, and the JSON server's test and point entries.
#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/DJson.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/PimTestPoint.h"
#include "foundation/ReportNeedFlags.h"
#include "foundation/VSWR.h"
#include "instrument/HardwareFault.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "measure/pim/PimSetUpRecord.h"
#include "measure/pim/PimRLossRecoredReading_Form.h"
#include "reports/SQLReport.h"
#include "reportui/RecordFlow.h"
#include "toolkit/DTrace.h"
#include "toolkit/MessageBoxes.h"

#include <QMutexLocker>

#include <cstdio>
#include <cstring>

namespace {

// Turns a live PIM reading, or one sent in a JSON request, into a point of the active report. On
// the screen path the reading is captured, the engine held and the tones switched off before the
// operator is asked for a label; the point is then classified and stored. The remote path fills
// the same point structure from the request's fields. Both add a test entry before the point when
// SQLREP_PRL_NeedNewTestInfo is 1.
int rlossFlag() { return Gp_VSWR && Gp_VSWR->Enabled ? 1 : 0; }

// The target needs room for 260 bytes, the terminator included. If bytes 258 and 259 of a long
// text form one character, n starts at 259, finds a continuation byte there and steps back to 258,
// so the whole character is left out.
void copyRecordText(char* to, const std::string& text)
{
    // Cut to 259 bytes without splitting a character.
    size_t n = std::min<size_t>(text.size(), 259);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

// Returns the database layer's code; the screen path adds its point only when this is 0.
int addTestEntry()
{
    const PimTestPoint* t = Gp_LastPIMTestPoint;
    std::printf("PIM_RLOSS_From::RecoredReading() : Starting New PIM & RLoss Test\n");
    _PIM_RLoss_ setup{};
    PIMREC_FillSetUp(&setup, *t, rlossFlag());
    return SQLREP_Add_PIM_RLoss(&setup);
}

}  // namespace

void PIM_RLOSS_From::RecoredReading()
{
    // While the transmitter may still be on no reading is valid: nothing is
    // recorded until a read-back says every tone is off (Off tries it).
    if (MEAS_TxMayBeOn()) {
        HWFAULT_ShowMayBeOn(HWFAULT_Caption, "No valid reply from the hardware.\nNothing recorded.");
        return;
    }
    // Taken before the hold and the switch-off, so the values and failure flags belong to the
    // reading the operator saw when pressing the button.
    const double r = LastReading;
    const double rloss = RLoss;
    const bool readingFailed = Engine->LastReadingFailed();
    const bool periodFailed = Engine->TxOnPeriodFailed();
    Engine->Hold();
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
    // Kept before Off is clicked, because it later decides whether the point counts as a reading
    // with the tones on.
    const int wasOn = TxOn;
    btn_Off_Clicked();

    // Each way out after Hold() has to call this, or the readings stay held.
    auto finish = [this] { resumeReadings(); };

    std::string label, comment;
    if (RPTUI_AskRecordLabel(&label, &comment) == 0) {
        finish();
        return;
    }

    _PIM_RLOSS_POINT point{};
    copyRecordText(point.TestPoint, label);
    copyRecordText(point.Comment, comment);
    point.SweepTime = 0;
    point.RLoss = rlossFlag() ? rloss : 0;

    bool txOnReading = wasOn != 0;
    // With the tones already off, the operator chooses which reading to record: 0 cancels, 1 takes
    // the tones-on reading, and another result takes the present one.
    if (!txOnReading) {
        PimRLossRecoredReading_Form choice(this);
        choice.EnableTxOn = !NoTxOnReading;
        const int result = choice.exec();
        if (result == 0) {
            finish();
            return;
        }
        txOnReading = result == 1;
    }

    const PimTestPoint* t = Gp_LastPIMTestPoint;
    // A reading whose request failed holds the receiver's stand-in values;
    // a period whose switch-on was refused has no reading of the tones on.
    const bool fromTrace = txOnReading && !PIMTrace->isEmpty();
    // A traced tones-on reading is refused only for a failed period, so a later failed request
    // does not spoil it. Without a trace, either failure refuses it; a tones-off reading depends
    // on readingFailed alone.
    if ((fromTrace ? periodFailed : readingFailed) || (txOnReading && periodFailed)) {
        MSGBOX_Show(MsgBox::Warning, "Hardware Error", "No valid reply from the hardware.\nNothing recorded.");
        finish();
        return;
    }
    if (txOnReading) {
        point.TxOn = 1;
        // A tones-on point is judged by its peak, not by the last traced value stored as its PIM.
        point.PassFail = t->ClassifyReading(MaxIM);
        point.PeakPIM = MaxIM;
        if (fromTrace) {
            point.PIM = PIMTrace->last()->Y;
            point.SweepTime = PIMTrace->last()->X;
        } else {
            point.PIM = r;
        }
    } else {
        point.TxOn = 0;
        point.PIM = r;
        point.PassFail = t->ClassifyReading(r);
        point.PeakPIM = 0;
    }
    PassFail = point.PassFail;

    const int rc = RPTUI_StoreRecord(nullptr, [&](const std::string&) {
        int added = SQLREP_PRL_NeedNewTestInfo == 1 ? addTestEntry() : 0;
        return added == 0 ? SQLREP_Add_PIM_RLoss_Point(&point) : added;
    });
    if (rc != 0) {
        const RPTUI_RecordRefusal refusal;
        MSGBOX_Show(MsgBox::Warning, refusal.caption, refusal.text);
    }
    btn_Off_Clicked();
    finish();
}

int PIM_RLOSS_From::RMT_RecordTestInfo()
{
    QMutexLocker lock(&GLOBAL_AppLock);
    if (SQLREP_PRL_NeedNewTestInfo == 1)
        addTestEntry();
    return 0;
}

// The values are stored as sent: PassFail comes from the request and is not worked out from PIM
// here. A request that is null or not an object stores nothing and still returns 0.
int PIM_RLOSS_From::RMT_RecordPoint(const json_t* request, std::string* reply)
{
    if (reply)
        reply->clear();
    if (!request || !json_is_object(request))
        return 0;
    _PIM_RLOSS_POINT point{};
    DJSON_GetString(request, "Comment", point.Comment, sizeof point.Comment);
    DJSON_GetString(request, "Label", point.TestPoint, sizeof point.TestPoint);
    DJSON_GetInteger(request, "TxOn", &point.TxOn);
    DJSON_GetDouble(request, "PIM", &point.PIM);
    DJSON_GetDouble(request, "RLoss", &point.RLoss);
    DJSON_GetDouble(request, "PeakPIM", &point.PeakPIM);
    DJSON_GetInteger(request, "PassFail", &point.PassFail);
    DJSON_GetDouble(request, "SweepTime", &point.SweepTime);
    // Nothing is answered: a failure is left to the database layer's trace.
    RPTUI_StoreRecord(nullptr, [&](const std::string&) {
        if (SQLREP_PRL_NeedNewTestInfo == 1)
            RMT_RecordTestInfo();
        return SQLREP_Add_PIM_RLoss_Point(&point);
    });
    return 0;
}
