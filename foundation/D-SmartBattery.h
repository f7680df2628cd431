// The Smart Battery Data registers of the battery pack at SMBus address 11
// (0x0b) on "/dev/i2c/0". Each read function takes an open descriptor
// (D_SBATT_Open) and a pointer to its result, stores the converted value and
// returns 0, or returns the transfer's negative error and leaves the result
// untouched.
#pragma once

#include <cstddef>

constexpr int D_SBATT_Address = 11;

// The whole pack at once.
struct _D_Battery_ {
    char DevicePath[100];
    int fd;
    double Temperature;            // degrees Celsius
    double Voltage;                // volts
    double Current;                // amperes, negative while discharging
    double AverageCurrent;         // amperes
    double MaxError;               // percent
    double RelativeStateOfCharge;  // percent
    double AbsoluteStateOfCharge;  // percent
    double RemainingCapacity;      // ampere-hours
    double FullChargeCapacity;     // ampere-hours
    double RunTimeTillEmpty;       // minutes
    double AverageTimeToEmpty;     // minutes
    unsigned int Status;           // flag word
    unsigned int CycleCount;
    double DesignCapacity;         // ampere-hours
    double DesignVoltage;          // volts
};

// Opens the bus and selects the battery. The descriptor is stored even when
// the selection fails. 0, or the negative result of the open or selection.
int D_SBATT_Open(const char* busDevice, int address, int* fd);
int D_SBATT_Close(int fd);

int D_SBATT_GetTemperature(int fd, double* celsius);
int D_SBATT_GetVoltage(int fd, double* volts);
int D_SBATT_GetCurrent(int fd, double* amperes);
int D_SBATT_GetAvgCurrent(int fd, double* amperes);
int D_SBATT_GetMaxError(int fd, double* percent);
int D_SBATT_GetRelativeStateOfCharge(int fd, double* percent);
int D_SBATT_GetAbsoluteStateOfCharge(int fd, double* percent);
int D_SBATT_GetRemainingCapacity(int fd, double* ampereHours);
int D_SBATT_GetFullChargeCapacity(int fd, double* ampereHours);
int D_SBATT_GetRunTimeTillEmpty(int fd, double* minutes);
int D_SBATT_GetAverageTimeToEmpty(int fd, double* minutes);
int D_SBATT_GetStatus(int fd, unsigned int* status);
int D_SBATT_GetCycleCount(int fd, unsigned int* cycles);
int D_SBATT_GetDesignCapacity(int fd, double* ampereHours);
int D_SBATT_GetDesignVoltage(int fd, double* volts);
// The device name: the block bytes and a terminating zero into name, a buffer
// of size bytes. 0; -1 when the name does not fit (name unchanged); the read's
// failure code.
int D_SBATT_GetDeviceName(int fd, char* name, size_t size);
// The same into a buffer of 33 bytes (every name fits).
int D_SBATT_GetDeviceName(int fd, char* name);

// One register into the record's field, with the record's descriptor.
int D_SBATT_LoadVoltage(_D_Battery_* battery);
int D_SBATT_LoadTemprature(_D_Battery_* battery);
int D_SBATT_LoadCurrent(_D_Battery_* battery);
int D_SBATT_LoadAverageCurrent(_D_Battery_* battery);
int D_SBATT_LoadMaxError(_D_Battery_* battery);
int D_SBATT_LoadRelativeStateOfCharge(_D_Battery_* battery);
int D_SBATT_LoadAbsoluteStateOfCharge(_D_Battery_* battery);
int D_SBATT_LoadRemainingCapacity(_D_Battery_* battery);
int D_SBATT_LoadFullChargeCapacity(_D_Battery_* battery);
int D_SBATT_LoadRunTimeTillEmpty(_D_Battery_* battery);
int D_SBATT_LoadAverageTimeToEmpty(_D_Battery_* battery);
int D_SBATT_LoadStatus(_D_Battery_* battery);
int D_SBATT_LoadCycleCount(_D_Battery_* battery);
int D_SBATT_LoadDesignCapacity(_D_Battery_* battery);
int D_SBATT_LoadDesignVoltage(_D_Battery_* battery);
// Every register; stops at the first failure with -1, else 0.
int D_SBATT_LoadAll(_D_Battery_* battery);
// Prints every field with its register and unit. Returns 0.
int D_SBATT_DebugPrint(const _D_Battery_* battery);
// Opens the battery, reads and prints every register and the device name,
// closes it. 0, or -1 at the first failed read (an error line names it).
int D_SBATT_PrintAllInfo(const char* busDevice, int address);

// The status bar's charge reading: opens the battery, reads the relative
// state of charge and closes the bus again. The whole percentage, -1 when the
// battery cannot be opened or selected, -2 when the read fails.
int D_SBATT_ReadChargePercent(const char* busDevice, int address);
