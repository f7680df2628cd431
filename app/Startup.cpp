#include "app/Startup.h"
#include "app/ScreenTracker.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "files/FilesGlobals.h"
#include "files/FrameBuffer.h"
#include "files/ManageResources_Form.h"
#include "files/ManageState_Form.h"
#include "files/SaveDialogs.h"
#include "files/Snapshot.h"
#include "files/SnapshotManeger_Form.h"
#include "foundation/Client.h"
#include "foundation/Buzzer.h"
#include "foundation/DEtherNet.h"
#include "foundation/Generator.h"
#include "foundation/PA.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "foundation/VSWR.h"
#include "foundation/Version.h"
#include "instrument/Graph_Form.h"
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "instrument/Prt_Scr_Icon.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/DTX_Form.h"
#include "measure/distance/PIMvsDistance_Form.h"
#include "measure/distance/RLossVsDistance_Form.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/sweep/DAS_Menu_Form.h"
#include "measure/sweep/DAS_Rx_Form.h"
#include "measure/sweep/DAS_Tx_Form.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "platform/DevicePath.h"
#include "platform/FileOps.h"
#include "platform/Startup.h"
#include "remote/JsonServer.h"
#include "remote/SCPIServer.h"
#include "reports/Report_rpt.h"
#include "reports/SQLReport.h"
#include "reportui/ManageReport_Form.h"
#include "reportui/RenameReport_Form.h"
#include "reportui/ReportUi.h"
#include "reportui/Report_Form.h"
#include "reportui/SiteInfo.h"
#include "shell/DateTime_Form.h"
#include "shell/IPSettings_Form.h"
#include "shell/MainMenu.h"
#include "shell/ModelSpecific_V3.h"
#include "shell/Splash.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TextKeyBoard.h"

#include <QApplication>
#include <QPixmapCache>
#include <QSocketNotifier>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

const char* const ReportTemp = "/pim/reports/temp";

// About the heap start-up builds up to its first frame (below the trim
// threshold set at start, so it is kept).
const unsigned long kStartUpHeap = 7ul << 20;

// The clock of the status bar opens the date and time dialog as its modal child.
void openDateTimeDialog(QWidget* clock)
{
    DateTime_Form dialog(clock, "DTform", true);
    dialog.exec();
}

// The snapshot manager's rename: the report screens' name dialog.
bool renameSnapshot(const QString& oldName, QString* newName)
{
    RenameReport_Form dialog(nullptr, nullptr, true, {});
    dialog.SetOldFileName(oldName);
    if (dialog.exec() != 1)
        return false;
    *newName = dialog.FileName;
    return true;
}

// The hooks through which lower libraries reach the dialogs and values of
// higher ones.
void installHooks()
{
    Time_Icon::OpenDateTimeDialog = openDateTimeDialog;
    Prt_Scr_Icon::TakeSnapshot = PRTSCR_TakeSnapshot;
    STATE_SetupFileExt = [] { return MODSPC_SetupFileExt; };
    SnapshotManeger_Form::RenameDialog = renameSnapshot;
    GLOBAL_RemoteHooks.captureScreen = [](const std::string& path) {
        return FB_CaptureScreenToPNG("/dev/fb0", path.c_str());
    };
}

// SIGTERM and SIGINT end the event loop on the GUI thread: the handler only
// writes a byte into a pipe, a notifier on the GUI thread reads it and quits,
// so the program leaves the event loop the ordinary way and exits with 0.
int quitPipe[2] = {-1, -1};
// Set by the handler too: a quit asked before the event loop runs would be
// forgotten when exec() starts, so start-up looks at this before it.
volatile sig_atomic_t quitAsked = 0;

void onQuitSignal(int)
{
    quitAsked = 1;
    const int saved = errno;
    const char byte = 1;
    (void)!::write(quitPipe[1], &byte, 1);
    errno = saved;
}

