// Recording a live PIM reading into the active report: Record Reading on the
// screen, and the JSON server's test and point entries.
#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/DJson.h"
#include "foundation/PimTestPoint.h"
#include "foundation/ReportNeedFlags.h"
#include "foundation/VSWR.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "measure/pim/PimSetUpRecord.h"
#include "measure/pim/PimRLossRecoredReading_Form.h"
#include "reports/SQLReport.h"
#include "reportui/LabelSelect_Form.h"
#include "reportui/SectorInfo_Form.h"
#include "reportui/SiteInfo.h"
#include "toolkit/DTrace.h"
#include "toolkit/MessageBoxes.h"

#include <QMutexLocker>

#include <cstdio>
#include <cstring>

namespace {

int reportsRLoss() { return Gp_VSWR && Gp_VSWR->Enabled ? 1 : 0; }

void copyText(char* to, const QString& text)
{
    // Cut to 259 bytes without splitting a character.
    QByteArray bytes = text.toUtf8();
    int n = std::min<int>(bytes.size(), 259);
    while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(to, bytes.constData(), n);
    to[n] = '\0';
}

int addTestEntry()
{
    const PimTestPoint* t = Gp_LastPIMTestPoint;
    std::printf("PIM_RLOSS_From::RecoredReading() : Starting New PIM & RLoss Test\n");
    _PIM_RLoss_ setup{};
    PIMREC_FillSetUp(&setup, *t, reportsRLoss());
    return SQLREP_Add_PIM_RLoss(&setup);
}

}  // namespace

void PIM_RLOSS_From::RecoredReading()
{
    const double r = LastReading;
    const double rloss = RLoss;
    const bool readingFailed = Engine->LastReadingFailed();
    const bool periodFailed = Engine->TxOnPeriodFailed();
    Engine->Hold();
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
    const int wasOn = TxOn;
    btn_Off_Clicked();

    auto finish = [this] { resumeReadings(); };

    if (SQLREP_HaveSiteInfo == 0) {
        SiteInfo site(this);
        site.exec();
    }
    if (SQLREP_HaveSectorInfo == 0) {
        SectorInfo_Form sector(this);
        sector.exec();
    }
    LabelSelect_Form labels(this);
    if (labels.exec() != QDialog::Accepted) {
        finish();
        return;
    }

    _PIM_RLOSS_POINT point{};
    copyText(point.TestPoint, labels.Label);
    copyText(point.Comment, labels.Comment);
    point.SweepTime = 0;
    point.RLoss = reportsRLoss() ? rloss : 0;

    bool txOnReading = wasOn != 0;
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
    // A reading whose request failed holds the receiver's stand-in values.
    const bool fromTrace = txOnReading && !PIMTrace->isEmpty();
    if (fromTrace ? periodFailed : readingFailed) {
        MSGBOX_Show(MsgBox::Warning, "Hardware Error", "No valid reply from the hardware.\nNothing recorded.");
        finish();
        return;
    }
    if (txOnReading) {
        point.TxOn = 1;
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

    int rc = 0;
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        if (SQLREP_PRL_NeedNewTestInfo == 1)
            rc = addTestEntry();
        if (rc == 0)
            rc = SQLREP_Add_PIM_RLoss_Point(&point);
    }
    if (rc != 0)
        MSGBOX_Show(MsgBox::Warning, "Report Error", "Could not record into the report.");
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

int PIM_RLOSS_From::RMT_RecordPoint(const json_t* request, std::string* reply)
{
    if (reply)
        reply->clear();
    if (!request || !json_is_object(request))
        return 0;
    QMutexLocker lock(&GLOBAL_AppLock);
    if (SQLREP_PRL_NeedNewTestInfo == 1)
        RMT_RecordTestInfo();
    _PIM_RLOSS_POINT point{};
    DJSON_GetString(request, "Comment", point.Comment, sizeof point.Comment);
    DJSON_GetString(request, "Label", point.TestPoint, sizeof point.TestPoint);
    DJSON_GetInteger(request, "TxOn", &point.TxOn);
    DJSON_GetDouble(request, "PIM", &point.PIM);
    DJSON_GetDouble(request, "RLoss", &point.RLoss);
    DJSON_GetDouble(request, "PeakPIM", &point.PeakPIM);
    DJSON_GetInteger(request, "PassFail", &point.PassFail);
    DJSON_GetDouble(request, "SweepTime", &point.SweepTime);
    SQLREP_Add_PIM_RLoss_Point(&point);
    return 0;
}
