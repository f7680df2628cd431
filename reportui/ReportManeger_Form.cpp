/*
 * Shows a preview of the active report and starts the actions on it: edit, new, new sector, save
 * and file manager. All but save and exit come back to show(), which generates the page again,
 * since they may have changed the report. Changes to the current report made here are done under
 * GLOBAL_AppLock, while dialogs and questions run outside it.
 */
#include "reportui/ReportManeger_Form.h"

#include "core/Global.h"
#include "platform/FileOps.h"
#include "reports/SQLReport.h"
#include "reportui/EditReport_Form.h"
#include "reportui/ManageReport_Form.h"
#include "reportui/ReportUi.h"
#include "reportui/SaveReport.h"
#include "reportui/SectorInfo_Form.h"
#include "reportui/SiteInfo.h"
#include "toolkit/DTextView.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <cstdio>
#include <mutex>

const char* const RPT_BlankReportPage =
    "<center><font color=\"black\" size=\"+2\"><b><u>Blank Test Report</u></b></font></center><br>";

ReportManeger_Form::ReportManeger_Form(QWidget* parent, const char* name, unsigned int)
    : frm_ReportManeger(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    View = FORM_Place<DTextView>(this, "DText", QRect(0, 10, 645, 581));
    View->setFont(FORM_Font(font(), 16, false));
    FORM_BlankCursor(this, true);
}

void ReportManeger_Form::show()
{
    View->clear();
    RPT_RunPreview(RPT_ActiveReport);
    int blank = 0;
    // A report whose blank flag cannot be read is shown as the generator wrote it.
    if (SQLREP_Is_Blank(RPT_ActiveReport, &blank) == 0 && blank)
        View->setHtml(RPT_BlankReportPage);
    else
        RPT_ShowPage(View, RPT_PreviewHtml);
    frm_ReportManeger::show();
}

int ReportManeger_Form::exec()
{
    // The preview must be generated before the dialog's own loop starts.
    show();
    return frm_ReportManeger::exec();
}

void ReportManeger_Form::btn_Exit_Clicked() { accept(); }

void ReportManeger_Form::btn_EditReport_Clicked()
{
    auto* editor = new EditReport_Form(nullptr);
    editor->exec();
    {
        // Remote report entries wait until the active report is current again;
        // Changed is the value it holds.
        std::lock_guard<AppLockMutex> lock(GLOBAL_AppLock);
        // The editor is destroyed under the lock too, before the report is opened again, so other
        // holders of the lock never meet the state in between.
        delete editor;
        if (SQLREP_OpenReportToContinue(RPT_ActiveReport) != 0)
            std::printf("ReportManeger_Form::btn_EditReport_Clicked(): Error, \"%s\" cannot be made current\n",
                        RPT_ActiveReport);
    }
    show();
}

void ReportManeger_Form::btn_NewReport_Clicked()
{
    // A blank or unchanged report is replaced without a question. The question comes before the
    // lock, so nobody waits on the user's answer.
    if (SQL_SiteInfo.Blank == 0 && SQL_SiteInfo.Changed == 1) {
        QApplication::processEvents();
        if (MSGBOX_Show(MsgBox::Question, "Confirm Discard", "Current report not Saved.\n Do you want to Discard?") != 1)
            return;
    }
    {
        std::lock_guard<AppLockMutex> lock(GLOBAL_AppLock);
        RPT_MakeNewActiveReport();
    }
    show();
}

void ReportManeger_Form::btn_NewSector_Clicked()
{
    // The site information is asked for once, ahead of the first sector; when it is there already,
    // only the sector dialog runs.
    if (SQLREP_HaveSiteInfo == 0) {
        auto* site = new SiteInfo(nullptr);
        site->exec();
        delete site;
    }
    auto* sector = new SectorInfo_Form(nullptr);
    sector->exec();
    delete sector;
    show();
}

void ReportManeger_Form::btn_SaveReport_Clicked()
{
    // A report saved or opened before is proposed under its own name; otherwise company and site
    // are joined.
    QString proposal = QString::fromUtf8(SQL_SiteInfo.ReportName);
    if (proposal.isEmpty()) {
        const QString joined = QString::fromUtf8(SQL_SiteInfo.Company) + "_" + QString::fromUtf8(SQL_SiteInfo.Site);
        // The "_" is there even when both parts are empty, so a length of 1 means nothing to
        // propose. "AB" and "S1" give "AB_S1".
        if (joined.size() > 1)
            proposal = joined;
    }
    RPT_SaveTarget target;
    if (!RPT_ChooseSaveTarget(RPT_SaveProposal(proposal), &target))
        return;
    // A cancelled or failed save returns before Changed is cleared, so New Report still asks
    // before discarding.
    if (!RPT_WriteSave(RPT_ActiveReport, target, false))
        return;
    std::lock_guard<AppLockMutex> lock(GLOBAL_AppLock);
    RPT_CopyField(SQL_SiteInfo.ReportName, sizeof SQL_SiteInfo.ReportName, target.name);
    SQL_SiteInfo.Changed = 0;
    SQLREP_Update_SiteInfo();
}

void ReportManeger_Form::btn_FileOperation_Clicked()
{
    // The file manager may have put another report in place of the active one, so the preview is
    // refreshed whatever was done there.
    if (Gp_ManageReport_Form)
        Gp_ManageReport_Form->exec();
    show();
}
