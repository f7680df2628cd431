/*
 * Maps SCPI headers to handlers and carries the commands out through RemoteMenu, the bridge to the
 * instrument's screens. The parser finds a row, copies its parameter code and format into the
 * message and calls the row's set or query function, so one handler can serve many rows. Set
 * handlers read a number from the argument, check it and pass it on; query handlers fetch a double
 * and format it into the reply. A rejected argument raises the command-error box, while a missing
 * screen side gives a failure result with no box and no reply. Frequencies are Hz on the wire and
 * MHz inside.
 */
#include "remote/SCPICommands.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "foundation/Generator.h"
#include "foundation/STR.h"
#include "remote/RemoteMenu.h"
#include "remote/SCPIParser.h"
#include "remote/SCPIServer.h"

#include <QMutexLocker>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

// clang-format off
const SCPI_Command SPCI_Commands[] = {
    {"INIT:PIM:MEAS", SCPI_INIT_PIM_MEAS, nullptr, 0, ""},
    {"MEAS:UNIT:PIM", SCPI_Units_Set, SCPI_Units_Get, 29, ""},
    {"MEAS:UNIT:DIST", SCPI_Units_Set, SCPI_Units_Get, 30, ""},
    {"MEAS:UNIT:VSWR", SCPI_Units_Set, SCPI_Units_Get, 31, ""},
    {"SCRN:CAPT", SCPI_Screen_Capture, nullptr, 1001, ""},
    {"DTP:MEAS:STAT", nullptr, SCPI_DTX_GetParameter, 103, "%.0f\n"},
    {"DTF:MEAS:STAT", nullptr, SCPI_DTX_GetParameter, 204, "%.0f\n"},
    {"CONF:DTX:SET", SCPI_CONF_DTX_SET, SCPI_CONF_DTX_GET, 0, ""},
    {"DTP:CAL:INIT", SCPI_DTX_ExecuteCommand, nullptr, 201, ""},
    {"DTP:CAL:LOAD", SCPI_DTX_ExecuteCommand, nullptr, 202, ""},
    {"DTF:CAL:INIT", SCPI_DTX_ExecuteCommand, nullptr, 101, ""},
    {"DTF:CAL:LOAD", SCPI_DTX_ExecuteCommand, nullptr, 102, ""},
    {"DTF:CAL:OPEN", SCPI_DTX_ExecuteCommand, nullptr, 103, ""},
    {"DTF:CAL:SHORT", SCPI_DTX_ExecuteCommand, nullptr, 104, ""},
    {"DTF:CAL:FIN", SCPI_DTX_ExecuteCommand, nullptr, 105, ""},
    {"INIT:DTX:MEAS", nullptr, nullptr, 0, ""},
    {"DTP:MEAS:DATA", nullptr, SCPI_DTX_GetData, 101, "%.1f"},
    {"DTP:MEAS:HEAD", nullptr, SCPI_DTX_GetData, 102, "%.1f"},
    {"DTF:MEAS:DATA", nullptr, SCPI_DTX_GetData, 201, "%.1f"},
    {"DTF:MEAS:HEAD", nullptr, SCPI_DTX_GetData, 202, "%.1f"},
    {"DTX:OUT:POW", SCPI_DTX_SetParameter, SCPI_DTX_GetParameter, 16, "%.1f\n", SCPI_SENS_OPTIONAL},
    {"DTX:MEAS:DIS", SCPI_DTX_SetParameter, SCPI_DTX_GetParameter, 17, "%.1f\n", SCPI_SENS_OPTIONAL},
    {"DTX:MEAS:DIS:MET", SCPI_DTX_SetParameter, SCPI_DTX_GetParameter, 18, "%.1f\n", SCPI_SENS_OPTIONAL},
    {"DTX:MEAS:DIS:FEET", SCPI_DTX_SetParameter, SCPI_DTX_GetParameter, 19, "%.1f\n", SCPI_SENS_OPTIONAL},
    {"DTX:CAB:LOSS", SCPI_DTX_SetParameter, SCPI_DTX_GetParameter, 20, "%.2f\n", SCPI_SENS_OPTIONAL},
    {"DTX:CAB:LOSS:MET", SCPI_DTX_SetParameter, SCPI_DTX_GetParameter, 21, "%.2f\n", SCPI_SENS_OPTIONAL},
    {"DTX:CAB:LOSS:FEET", SCPI_DTX_SetParameter, SCPI_DTX_GetParameter, 22, "%.2f\n", SCPI_SENS_OPTIONAL},
    {"DTX:CAB:VEL", SCPI_DTX_SetParameter, SCPI_DTX_GetParameter, 23, "%.2f\n", SCPI_SENS_OPTIONAL},
    {"DTX:ANT:ON", SCPI_DTX_SetParameter, SCPI_DTX_GetParameter, 24, "%.0f\n", SCPI_SENS_OPTIONAL},
    {"DTX:ANT:LOC", SCPI_DTX_SetParameter, SCPI_DTX_GetParameter, 25, "%.1f\n", SCPI_SENS_OPTIONAL},
    {"DTX:ANT:LOC:MET", SCPI_DTX_SetParameter, SCPI_DTX_GetParameter, 26, "%.1f\n", SCPI_SENS_OPTIONAL},
    {"DTX:ANT:LOC:FEET", SCPI_DTX_SetParameter, SCPI_DTX_GetParameter, 27, "%.1f\n", SCPI_SENS_OPTIONAL},
    {"PIM:MEAS:DATA:PIM", nullptr, SCPI_PVT_GetData, 501, "%.1f"},
    {"PIM:MEAS:DATA:VSWR", nullptr, SCPI_PVT_GetData, 502, "%.1f"},
    {"PIM:MEAS:HEAD", nullptr, SCPI_PVT_GetData, 503, "%.1f"},
    {"CONF:PIM:SET", SCPI_CONF_PIM_SET, SCPI_CONF_PIM_GET, 0, ""},
    {"CONF:SCPI:DIRC:ON", SCPI_CONF_SCPI_Direct, nullptr, 0, ""},
    {"CONF:SCPI:DIRC:OFF", SCPI_CONF_SCPI_Normal, nullptr, 0, ""},
    {"PIM:OUT:POW", SCPI_SENS_PIM_OUT_POW_Set, SCPI_SENS_PIM_OUT_POW_Get, 0, "", SCPI_SENS_OPTIONAL},
    {"PIM:TES:DUR", SCPI_SENS_PIM_TES_DUR_Set, SCPI_SENS_PIM_TES_DUR_Get, 0, "", SCPI_SENS_OPTIONAL},
    {"PIM:FREQ:RX", SCPI_SENS_PIM_FREQ_RX_Set, SCPI_SENS_PIM_FREQ_RX_Get, 0, "", SCPI_SENS_OPTIONAL},
    {"PIM:FREQ:F1", SCPI_SENS_PIM_FREQ_F1_Set, SCPI_SENS_PIM_FREQ_F1_Get, 0, "", SCPI_SENS_OPTIONAL},
    {"PIM:FREQ:F2", SCPI_SENS_PIM_FREQ_F2_Set, SCPI_SENS_PIM_FREQ_F2_Get, 0, "", SCPI_SENS_OPTIONAL},
    {"PIM:AUT", SCPI_SENS_PIM_AUT_Set, SCPI_SENS_PIM_AUT_Get, 0, "", SCPI_SENS_OPTIONAL},
    {"PIM:MEAS:VAL", nullptr, SCPI_SENS_PIM_MEAS_VAL_Get, 0, "", SCPI_SENS_OPTIONAL},
    {"PIM:MEAS:STAT", nullptr, SCPI_SENS_PIM_MEAS_STAT_Get, 0, "", SCPI_SENS_OPTIONAL},
    {"PIM:IMD:ORD", SCPI_SENS_PIM_IMD_ORD_Set, SCPI_SENS_PIM_IMD_ORD_Get, 0, "", SCPI_SENS_OPTIONAL},
    {"*IDN", nullptr, SCPI_IDENT_Get, 0, ""},
    {"", nullptr, nullptr, 0, ""},
};
// clang-format on

