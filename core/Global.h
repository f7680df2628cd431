// Application-wide globals: the singletons every subsystem reaches, and the
// few values shared between screens. They are created by start-up and live
// until the process ends.
#pragma once

#include <QRecursiveMutex>
#include <atomic>
#include <string>

class Hardware;
class Generator;
class Receiver;
class PA;
class VSWR;
class Buzzer;
class PimTestPoint;
class IconBar;
class frm_WarningBox;
class frm_MessageOK;
class frm_WarningOK;
class KeyPad;
class TextKeyBoard;
class Graph_Form;
class PIM_RLOSS_From;
class PIMvsTime_Form;
class FreqSweep_Form;
class PIMSweep2_Form;
class PIMvsDistance_Form;
class RLossVsDistance_Form;
class DAS_Menu_Form;
class DAS_Tx_Form;
class DAS_Rx_Form;
class DTX_Form;
class CLoss_Form;
class MainMenu;
class Report_Form;
class SiteInfo;
class ManageReport_Form;
class IPSettings_Form;
class QWidget;
class Settings;
struct _Server_;

// The application lock: serialises the server threads' and the measurement
// workers' work on screens, graphs and reports with the GUI thread. Never held
// across a modal dialog, a wait for the GUI thread or a hardware-server
// request. A recursive mutex that knows whether the calling thread holds it
// (the hardware client refuses a request made under it); taken through
// QMutexLocker like any Qt mutex.
class AppLockMutex {
public:
    void lock() noexcept;
    void unlock() noexcept;
    bool tryLock(int timeoutMs = 0) noexcept;
    bool try_lock() noexcept { return tryLock(); }
    // The calling thread holds the lock (any depth).
    bool HeldByCurrentThread() const noexcept;

private:
    QRecursiveMutex mutex_;
};
extern AppLockMutex GLOBAL_AppLock;

extern int GLOBAL_GRAPH_Screen_Color_Scheme;
extern int GLOBAL_GRAPH_Report_Color_Scheme;
extern int GLOBAL_TimerInterval;
extern int GLOBAL_AudioState;

extern std::string G_SN;
extern std::string G_LastSector;
extern std::string G_LastFeeder;
extern std::string G_ReportFileName;
extern int G_HaveOpenReport;

// The global settings, loaded at start-up from "/pim/setups/global.settings".
extern Settings SavedSettings;
// The hardware server's address ("127.0.0.1", 9999; see foundation/Client.h).
extern _Server_ HardwareServer;

extern Hardware* Gp_Hardware;
extern Generator* Gp_Generator;
extern Receiver* Gp_Receiver;
extern PA* Gp_PA;
extern VSWR* Gp_VSWR;
extern Buzzer* Gp_Buzzer;
extern PimTestPoint* Gp_LastPIMTestPoint;
extern IconBar* Gp_IconBar;
extern frm_WarningBox* Gp_WarningBox;
extern frm_MessageOK* Gp_MessageOK_Form;
extern frm_WarningOK* Gp_WarningOK;
extern KeyPad* Gp_NumericKeyPad;
extern TextKeyBoard* Gp_TextKeyBoard;
extern Graph_Form* Gp_Graph_Form;
extern PIM_RLOSS_From* Gp_PIM_RLoss_Form;
extern PIMvsTime_Form* Gp_PIMvsTime_Form;
extern FreqSweep_Form* Gp_FreqSweep_Form;
extern PIMSweep2_Form* Gp_PIMSweep2_Form;
extern PIMvsDistance_Form* Gp_PIMvsDistance_Form;
extern RLossVsDistance_Form* Gp_RLossVsDistance_Form;
extern DAS_Menu_Form* Gp_DAS_Menu_Form;
extern DAS_Tx_Form* Gp_DAS_Tx_Form;
extern DAS_Rx_Form* Gp_DAS_Rx_Form;
extern DTX_Form* Gp_DTX_Form;
extern CLoss_Form* Gp_CLoss_Form;
extern Report_Form* Gp_ReportForm;
extern SiteInfo* Gp_SiteInfoForm;
extern ManageReport_Form* Gp_ManageReport_Form;
extern IPSettings_Form* Gp_IPSettings_Form;
// Kept for older screens that are not built; they stay empty.
extern QWidget* Gp_PIM_RLoss_2_Form;
extern QWidget* Gp_PIMSweep_Form;
extern QWidget* Gp_ReportManeger_From;

// The main menu, published by main() only once it is completely built: a
// server thread reads either null or the finished menu.
extern std::atomic<MainMenu*> PIM_T;

// Fixed frequency and hardware records that nothing else reads.
struct _FrequencyInfo_ {
    int Valid;
    int NumberOfBands;
    double TxMinFreq[20];
    double TxMaxFreq[20];
    double RxMinFreq[20];
    double RxMaxFreq[20];
};
extern _FrequencyInfo_ LIMITS_FrequencyInfo;

struct _HardwareInfo_ {
    std::string Band;
    std::string Version;
    std::string CalDate;
    std::string CalDueDate;
};
extern _HardwareInfo_ HardwareInfo;

// Valid 1, two bands: 1930-1990 / 2110-2170 and 1710-1770 / 1850-1910 MHz. Returns 0.
int LIMITS_LoadFreqInfo();
// "1900", "1.2.3", "5/6/10", "5/6/11". Returns 0.
int HARDWARE_LoadHardwareInfo();
