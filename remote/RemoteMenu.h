// The main menu's remote interface as the SCPI handlers use it, on the SCPI
// server thread: value settings and queries of the PIM test set-up and the
// PIM-vs-time screen with their window and direct-mode checks, the distance
// screen's pass-throughs, the display units, the identity and the error box.
// Values are read and written under GLOBAL_AppLock; everything that must run
// on the GUI thread goes through the mailbox (core/RemoteBridge.h), which is
// never waited on with the lock held.
#pragma once

#include <string>

struct _RX_Message_;

// Result of a call whose screen side is not there (its hook is empty): the
// handler then sends nothing, as for a command without a handler.
constexpr int RMT_NO_HANDLER = -2;

// Parameter codes of RMT_Set / RMT_Get.
enum RemoteParameter : int {
    RMT_F1 = 1,
    RMT_F2 = 2,
    RMT_IM_ORDER = 3,
    RMT_TX_POWER = 4,
    RMT_TEST_TIME = 5,
    RMT_RUNNING = 7,
    RMT_PEAK_DBM = 10,
    RMT_PEAK_DBC = 11,
    RMT_RX_FREQ = 12,
    RMT_PVT_ACTIVE = 14,
};

// The distance screen's status queries (DTP:MEAS:STAT?, DTF:MEAS:STAT?).
constexpr int RMT_DTP_STATUS = 103;
constexpr int RMT_DTF_STATUS = 204;

class RemoteMenu {
public:
    // Codes 1 to 4 (MHz, order, dBm) on the test point, others to the
    // PIM-vs-time screen. 0, -1 refused (box shown), or the screen's result.
    static int RMT_Set(int code, double value);
    // 0 and the value, -1 refused (box shown, value 0), the screen's result,
    // or RMT_NO_HANDLER.
    static int RMT_Get(int code, double* value);

    static int SCPI_DTX_Set(int code, double value);
    static int SCPI_DTX_Get(int code, double* value);
    static int SCPI_DTX_GetDoubleData(int code, double* values, int* count);
    static int SCPI_DTX_Execute(int code);
    static int SCPI_PVT_GetDoubleData(int code, double* values, int* count);

    static int SCPI_Units_Set(_RX_Message_* message);
    static int SCPI_Units_Get(_RX_Message_* message);

    // The identity text, at most 1,049 characters. 0.
    static int GetIdent(std::string& text);
    // "SCPI Command Error !!!\n" + text in the warning box, without waiting.
    static int DisplaySCPICommandError(const char* text);
    // A refusal box ("SCPI Command Error !!!" caption unless given).
    static void ShowRefusal(const char* text, const char* caption = nullptr);

    // The mailbox's posts (core/RemoteBridge.h): 0, or -1 after the busy
    // refusal box when the GUI thread did not take the command within the
    // mailbox's wait limit.
    static int ExecuteCommand(int code, void* data = nullptr);
    static int ExecuteCommandWait(int code, void* data = nullptr);
};