void quitOnSignals(QApplication& app)
{
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        perror("quitOnSignals(): pipe");
        return;
    }
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        while (::read(quitPipe[0], &byte, 1) == 1) {
        }
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int GLOBAL_Initialize()
{
    // Start-up reads the firmware revision, switches the tones off and sets
    // the sample count before any screen exists: nothing else runs yet that
    // could wait behind it, so it asks the hardware server directly.
    CLIENT_BlockingAllowed startup("start-up reads and sets the hardware before the first screen");
    GLOBAL_GRAPH_Report_Color_Scheme = 2;
    GLOBAL_GRAPH_Screen_Color_Scheme = 1;
    SavedSettings.LoadSettings();
    G_ReportFileName.clear();
    G_HaveOpenReport = 0;
    SQLREP_ImageLoadDir = ReportTemp;
    SQLREP_ImageSaveDir = ReportTemp;
    SQLREP_HaveSectorInfo = 0;
    platform::makeDir(ReportTemp);
    G_LastSector.clear();
    G_LastFeeder.clear();
    G_SN = "No SN";

    Gp_Hardware = new Hardware();
    Gp_Generator = new Generator();
    Gp_Receiver = new Receiver();
    Gp_PA = new PA();
    Gp_VSWR = new VSWR();
    Gp_Hardware->LoadInfo();
    LIMITS_LoadFreqInfo();
    HARDWARE_LoadHardwareInfo();
    Gp_Generator->LoadFrequencyInfo();
    Gp_Receiver->LoadFrequencyInfo();

    Gp_LastPIMTestPoint = new PimTestPoint();
    Gp_IconBar = new IconBar(nullptr, "Icon Bar");
    installHooks();
    MSGBOX_CreateSharedBoxes();

    Gp_Report = new Report_rpt();
    Gp_ReportForm = new Report_Form(nullptr, nullptr, {});
    Gp_SiteInfoForm = new SiteInfo(nullptr, nullptr, {});
    Gp_ManageReport_Form = new ManageReport_Form(nullptr, nullptr, {});
    Gp_IPSettings_Form = new IPSettings_Form(nullptr, nullptr, {});
    Gp_SaveFile_Form = new SaveFile_Form(nullptr, nullptr, false, {});
    Gp_TextKeyBoard = new TextKeyBoard(nullptr, nullptr, true, {});
    Gp_NumericKeyPad = new KeyPad(nullptr, nullptr, true, {});
    Gp_Buzzer = new Buzzer();
    Gp_ManageResources_Form = new ManageResources_Form(nullptr, nullptr, {});
    Gp_Graph_Form = new Graph_Form(nullptr, nullptr, {});
    Gp_Buzzer->Mute = false;
    Gp_Buzzer->TurnOff();
    GLOBAL_TimerInterval = 120;

    _DETHER_NET_IP_Info network = {};
    if (DETHER_LoadInfo("/etc/eth0-setting", &network) == 0 && network.MAC[0] != '\0')
        G_SN = network.MAC;
    Gp_LastPIMTestPoint->LoadDefaultValues();

    Gp_PIM_RLoss_Form = new PIM_RLOSS_From(nullptr, "PIM and RLoss", Qt::Window);
    Gp_PIMvsTime_Form = new PIMvsTime_Form(nullptr, "Pim vs Time", Qt::Window);
    Gp_PIMvsTime_Form->RegisterRemote();
    Gp_FreqSweep_Form = new FreqSweep_Form(nullptr, "Freq Sweep", Qt::Window);
    Gp_PIMSweep2_Form = new PIMSweep2_Form(nullptr, "PIM Sweep", Qt::Window);
    PIMSweep2_Form::ConfigSweepFreqHook = MODSPC_PIMSweep2_ConfigSweepFreq;
    Gp_PIMSweep2_Form->RegisterSetUp();
    Gp_SaveFile2_Form = new SaveFile2_Form(nullptr, nullptr, false, {});
    // The report screens lie below the save-as dialog: they reach it here.
    RPT_RunSaveAsDialog = [](const QString& proposal, QString* name, int* usb) {
        Gp_SaveFile2_Form->SetFileName(proposal);
        if (Gp_SaveFile2_Form->exec() != 1)
            return 0;
        *name = Gp_SaveFile2_Form->FileName;
        *usb = Gp_SaveFile2_Form->USB ? 1 : 0;
        return 1;
    };
    Gp_PIMvsDistance_Form = new PIMvsDistance_Form(nullptr, "PIM vs Distance", Qt::Window);
    PIMvsDistance_Form::TxRxFreqRule = MODSPC_PIMvsDistance_CalculateTxAndRxFreq;
    Gp_RLossVsDistance_Form = new RLossVsDistance_Form(nullptr, "RLoss vs Distance", Qt::Window);
    Gp_DAS_Menu_Form = new DAS_Menu_Form(nullptr, "DAS Menu", Qt::Window);
    Gp_DAS_Tx_Form = new DAS_Tx_Form(nullptr, "DAS Tx", Qt::Window);
    Gp_DAS_Rx_Form = new DAS_Rx_Form(nullptr, "DAS Rx", Qt::Window);
    Gp_DTX_Form = new DTX_Form(nullptr, "DTX", Qt::Window);
    Gp_DTX_Form->RegisterRemote();
    DTX_Settings::TxRxFreqRule = MODSPC_PIMvsDistance_CalculateTxAndRxFreq;
    Gp_CLoss_Form = new CLoss_Form(nullptr, "CLoss", Qt::Window);

    MODSPC_LoadModelInfo();

    // An unknown model has no sample count of its own, and the hardware
    // refuses a count of 0: the receiver then keeps the count it has.
    if (Gp_Receiver->DefaultNOS > 0)
        Gp_Receiver->Initialize();
    else
        printf("GLOBAL_Initialize(): unknown hardware ID %d, the receiver keeps its sample count\n",
               Gp_Hardware->HardwareID);
    Gp_FreqSweep_Form->Initialize();
    Gp_CLoss_Form->Initialize();
    return 0;
}

