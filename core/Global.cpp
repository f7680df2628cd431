/*
 * Defines the shared objects' pointers and values as they stand before start-up fills them, and
 * the application lock. The lock pairs a recursive mutex with a depth count kept per thread, which
 * is how a thread can ask whether it holds the lock itself. The count belongs to the thread, not
 * to the mutex object, so it is right only while GLOBAL_AppLock is the one instance.
 */
#include "core/Global.h"


namespace {
// How deep the calling thread holds GLOBAL_AppLock.
thread_local int appLockDepth = 0;
}

void AppLockMutex::lock() noexcept
{
    mutex_.lock();
    ++appLockDepth;
}

// Must run on the thread that locked, as it lowers the caller's own count: two locks and one
// unlock leave depth 1, still held.
void AppLockMutex::unlock() noexcept
{
    --appLockDepth;
    mutex_.unlock();
}

bool AppLockMutex::tryLock(int timeoutMs) noexcept
{
    // A failed attempt leaves the count alone, so the caller must not unlock after it.
    if (!mutex_.tryLock(timeoutMs))
        return false;
    ++appLockDepth;
    return true;
}

bool AppLockMutex::HeldByCurrentThread() const noexcept
{
    return appLockDepth > 0;
}

AppLockMutex GLOBAL_AppLock;

int GLOBAL_GRAPH_Screen_Color_Scheme = 1;
int GLOBAL_GRAPH_Report_Color_Scheme = 2;
int GLOBAL_TimerInterval = 120;
int GLOBAL_AudioState = 0;

std::string G_SN;
std::string G_LastSector;
std::string G_LastFeeder;
std::string G_ReportFileName;
int G_HaveOpenReport = 0;


Hardware* Gp_Hardware = nullptr;
Generator* Gp_Generator = nullptr;
Receiver* Gp_Receiver = nullptr;
PA* Gp_PA = nullptr;
VSWR* Gp_VSWR = nullptr;
Buzzer* Gp_Buzzer = nullptr;
PimTestPoint* Gp_LastPIMTestPoint = nullptr;
IconBar* Gp_IconBar = nullptr;
frm_WarningBox* Gp_WarningBox = nullptr;
frm_MessageOK* Gp_MessageOK_Form = nullptr;
frm_WarningOK* Gp_WarningOK = nullptr;
KeyPad* Gp_NumericKeyPad = nullptr;
TextKeyBoard* Gp_TextKeyBoard = nullptr;
Graph_Form* Gp_Graph_Form = nullptr;
PIM_RLOSS_From* Gp_PIM_RLoss_Form = nullptr;
PIMvsTime_Form* Gp_PIMvsTime_Form = nullptr;
FreqSweep_Form* Gp_FreqSweep_Form = nullptr;
PIMSweep2_Form* Gp_PIMSweep2_Form = nullptr;
PIMvsDistance_Form* Gp_PIMvsDistance_Form = nullptr;
RLossVsDistance_Form* Gp_RLossVsDistance_Form = nullptr;
DAS_Menu_Form* Gp_DAS_Menu_Form = nullptr;
DAS_Tx_Form* Gp_DAS_Tx_Form = nullptr;
DAS_Rx_Form* Gp_DAS_Rx_Form = nullptr;
DTX_Form* Gp_DTX_Form = nullptr;
CLoss_Form* Gp_CLoss_Form = nullptr;
IPSettings_Form* Gp_IPSettings_Form = nullptr;
QWidget* Gp_PIM_RLoss_2_Form = nullptr;
QWidget* Gp_PIMSweep_Form = nullptr;
QWidget* Gp_ReportManeger_From = nullptr;
std::atomic<MainMenu*> PIM_T{nullptr};

_FrequencyInfo_ LIMITS_FrequencyInfo = {};
_HardwareInfo_ HardwareInfo;

int LIMITS_LoadFreqInfo()
{
    // Only indices 0 and 1 are filled; the other 18 slots of each array stay zero, so
    // NumberOfBands bounds the valid entries.
    _FrequencyInfo_& f = LIMITS_FrequencyInfo;
    f.Valid = 1;
    f.NumberOfBands = 2;
    f.TxMinFreq[0] = 1930;
    f.TxMinFreq[1] = 2110;
    f.TxMaxFreq[0] = 1990;
    f.TxMaxFreq[1] = 2170;
    f.RxMinFreq[0] = 1710;
    f.RxMinFreq[1] = 1850;
    f.RxMaxFreq[0] = 1770;
    f.RxMaxFreq[1] = 1910;
    return 0;
}

int HARDWARE_LoadHardwareInfo()
{
    HardwareInfo.Band = "1900";
    HardwareInfo.Version = "1.2.3";
    HardwareInfo.CalDate = "5/6/10";
    HardwareInfo.CalDueDate = "5/6/11";
    return 0;
}
