// The instrument's identity: the hardware ID and calibration dates from the
// EEPROM, the firmware revision and device id from the hardware server, and
// the per-model flags the model table writes. Also switches the hardware
// server's SCPI direct mode and applies the line-power transmit limit.
// One instance, Gp_Hardware, created and loaded at start-up; GUI thread only.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <string>

class QObject;

// Hardware ID of an instrument whose EEPROM cannot be read.
constexpr int HARDWARE_UnknownID = 105;

class Hardware {
public:
    Hardware() = default;
    virtual ~Hardware() = default;

    int HardwareID = 0;          // 301 to 308, 999 test model, 105 unreadable EEPROM
    std::string Model;           // model name from the model table ("" for an unknown ID)
    std::string FirmwareRev;     // "major.minor.bugfix"
    int FirmwareRevMajor = 0;    // from the hardware server; 0 when a get fails
    int FirmwareRevMinor = 0;
    int FirmwareRevBugFix = 0;
    int DeviceID = 0;
    QDate CalDate;               // invalid until read
    QDate CalDueDate;
    bool CalValid = false;       // today is on or before the due date, both dates valid
    int PATempMonitor = 0;       // 1: the PA temperature is polled and shown
    int IM_EitherSide = 0;       // 1: the IM product may lie on either side of the tones
    bool ACPowerLimitOn = false; // the line-power transmit limit applies
    int ACPowerTxLimit = 0;      // dBm

    // The start-up load: hardware ID (105 when unreadable), calibration
    // dates, then firmware numbers and device id from the hardware server.
    void LoadInfo();
    // The hardware ID from EEPROM address 0; the read's result.
    int LoadHardwareID();
    // The calibration dates and CalValid. 0, or -1 when they cannot be read.
    int LoadCalInfo();
    // The dates as the toolkit's standard text ("Fri Mar 1 2024"; "" when invalid).
    QString GetCalDateString() const;
    QString GetCalDueDateString() const;

    // "scpi_direct_on" / "scpi_direct_off" text sets; the request's status.
    int SetToSCPI_DirectMode();
    int SetToSCPI_NormalMode();

    // Transmitting on line power is always allowed: 0.
    int TestForNoTxOnACPower();
    // On line power above the model's limit, the receiver leaves the
    // low-noise mode (more than 16 samples) for 16 samples after telling
    // the user. Returns 0.
    int TestAC_PowerLimitAndReconfig();
    // The same from the HardwareQueue, for a screen whose GUI thread must
    // not wait: the sample count is read and, above 16, set to 16 by a job;
    // the box follows on the GUI thread (not at all once context is gone).
    // Nothing is sent while another measurement holds the slot
    // (MEAS_PostIdle). The job's ticket, or 0 when the limit does not apply
    // (no request). For a remote client's start (remote) the box is shown
    // without waiting for the operator.
    unsigned long long PostAC_PowerLimitAndReconfig(QObject* context, bool remote = false);
    // That job and its done, for a screen that hands its requests to its
    // engine's worker while it runs; false when the limit does not apply.
    bool AC_PowerLimitJob(std::function<void()>* run, std::function<void()>* done, bool remote = false);

private:
    bool acPowerLimitApplies() const;
};