void APP_StartServers()
{
    SCPISERV_Initialize(unsigned(platform::scpiPort()));
    REPSERV_Initialize(platform::jsonPort());
}

int MAIN_Initialize()
{
    GLOBAL_Initialize();
    return 0;
}

int MAIN_RestorBackups()
{
    if (platform::fileExists("/pim/reports/AutoSaveReport")) {
        RenameReport_Form dialog(nullptr, nullptr, true, {});
        dialog.SetOldFileName("AutoSaveReport");
        dialog.SetPrompt("An Autosave report was found on startup.");
        dialog.SetPromptLine2(" Do you want to save it? ");
        dialog.SetFileName("");
        dialog.exec();
    }
    return 0;
}

int G_DeletReportBackUp()
{
    printf("Deleting Old AutoSave Report\n");
    return platform::removeFile("/pim/reports/AutoSaveReport.html");
}

int KIVARO_Run(int argc, char** argv)
{
    platform::initProcess();
    // Screen-sized pictures and window buffers (800 x 600 x 4 bytes) come
    // from the heap, and freed memory stays there up to 8 MB: the splash's
    // picture and window buffer, freed before the main menu shows, are used
    // again for the menu's instead of being handed back and faulted in anew.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);

    // The heap start-up grows to, faulted in by a thread of its own, and the
    // font configuration, read by another, while the application starts.
    platform::startHeapWarmUp(kStartUpHeap);
    platform::startFontConfiguration();

    char version[32];
    printf("Statring Kivaro, Rev :%s\n", VER_GetVersionString(version));

    // Only the program name and the first argument reach the toolkit.
    int qtArgc = argc > 2 ? 2 : argc;
    QApplication app(qtArgc, argv);
    // The application object takes the user's locale; numbers in files, trace
    // lines and replies are always written and read with a decimal point.
    setlocale(LC_NUMERIC, "C");
    quitOnSignals(app);
    FORM_InstallLook();
    APP_InstallScreenTracker();

    platform::waitForFontConfiguration();
    auto* splash = new Logo_Form(nullptr, "Logo", Qt::Window | Qt::FramelessWindowHint);
    splash->show();
    QApplication::processEvents();

    GLOBAL_Initialize();
    QApplication::processEvents();

    Gp_Buzzer->TurnOn(2000);
    QApplication::processEvents();

    auto* menu = new MainMenu(nullptr, nullptr, {});
    PIM_T = menu;
    QApplication::processEvents();

    splash->hide();
    delete splash;
    // The splash button's icon left its 800 x 600 picture in the pixmap
    // cache: it goes with the splash instead of lasting the whole run.
    QPixmapCache::clear();
    QApplication::processEvents();

    menu->show();
    Gp_Buzzer->TurnOff();
    // The main menu has filled the remote mailbox's hook: a client may come now.
    APP_StartServers();
    platform::waitForHeapWarmUp();
    // From here on the GUI thread hands every hardware request to the queue.
    platform::markStartupEnded();
    printf("Kivaro Running\n");
    const int code = quitAsked ? 0 : app.exec();
    // The server threads end before the objects they reach; one waiting for
    // the GUI thread to carry out a command waits no more.
    GLOBAL_RemoteMailbox.Shutdown();
    SCPISERV_Close();
    REPSERV_Shutdown();
    return code;
}
