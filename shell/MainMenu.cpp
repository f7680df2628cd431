#include "shell/MainMenu.h"

#include "core/ActiveWindow.h"
#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "files/FilesGlobals.h"
#include "files/ManageResources_Form.h"
#include "files/ManageState_Form.h"
#include "files/SnapshotManeger_Form.h"
#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/STR.h"
#include "instrument/IconBar.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/DTX_Form.h"
#include "measure/distance/PIMvsDistance_Form.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/sweep/DAS_Menu_Form.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "platform/FileOps.h"
#include "platform/Process.h"
#include "reports/SQLReport.h"
#include "reportui/RenameReport_Form.h"
#include "reportui/ReportManeger_Form.h"
#include "reportui/ViewReport_Form.h"
#include "shell/RemoteBoxes.h"
#include "toolkit/CalInProgress_Form.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <cstdio>
#include <cstring>

namespace {

const char* const ActiveReport = "/pim/reports/Active.report";
const char* const ReportFolder = "/pim/reports/";
const char* const ReportTemp = "/pim/reports/temp";

// The proposed name of a kept report: the report's stored name with every
// character that file names cannot hold turned into "_".
QString cleanReportName(const char* name)
{
    QString clean = QString::fromUtf8(name);
    for (QChar& c : clean)
        if (c.unicode() > 127 || !std::strchr(CONST_ValidFileNameChars, char(c.unicode())) || c.unicode() == 0)
            c = '_';
    return clean;
}

// An active report whose header cannot be read may still hold every test of
// the last run: it is kept beside the saved reports under a name of its own.
void keepUnreadableReport()
{
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss");
    std::string target = std::string(ReportFolder) + "Unreadable_" + stamp.toStdString() + ".report";
    for (int n = 2; platform::fileExists(target); ++n)
        target = std::string(ReportFolder) + "Unreadable_" + stamp.toStdString() + "_" + std::to_string(n) + ".report";
    if (platform::renameFile(ActiveReport, target) == platform::FILEOP_OK)
        printf("MainMenu::TakeCareOfAutoSaveReport(): Active Report unreadable, kept as %s\n", target.c_str());
    else
        printf("MainMenu::TakeCareOfAutoSaveReport(): Active Report unreadable, can't keep it as %s\n",
               target.c_str());
}

}  // namespace

