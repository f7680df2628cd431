#include "instrument/Hardware.h"

#include "foundation/CalDate.h"
#include "foundation/Client.h"
#include "foundation/EEPROM_16.h"
#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementEngine.h"
#include "instrument/LinePowerLimit.h"
#include "foundation/Receiver.h"
#include "core/Global.h"
#include "toolkit/MessageBoxes.h"

#include <cstdio>
#include <memory>
#include <mutex>

void Hardware::LoadInfo()
{
    if (LoadHardwareID() != 0) {
        HardwareID = HARDWARE_UnknownID;
        printf("Hardware::LoadInfo(): Hardware ID set to %d\n", HardwareID);
    }
    LoadCalInfo();
    int status = 0;
    CLIENT_GetInt("firmwarerevmajor", &FirmwareRevMajor, &status, HardwareServer);
    CLIENT_GetInt("firmwarerevminor", &FirmwareRevMinor, &status, HardwareServer);
    CLIENT_GetInt("firmwarerevbugfix", &FirmwareRevBugFix, &status, HardwareServer);
    CLIENT_GetInt("deviceid", &DeviceID, &status, HardwareServer);
    char text[40];
    snprintf(text, sizeof text, "%d.%d.%d", FirmwareRevMajor, FirmwareRevMinor, FirmwareRevBugFix);
    FirmwareRev = text;
}

int Hardware::LoadHardwareID()
{
    unsigned char bytes[4];
    int rc = EEPROM16_ReadBytes(EEPROM16_Bus, EEPROM16_Address, 0, bytes, sizeof bytes);
    if (rc != 0) {
        puts("============ Error Reading Hardware ID");
        return rc;
    }
    HardwareID = CALDATE_LittleEndian32(bytes);
    printf(" ============= Hardware ID = %d\n", HardwareID);
    return 0;
}

int Hardware::LoadCalInfo()
{
    _CalInfo_ info;
    if (CALDATE_GetCalInfo(&info) != 0) {
        puts("Error getting Cal date");
        return -1;
    }
    // A field combination that is no calendar date gives an invalid date.
    CalDate = QDate(info.CalYear, info.CalMonth, info.CalDay);
    CalDueDate = QDate(info.CalDueYear, info.CalDueMonth, info.CalDueDay);
    qint64 days = QDate::currentDate().daysTo(CalDueDate);
    // The due day itself still counts as valid. Dates that are no calendar
    // dates (an erased EEPROM) count as overdue.
    CalValid = days >= 0 && CalDate.isValid() && CalDueDate.isValid();
    if (!CalValid)
        puts("Units Cal Overdue !!!!");
    printf("Cal Date: %s, Cal Due %s, cal due in %i days\n", qPrintable(GetCalDateString()),
           qPrintable(GetCalDueDateString()), int(days));
    return 0;
}

QString Hardware::GetCalDateString() const
{
    return CalDate.toString(Qt::TextDate);
}

QString Hardware::GetCalDueDateString() const
{
    return CalDueDate.toString(Qt::TextDate);
}

int Hardware::SetToSCPI_DirectMode()
{
    puts("Switching to SCPI Direct Mode");
    int status = 0;
    CLIENT_Set("scpi_direct_on", "", &status, HardwareServer);
    return status;
}

int Hardware::SetToSCPI_NormalMode()
{
    puts("Switching to SCPI Normal Mode");
    int status = 0;
    CLIENT_Set("scpi_direct_off", "", &status, HardwareServer);
    return status;
}

int Hardware::TestForNoTxOnACPower()
{
    return 0;
}

bool Hardware::acPowerLimitApplies() const
{
    return ACPowerLimitOn && LINEPOWER_OnLinePower() == 1 && LINEPOWER_TargetTxPower() > ACPowerTxLimit;
}

namespace {

// The text names 43.0 dBm, the limit of every model.
const char* const kACPowerLimitText = "When running on AC power above 43.0 dBm \nthe mode is switched from Low Noise to Normal";

// After the hardware queue's job: the operator's own action is told the
// change in its turn, the box keeping its text until answered; a remote
// client's start tells it as a notice. Neither waits for the operator.
void tellACPowerLimit(bool remote)
{
    if (remote)
        MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::Notice, "", kACPowerLimitText);
    else
        MSGBOX_Tell(MsgBox::Warning, "", kACPowerLimitText);
}

}  // namespace

int Hardware::TestAC_PowerLimitAndReconfig()
{
    if (!acPowerLimitApplies())
        return 0;
    if (!Gp_Receiver)
        return 0;
    long samples = 0;
    Gp_Receiver->GetNumberOfSamples(&samples);
    if (samples <= 16)
        return 0;
    MSGBOX_Show(MsgBox::Warning, "", kACPowerLimitText);
    Gp_Receiver->SetSettingsSamples(16);
    return 0;
}

bool Hardware::AC_PowerLimitJob(std::function<void()>* run, std::function<void()>* done, bool remote)
{
    Receiver* rx = Gp_Receiver;
    if (!acPowerLimitApplies() || !rx)
        return false;
    auto switched = std::make_shared<bool>(false);
    *run = [rx, switched] {
        std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
        long samples = 0;
        rx->GetNumberOfSamples(&samples);
        if (samples > 16) {
            rx->SetSettingsSamples(16);
            *switched = true;
        }
    };
    *done = [switched, remote] {
        if (*switched)
            tellACPowerLimit(remote);
    };
    return true;
}

unsigned long long Hardware::PostAC_PowerLimitAndReconfig(QObject* context, bool remote)
{
    std::function<void()> run, done;
    if (!AC_PowerLimitJob(&run, &done, remote))
        return 0;
    // The sample count of another measurement's run is left alone; a run
    // started after this job takes the limit first.
    return MEAS_PostIdle(std::move(run), context, std::move(done));
}