namespace {

int replyValue(_RX_Message_* m, const char* format, double value)
{
    m->reply = SCPISERV_FormatValue(format, value);
    return 0;
}

// A query answered through RMT_Get: the value (0 when refused) in format,
// nothing when the screen's side is not there.
int replyGet(_RX_Message_* m, int code, const char* format, double scale = 1.0)
{
    // The start value matters: it is what gets sent when RMT_Get refuses the code without writing
    // to value.
    double value = 0.0;
    if (RemoteMenu::RMT_Get(code, &value) == RMT_NO_HANDLER)
        return -1;
    // The scale turns the internal unit into the wire's: a tone of 935.5 MHz with scale 1000000
    // and "%f\n" is sent as 935500000.000000.
    return replyValue(m, format, value * scale);
}

// A value outside what the instrument can take: the command-error box, and
// nothing changes.
int refuseValue(_RX_Message_* m)
{
    SCPI_Command_Error(m);
    return -1;
}

// A tone frequency set: MHz within that tone's ranges of the model.
int setTone(_RX_Message_* m, int code)
{
    double hz;
    if (!SCPI_ReadNumber(m->argument, &hz))
        return refuseValue(m);
    // The argument is in Hz, the model's ranges are in MHz: 935500000 becomes 935.5.
    const double mhz = hz / 1000000.0;
    bool ok = false;
    {
        // The lock covers the look at the generator and nothing more; the block ends, and releases
        // it, before the error box or RMT_Set is reached. With no generator ok stays false, so the
        // tone is refused.
        QMutexLocker lock(&GLOBAL_AppLock);
        if (const Generator* g = Gp_Generator) {
            // ToneFreqAllowed counts tones from 1. A code other than RMT_F1 is taken as tone 2, so
            // this function is meant for RMT_F1 and RMT_F2 alone.
            ok = g->ToneFreqAllowed(code == RMT_F1 ? 1 : 2, mhz);
        }
    }
    if (!ok)
        return refuseValue(m);
    return RemoteMenu::RMT_Set(code, mhz);
}

// Sends a list of values for the data and header rows. The row's parameter code tells fill which
// list is wanted, and the row's format is applied to the values by SCPISERV_FormatDoubleArray.
int replyArray(_RX_Message_* m, int (*fill)(int, double*, int*))
{
    // One buffer per server thread, kept between replies: only the first
    // count values are read back.
    thread_local std::vector<double> values(SCPISERV_MaxArrayValues, 0.0);
    // In and out: fill receives the room in the buffer and leaves the number of values there.
    int count = SCPISERV_MaxArrayValues;
    if (fill(m->parameter, values.data(), &count) == RMT_NO_HANDLER)
        return -1;
    // Bounds the count that came back before it is used to read the buffer: a negative count
    // becomes 0, one above the buffer's size becomes that size.
    count = std::clamp(count, 0, SCPISERV_MaxArrayValues);
    m->reply = SCPISERV_FormatDoubleArray(values.data(), count, m->format);
    return 0;
}

// The name becomes part of a path, so it may hold just ASCII letters, digits, '_', '-' and '.'.
// Having no '/' keeps it inside the snapshot folder, and refusing a leading dot rules out "..",
// and hidden files. "site_12" passes; "a/b", ".x" and an empty name do not.
bool validCaptureName(const std::string& name)
{
    if (name.empty() || name[0] == '.')
        return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                     || c == '_' || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

// Text after the number is ignored, so "43dBm" reads as 43 and " +2.5e1" as 25. On failure value
// is not written, and a caller that goes on regardless must have set it first.
bool SCPI_ReadNumber(const std::string& argument, double* value)
{
    // std::from_chars neither skips blanks nor accepts a leading '+', so both are dealt with by
    // hand before it is called.
    const char* p = argument.c_str();
    const char* end = p + argument.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
        // A second sign is refused here because from_chars would accept a '-' itself: "+-5" would
        // otherwise read as -5.
        if (p < end && (*p == '+' || *p == '-'))
            return false;
    }
    double v = 0.0;
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    // The error code covers text that is no number and values too large for a double. The isfinite
    // test is still needed, since from_chars accepts "inf" and "nan" as valid numbers.
    if (r.ec != std::errc() || !std::isfinite(v))
        return false;
    *value = negative ? -v : v;
    return true;
}

// The argument picks the measurement. The parser shortens header words but leaves the argument as
// received, hence the prefix tests: "INIT:PIM:MEAS NOISE" still selects the noise command. The two
// distance measurements go through SCPI_DTX_Execute, the other two through ExecuteCommand.
int SCPI_INIT_PIM_MEAS(_RX_Message_* m)
{
    const std::string& a = m->argument;
    if (STR_StartsWith(a, "DTP"))
        return RemoteMenu::SCPI_DTX_Execute(RMT_CMD_DTP_MEAS);
    if (STR_StartsWith(a, "DTF"))
        return RemoteMenu::SCPI_DTX_Execute(RMT_CMD_DTF_MEAS);
    if (STR_StartsWith(a, "NOIS"))
        return RemoteMenu::ExecuteCommand(RMT_CMD_PVT_NOISE);
    if (STR_StartsWith(a, "PIM"))
        return RemoteMenu::ExecuteCommand(RMT_CMD_PVT_START);
    SCPI_Command_Error(m);
    return -1;
}

// Shared by the PIM, distance and VSWR unit rows, which differ in their parameter code (29, 30,
// 31); the whole message is handed on, so that code goes with it.
int SCPI_Units_Set(_RX_Message_* m)
{
    return RemoteMenu::SCPI_Units_Set(m);
}

int SCPI_Units_Get(_RX_Message_* m)
{
    return RemoteMenu::SCPI_Units_Get(m);
}

int SCPI_Screen_Capture(_RX_Message_* m)
{
    printf("SCPI_Screen_Capture(): Start \n");
    if (!validCaptureName(m->argument))
        return refuseValue(m);
    const auto& capture = GLOBAL_RemoteHooks.captureScreen;
    if (!capture)
        return -1;
    // The extension is added here, so the client sends the bare name: "site_12" is saved as
    // /pim/Snapshots/site_12.png.
    const std::string name = "/pim/Snapshots/" + m->argument + "." + "png";
    printf("SCPI_Screen_Capture(): File Name = %s\n", name.c_str());
    const int r = capture(name);
    // The capture's result: the open's code less 1000 when the framebuffer
    // could not be opened, -2000 when it could not be copied (the open gave
    // 0), the PNG write's code less 3000 when the file could not be written.
    if (r <= -1000 && r > -3000) {
        // Undoes the offset for the log: -1002 prints as -2, while -2000 and below, where the open
        // itself succeeded, print as 0.
        const int openResult = r > -2000 ? r + 1000 : 0;
        printf("SCPI_Screen_Capture(): Error %d, Openning Frame Buffer\n", openResult);
        return -1;
    }
    printf("SCPI_Screen_Capture(): FB_SaveFB_As_PNG(...) returned %d\n", r <= -3000 ? r + 3000 : r);
    printf("SCPI_Screen_Capture(): Exiting\n");
    return r == 0 ? 0 : -1;
}

int SCPI_DTX_GetParameter(_RX_Message_* m)
{
    // A parameter the screen does not know leaves the value: it reads 0, not
    // the previous reply's value.
    double value = 0.0;
    if (RemoteMenu::SCPI_DTX_Get(m->parameter, &value) == RMT_NO_HANDLER)
        return -1;
    return replyValue(m, m->format, value);
}

int SCPI_DTX_SetParameter(_RX_Message_* m)
{
    // A value the screen refuses (out of range, not a number) gets the
    // command-error box and changes nothing.
    double value = 0.0;
    if (!SCPI_ReadNumber(m->argument, &value))
        return refuseValue(m);
    // The missing-screen result is sorted out before the refusal test, so that it fails quietly;
    // just a -1 from the screen brings up the box.
    const int r = RemoteMenu::SCPI_DTX_Set(m->parameter, value);
    if (r == RMT_NO_HANDLER)
        return -1;
    return r == -1 ? refuseValue(m) : r;
}

// Parameter codes have meaning only together with their handler: 102 here comes from the
// DTF:CAL:LOAD row, yet the same 102 in SCPI_DTX_GetData comes from DTP:MEAS:HEAD.
int SCPI_DTX_ExecuteCommand(_RX_Message_* m)
{
    return RemoteMenu::SCPI_DTX_Execute(m->parameter);
}

int SCPI_DTX_GetData(_RX_Message_* m)
{
    return replyArray(m, RemoteMenu::SCPI_DTX_GetDoubleData);
}

int SCPI_PVT_GetData(_RX_Message_* m)
{
    return replyArray(m, RemoteMenu::SCPI_PVT_GetDoubleData);
}

int SCPI_CONF_DTX_SET(_RX_Message_*)
{
    return RemoteMenu::ExecuteCommand(RMT_CMD_DTX_OPEN);
}

// Reads the active window directly instead of asking through RMT_Get, as SCPI_CONF_PIM_GET does,
// so this query has no missing-screen failure.
int SCPI_CONF_DTX_GET(_RX_Message_* m)
{
    return replyValue(m, "%.0f\n", GLOBAL_GetActiveWindow() == ActiveWindow::DTX ? 1.0 : 0.0);
}

int SCPI_CONF_PIM_SET(_RX_Message_*)
{
    return RemoteMenu::ExecuteCommand(RMT_CMD_PVT_OPEN);
}

int SCPI_CONF_PIM_GET(_RX_Message_* m)
{
    return replyGet(m, RMT_PVT_ACTIVE, "%.0f\n");
}

int SCPI_CONF_SCPI_Direct(_RX_Message_*)
{
    return RemoteMenu::ExecuteCommand(RMT_CMD_DIRECT_ON);
}

int SCPI_CONF_SCPI_Normal(_RX_Message_*)
{
    return RemoteMenu::ExecuteCommand(RMT_CMD_DIRECT_OFF);
}

// The limits belong to the connected generator and both ends are allowed. Without a generator
// there is nothing to check against, so each power is refused.
int SCPI_SENS_PIM_OUT_POW_Set(_RX_Message_* m)
{
    double dBm;
    if (!SCPI_ReadNumber(m->argument, &dBm))
        return refuseValue(m);
    bool ok = false;
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        if (const Generator* g = Gp_Generator)
            ok = dBm >= g->MinTxPower && dBm <= g->MaxTxPower;
    }
    if (!ok)
        return refuseValue(m);
    return RemoteMenu::RMT_Set(RMT_TX_POWER, dBm);
}