MainMenu::MainMenu(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_MainMenu(parent, name, Qt::Window | Qt::FramelessWindowHint)
    , Config(nullptr, nullptr, {})
    , Remote(this)
    , EventLoopTimer(Remote.EventTimer)
    , TxBlinkTimer(Remote.BlinkTimer)
{
    for (QWidget* w : std::initializer_list<QWidget*>{btn_Exit_SCPI_Direct, btn_Direct_TxOff, lbl_SCPIDirect,
                                                      btn_Shut_Down, TextLabel1, btn_Tavexo})
        w->hide();
    FORM_BlankCursor(this, true);

    TakeCareOfAutoSaveReport();

    Remote.ShowDirectMode = [this](bool on) { ShowDirectMode(on); };
    Remote.ShowTxOn = [this](bool on) { btn_Direct_TxOff->setVisible(on); };
    Remote.Start(500);
}

void MainMenu::show()
{
    QWidget::show();
    GLOBAL_SetActiveWindow(ActiveWindow::MainMenu);
    Remote.Start(1000);
}

int MainMenu::TakeCareOfAutoSaveReport()
{
    SQLREP_ImageLoadDir = ReportTemp;
    SQLREP_ImageSaveDir = ReportTemp;

    if (platform::fileExists(ActiveReport)) {
        printf("MainMenu::TakeCareOfAutoSaveReport()\nFound Active Report\n");
        // A report whose header cannot be read counts as unchanged.
        const bool loaded = SQLREP_OpenReportAndLoadReportInfo(ActiveReport) == 0;
        if (loaded)
            printf("Active Report: Blank = %d, Changed = %d, ReportName = \"%s\"\n", SQL_SiteInfo.Blank,
                   SQL_SiteInfo.Changed, SQL_SiteInfo.ReportName);
        if (!loaded)
            keepUnreadableReport();
        if (loaded && SQL_SiteInfo.Changed == 1 && SQL_SiteInfo.Blank == 0) {
            if (Gp_Buzzer)
                Gp_Buzzer->TurnOff();
            QApplication::processEvents();
            QString proposed = cleanReportName(SQL_SiteInfo.ReportName);
            for (;;) {
                RenameReport_Form dialog(nullptr, nullptr, true, {});
                dialog.SetOldFileName(ActiveReport);
                dialog.SetPrompt("An Autosave report was found on startup.");
                dialog.SetPromptLine2("             Do you want to save it? ");
                dialog.SetFileName(proposed);
                if (dialog.exec() != 1)
                    break;  // Cancel: the report is let go
                if (dialog.FileName.isEmpty())
                    continue;
                proposed = dialog.FileName;
                const QString name = cleanReportName(dialog.FileName.toUtf8().constData());
                const std::string target = ReportFolder + name.toStdString() + ".report";
                // Another report of that name is replaced only when the user says so.
                if (platform::fileExists(target)) {
                    const QString question = "\"" + name + "\"" + " Allready exists " + "\nDo you want to overwrite?";
                    if (MSGBOX_Show(MsgBox::Question, "Confirm Overwrite Report", question) != 1)
                        continue;
                }
                CalInProgress_Form box(nullptr, nullptr, true, {});
                box.SetMessage("Copying Report");
                box.show();
                QApplication::processEvents();
                const int moved = platform::renameFile(ActiveReport, target);
                // The kept report carries the name it is kept under.
                if (moved == platform::FILEOP_OK)
                    SQLREP_SetReportNameOf(target, name.toUtf8().constData());
                box.hide();
                if (moved == platform::FILEOP_OK)
                    break;
                // A report that could not be kept is offered again, never lost.
                MSGBOX_Show(MsgBox::Warning, "Copying Report", "Can't save the report as " + dialog.FileName);
            }
        }
        if (platform::fileExists(ActiveReport))
            platform::removeFile(ActiveReport);
    }

    // A blank, unchanged, unnamed report dated today, written in one go.
    SQLREP_CreateNewDatedReportDB(ActiveReport);
    SQLREP_ChangesMade = 0;
    SQL_SiteInfo.Blank = 1;
    SQL_SiteInfo.Changed = 0;
    SQL_SiteInfo.ReportName[0] = '\0';
    return 0;
}

void MainMenu::paintEvent(QPaintEvent*)
{
    // The end of start-up, as the user sees it: the menu's first frame, said
    // once the whole frame (the menu and its buttons) is painted and shown.
    static bool firstFrame = true;
    if (firstFrame) {
        firstFrame = false;
        QMetaObject::invokeMethod(
            qApp,
            [] {
                printf("Kivaro First Frame\n");
                fflush(stdout);
            },
            Qt::QueuedConnection);
    }
    if (Gp_IconBar && !Gp_IconBar->parentWidget())
        Gp_IconBar->Attach(this, "Main Menu", "MainMenu");
}

namespace {

// A run that still holds the measurement slot (a remote client's sweep
// whose screen is not showing) is asked to stop before a measurement screen
// opens: the screen's set-up goes to the hardware queue after its switch-off.
void stopRunFirst()
{
    if (MeasurementSlot::Held() && !MeasurementSlot::Ending())
        MeasurementSlot::StopHolder();
}

}  // namespace

void MainMenu::PIM_RLoss_Clicked()
{
    stopRunFirst();
    Gp_PIM_RLoss_Form->show();
}

void MainMenu::PIM_vs_Time_Clicked()
{
    stopRunFirst();
    Gp_PIMvsTime_Form->InRemote = 0;
    Gp_PIMvsTime_Form->show();
}

void MainMenu::Frequency_Sweep_Clicked()
{
    stopRunFirst();
    Gp_FreqSweep_Form->show();
}

void MainMenu::PIM_Sweep_Clicked()
{
    stopRunFirst();
    Gp_PIMSweep2_Form->show();
}

void MainMenu::btn_DTX_Clicked()
{
    stopRunFirst();
    Gp_DTX_Form->show();
}

void MainMenu::DAS_Clicked() { Gp_DAS_Menu_Form->show(); }

void MainMenu::btn_CLoss_Clicked()
{
    stopRunFirst();
    Gp_CLoss_Form->show();
}

void MainMenu::PIM_vs_Distance_Clicked()
{
    stopRunFirst();
    Gp_PIMvsDistance_Form->show();
}

void MainMenu::Shutdown_Clicked()
{
    stopRunFirst();
    Gp_DTX_Form->show();
}
void MainMenu::ManageResources_Clicked() { Gp_ManageResources_Form->show(); }
void MainMenu::Configure_Clicked() { Config.QWidget::show(); }
void MainMenu::Direct_ShutTxOff() {}

void MainMenu::ManageReport_Clicked()
{
    ReportManeger_Form dialog(this, "Report Maneger", Qt::Window);
    dialog.exec();
}

void MainMenu::ManageSnapshots__Clicked()
{
    {
        SnapshotManeger_Form dialog(nullptr, "SnapShot Maneger", Qt::Window);
        dialog.exec();
    }
    printf("Manage Snapshots Clicked\n");
}

void MainMenu::QuickStartGuide_Clicked()
{
    auto* viewer = new ViewReport_Form(nullptr, nullptr, {});
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->FileName = "/pim/QSG/QSG.html";
    viewer->show();
}

void MainMenu::DTF_Clicked()
{
    printf("MainMenu::DTF_Clicked(): USED For Remote Entered\n");
    {
        frm_InRemoteMode box(nullptr, "In Remote Mode", true, {});
        const pid_t remote = platform::startProcess("/pim/bin/Remote", {});
        box.exec();
        // As a precaution, unless a measurement holds the slot.
        if (Generator* generator = Gp_Generator)
            MEAS_IdleOff(generator);
        if (remote > 0)
            platform::stopProcess(remote);
    }
    printf("MainMenu::DTF_Clicked(): Used By Remote Exiting\n");
}

void MainMenu::ShowDirectMode(bool on)
{
    btn_Exit_SCPI_Direct->setVisible(on);
    lbl_SCPIDirect->setVisible(on);
    for (QWidget* w : {btn_PIM_RLoss, btn_PIM_vs_Time, btn_Freq_Sweep, btn_IM_Sweep, btn_Configure,
                       btn_ManageReports, btn_QuickStartGuide, btn_ManageResources})
        w->setVisible(!on);
}

void MainMenu::ExitSCPI_Direct() { Remote.ExitSCPI_Direct(); }
void MainMenu::EventLoop() { Remote.EventLoop(); }
void MainMenu::SCPI_DirectUpdateTxOn() { Remote.SCPI_DirectUpdateTxOn(); }
void MainMenu::ExecuteCommand(int command, void* data) { GLOBAL_RemoteMailbox.ExecuteCommand(command, data); }
int MainMenu::ExecuteCommandWait(int command, void* data) { return GLOBAL_RemoteMailbox.ExecuteCommandWait(command, data); }

// The SCPI handlers reach these through the remote library (remote/RemoteMenu.h).
int MainMenu::RMT_Set(int, double) { return -1; }
int MainMenu::RMT_Get(int, double*) { return -1; }
void MainMenu::DisplaySCPICommandError(char*) {}
int MainMenu::SCPI_SetupLoad(const char* name)
{
    const bool pvt = GLOBAL_GetActiveWindow() == ActiveWindow::PIMvsTime;
    if (pvt)
        ExecuteCommandWait(RMT_CMD_PVT_STOP, nullptr);
    // The screens' members belong to the GUI thread: the file is read there.
    const std::string file = name ? name : "";
    auto load = [file] {
        ManageState_Form state(nullptr);
        if (state.SCPI_OpenFile(0, file.c_str()) != 0)
            std::printf("MainMenu::SCPI_SetupLoad(): could not load \"%s\"\n", file.c_str());
    };
    if (QThread::currentThread() == qApp->thread())
        load();
    else
        QMetaObject::invokeMethod(qApp, load, Qt::BlockingQueuedConnection);
    if (pvt)
        ExecuteCommandWait(RMT_CMD_PVT_REFRESH, nullptr);
    return 0;
}

int MainMenu::SCPI_SetupSave(const char*) { return 0; }

int MainMenu::GetIdent(char* text)
{
    if (text)
        text[0] = '\0';
    return -1;
}
