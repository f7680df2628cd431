/*
 * Drives the older report menu around the current report file. The site and sector buttons run a
 * modal dialog and then call show(), which makes the preview again so that the view follows the
 * change. A new report only resets the shared SQLREP_ state and blanks the view, while a save goes
 * through RPT_ChooseSaveTarget() and then RPT_WriteSave(). GLOBAL_AppLock is held where this code
 * changes that shared state.
 */
#include "reportui/Report_Form.h"

#include "core/Global.h"
#include "platform/DevicePath.h"
#include "platform/FileOps.h"
#include "reports/Report_rpt.h"
#include "reports/SQLReport.h"
#include "reportui/ReportUi.h"
#include "reportui/SaveReport.h"
#include "reportui/SectorInfo_Form.h"
#include "reportui/SiteInfo.h"
#include "toolkit/DTextView.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <mutex>

Report_Form* Gp_ReportForm = nullptr;

Report_Form::Report_Form(QWidget* parent, const char* name, unsigned int)
    : frm_Report(parent, name, Qt::Window | Qt::FramelessWindowHint), SiteInfoForm(new SiteInfo(nullptr))
{
    View = FORM_Place<DTextView>(this, "DText", QRect(5, 10, 620, 581));
    View->setFont(FORM_Font(font(), 16, false));
    FORM_BlankCursor(this, true);
}

// The dialog was created without a parent, so Qt does not delete it along with this window.
Report_Form::~Report_Form() { delete SiteInfoForm; }

void Report_Form::show()
{
    RPT_RunPreview(SQLREP_CurrentReportName);
    if (!platform::fileExists(RPT_PreviewHtml))
        return;
    RPT_ShowPage(View, RPT_PreviewHtml);
    frm_Report::show();
    // setValue() stops at the bar's maximum, and that maximum can grow while pending events lay
    // out the page. Repeating the jump after processEvents() follows it towards the end, by at
    // most 20 x 30000 = 600000 units.
    for (int i = 0; i < 20; ++i) {
        View->verticalScrollBar()->setValue(View->verticalScrollBar()->value() + 30000);
        QApplication::processEvents();
    }
}

void Report_Form::btn_Exit_Clicked()
{
    platform::deleteFiles(RPT_TempFolder, "");
    close();
}

void Report_Form::btn_SiteInfo_Clicked()
{
    SiteInfoForm->exec();
    show();
}

void Report_Form::btn_NewSector_Clicked()
{
    auto* sector = new SectorInfo_Form(nullptr);
    sector->exec();
    delete sector;
    show();
}

void Report_Form::btn_NewReport_Clicked()
{
    if (MSGBOX_Show(MsgBox::Question, "Confirm Delete Report",
                    "Current report will be lost !!\n\nAre you sure you want to continue?") != 1)
        return;
    SavedName.clear();
    std::lock_guard<AppLockMutex> lock(GLOBAL_AppLock);
    SQLREP_HaveSiteInfo = 0;
    SQLREP_HaveSectorInfo = 0;
    SQLREP_CurrentReportName.clear();
    SQLREP_SRI_LoadBlank_SiteRepInfo(&SQL_SiteInfo);
    View->setHtml("<center><b>Blank Report</b></center>");
}

void Report_Form::btn_SaveReport_Clicked()
{
    QString proposal = SavedName;
    // Without a saved name, company and site are joined: "A" and "B" give "A_B", and a site "B"
    // alone gives "_B".
    if (proposal.isEmpty() && Gp_Report &&
        (!Gp_Report->SiteInfo.Company.isEmpty() || !Gp_Report->SiteInfo.Site.isEmpty()))
        proposal = Gp_Report->SiteInfo.Company + "_" + Gp_Report->SiteInfo.Site;
    RPT_SaveTarget target;
    if (!RPT_ChooseSaveTarget(RPT_SaveProposal(proposal), &target))
        return;
    SavedName = target.name;
    const std::string current = SQLREP_CurrentReportName;
    if (!RPT_WriteSave(current, target, true))
        return;
    // A local save renames the report file, so the shared name has to follow it. A USB save
    // copies, and the original stays current.
    if (!target.usb) {
        std::lock_guard<AppLockMutex> lock(GLOBAL_AppLock);
        SQLREP_CurrentReportName = target.file;
    }
}