int SCPI_SENS_PIM_OUT_POW_Get(_RX_Message_* m)
{
    return replyGet(m, RMT_TX_POWER, "%.1f\n");
}

int SCPI_SENS_PIM_TES_DUR_Set(_RX_Message_* m)
{
    // Checked as a real number, before it becomes whole seconds.
    double seconds;
    // Both limits are allowed. Testing the real number means 240.4 is refused, although it would
    // be 240 as whole seconds.
    if (!SCPI_ReadNumber(m->argument, &seconds) || seconds < SCPI_MinTestTime || seconds > SCPI_MaxTestTime)
        return refuseValue(m);
    const int r = RemoteMenu::RMT_Set(RMT_TEST_TIME, seconds);
    return r == RMT_NO_HANDLER ? -1 : r;
}

int SCPI_SENS_PIM_TES_DUR_Get(_RX_Message_* m)
{
    return replyGet(m, RMT_TEST_TIME, "%.1f\n");
}

int SCPI_SENS_PIM_FREQ_RX_Set(_RX_Message_* m)
{
    // The receive frequency follows from the tones: accepted, no effect.
    double hz = 0.0;
    // The result is ignored on purpose of the row's no-effect rule: an unreadable argument leaves
    // hz at 0 and brings up no error box.
    SCPI_ReadNumber(m->argument, &hz);
    const int r = RemoteMenu::RMT_Set(RMT_RX_FREQ, hz / 1000000.0);
    return r == RMT_NO_HANDLER ? -1 : r;
}

int SCPI_SENS_PIM_FREQ_RX_Get(_RX_Message_* m)
{
    return replyGet(m, RMT_RX_FREQ, "%f\n", 1000000.0);
}

int SCPI_SENS_PIM_FREQ_F1_Set(_RX_Message_* m)
{
    return setTone(m, RMT_F1);
}

int SCPI_SENS_PIM_FREQ_F1_Get(_RX_Message_* m)
{
    return replyGet(m, RMT_F1, "%f\n", 1000000.0);
}

int SCPI_SENS_PIM_FREQ_F2_Set(_RX_Message_* m)
{
    return setTone(m, RMT_F2);
}

int SCPI_SENS_PIM_FREQ_F2_Get(_RX_Message_* m)
{
    return replyGet(m, RMT_F2, "%f\n", 1000000.0);
}

// Accepts whatever argument comes and changes nothing; the matching query answers a constant 1.
int SCPI_SENS_PIM_AUT_Set(_RX_Message_*)
{
    return 0;
}

int SCPI_SENS_PIM_AUT_Get(_RX_Message_* m)
{
    m->reply = "1\n";
    return 0;
}

int SCPI_SENS_PIM_MEAS_VAL_Get(_RX_Message_* m)
{
    double dBc = 0.0, dBm = 0.0;
    // Both peaks are fetched before the reply is built, so a failure on either leaves it empty
    // instead of half filled. Values of -153.0 dBc and -110.0 dBm are sent as "-153.0/-110.0".
    if (RemoteMenu::RMT_Get(RMT_PEAK_DBC, &dBc) == RMT_NO_HANDLER)
        return -1;
    if (RemoteMenu::RMT_Get(RMT_PEAK_DBM, &dBm) == RMT_NO_HANDLER)
        return -1;
    m->reply = SCPISERV_FormatValue("%.1f/", dBc) + SCPISERV_FormatValue("%.1f\n", dBm);
    return 0;
}

int SCPI_SENS_PIM_MEAS_STAT_Get(_RX_Message_* m)
{
    return replyGet(m, RMT_RUNNING, "%.0f\n");
}

int SCPI_SENS_PIM_IMD_ORD_Set(_RX_Message_* m)
{
    // Orders 3, 5, 7 and 9, checked before the value becomes a whole number.
    double order;
    // The range tests come first so that the cast to int sees nothing outside 3 to 10. The upper
    // test is below 10, not up to 9, so a fraction passes: 7.5 counts as 7, is odd, and goes on to
    // RMT_Set as 7.5.
    if (!SCPI_ReadNumber(m->argument, &order) || order < 3.0 || order >= 10.0 || int(order) % 2 == 0)
        return refuseValue(m);
    return RemoteMenu::RMT_Set(RMT_IM_ORDER, order);
}

int SCPI_SENS_PIM_IMD_ORD_Get(_RX_Message_* m)
{
    return replyGet(m, RMT_IM_ORDER, "%.1f\n");
}

// GetIdent writes straight into the message's reply, so no row format is applied.
int SCPI_IDENT_Get(_RX_Message_* m)
{
    return RemoteMenu::GetIdent(m->reply);
}

int SCPI_SETTINGS_LOAD(_RX_Message_*)
{
    printf("SCPI_SETTINGS_LOAD(): Start \n");
    return 0;
}

int SCPI_SETTINGS_SAVE(_RX_Message_*)
{
    printf("SCPI_SETTINGS_SAVE(): Start \n");
    return 0;
}
