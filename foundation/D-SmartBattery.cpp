/*
 * Reads a battery's registers over SMBus, converts them to physical units and prints them. The Get
 * functions read from a descriptor into a caller's variable; the Load functions call them with the
 * descriptor kept in a _D_Battery_ and store the result in its matching member. The fields table
 * ties a register's label and format to such a member and its Load function, and drives both
 * printing functions. D_SBATT_PrintAllInfo and D_SBATT_ReadChargePercent open and close the bus
 * themselves; the other reads need a descriptor that D_SBATT_Open has prepared.
 */
#include "foundation/D-SmartBattery.h"

#include "foundation/D-SMBus.h"

#include <cstdio>
#include <cstring>

namespace {

// Reads a word register and converts it: (raw or signed raw) / divisor + offset.
int readScaled(int fd, unsigned char reg, double* out, double divisor, double offset = 0.0, bool isSigned = false)
{
    unsigned short raw;
    int rc = D_SMBUS_ReadWord(fd, reg, &raw);
    // A failed read passes the transfer's error on and leaves *out as it was.
    if (rc != 0)
        return rc;
    // The cast to short reads the word as two's complement: raw 64036 becomes -1500, which a
    // divisor of 1000 turns into -1.5. Unsigned, it would come out as 64.036.
    double value = isSigned ? double(static_cast<short>(raw)) : double(raw);
    *out = value / divisor + offset;
    return 0;
}

// Delivers the word unscaled, for registers that are a bit pattern or a plain count; *out is
// written only on success.
int readRaw(int fd, unsigned char reg, unsigned int* out)
{
    unsigned short raw;
    int rc = D_SMBUS_ReadWord(fd, reg, &raw);
    if (rc == 0)
        *out = raw;
    return rc;
}

// One printed line per register; a field is either a double or an unsigned.
struct Field {
    const char* name;
    // Used for the printed text only. The register actually read is the number inside the matching
    // Get function, so the two have to be kept equal.
    unsigned char reg;
    // Has to suit the member pointer that is set: a floating-point conversion with real, an
    // unsigned one with whole. Exactly one of the two pointers is non-null in each entry.
    const char* format;  // the value's format and unit
    double _D_Battery_::*real;
    unsigned int _D_Battery_::*whole;
    int (*load)(_D_Battery_*);
    bool current;  // followed by the charge direction when printed by PrintAllInfo
};

// The order here is the order of the printed lines and, in D_SBATT_PrintAllInfo, of the bus reads.
// D_SBATT_LoadAll has its own list, so a new register goes into both.
const Field fields[] = {
    {"Temperature", 0x08, "%.1f deg C", &_D_Battery_::Temperature, nullptr, D_SBATT_LoadTemprature, false},
    {"Voltage", 0x09, "%.3f V", &_D_Battery_::Voltage, nullptr, D_SBATT_LoadVoltage, false},
    {"Current", 0x0A, "%.3f A", &_D_Battery_::Current, nullptr, D_SBATT_LoadCurrent, true},
    {"Average Current", 0x0B, "%.3f A", &_D_Battery_::AverageCurrent, nullptr, D_SBATT_LoadAverageCurrent, true},
    {"Max Error", 0x0C, "%.0f %%", &_D_Battery_::MaxError, nullptr, D_SBATT_LoadMaxError, false},
    {"Relative State Of Charge", 0x0D, "%.0f %%", &_D_Battery_::RelativeStateOfCharge, nullptr,
     D_SBATT_LoadRelativeStateOfCharge, false},
    {"Absolute State Of Charge", 0x0E, "%.0f %%", &_D_Battery_::AbsoluteStateOfCharge, nullptr,
     D_SBATT_LoadAbsoluteStateOfCharge, false},
    {"Remaining Capacity", 0x0F, "%.3f Ah", &_D_Battery_::RemainingCapacity, nullptr, D_SBATT_LoadRemainingCapacity,
     false},
    {"Full Charge Capacity", 0x10, "%.3f Ah", &_D_Battery_::FullChargeCapacity, nullptr,
     D_SBATT_LoadFullChargeCapacity, false},
    {"Run Time To Empty", 0x11, "%.0f min", &_D_Battery_::RunTimeTillEmpty, nullptr, D_SBATT_LoadRunTimeTillEmpty,
     false},
    {"Average Time To Empty", 0x12, "%.0f min", &_D_Battery_::AverageTimeToEmpty, nullptr,
     D_SBATT_LoadAverageTimeToEmpty, false},
    {"Status", 0x16, "0x%04X", nullptr, &_D_Battery_::Status, D_SBATT_LoadStatus, false},
    {"Cycle Count", 0x17, "%u", nullptr, &_D_Battery_::CycleCount, D_SBATT_LoadCycleCount, false},
    {"Design Capacity", 0x18, "%.3f Ah", &_D_Battery_::DesignCapacity, nullptr, D_SBATT_LoadDesignCapacity, false},
    {"Design Voltage", 0x19, "%.3f V", &_D_Battery_::DesignVoltage, nullptr, D_SBATT_LoadDesignVoltage, false},
};

void printField(const Field& f, const _D_Battery_& battery, bool withDirection)
{
    // The format is picked at run time, so the compiler cannot check it against the argument; the
    // choice between real and whole must pass the type it expects.
    char value[64];
    if (f.real)
        snprintf(value, sizeof value, f.format, battery.*f.real);
    else
        snprintf(value, sizeof value, f.format, battery.*f.whole);
    printf("Battery %s (0x%02X) = %s", f.name, f.reg, value);
    // Reads through real without a test, so an entry marked current must have it set. The sign
    // gives the direction: -1.5 prints "-1.500 A (Discharging)"; zero counts as charging.
    if (withDirection && f.current)
        printf(" %s", battery.*f.real < 0 ? "(Discharging)" : "(Charging)");
    printf("\n");
}

}  // namespace

int D_SBATT_Open(const char* busDevice, int address, int* fd)
{
    *fd = D_SMBUS_OpenBus(busDevice);
    if (*fd < 0)
        return *fd;
    // If this fails, the bus stays open and *fd holds its descriptor, so the caller has to close
    // it even after an error.
    return D_SMBUS_SelectSlave(*fd, address);
}

int D_SBATT_Close(int fd)
{
    return D_SMBUS_CloseBus(fd);
}

// The register counts tenths of a kelvin: raw 2982 is 298.2 K, which gives 25.05 degrees Celsius.
int D_SBATT_GetTemperature(int fd, double* celsius) { return readScaled(fd, 0x08, celsius, 10.0, -273.15); }
// Voltages, currents and capacities arrive in thousandths, so raw 12000 reads as 12.0 V.
int D_SBATT_GetVoltage(int fd, double* volts) { return readScaled(fd, 0x09, volts, 1000.0); }
// The two current registers are the signed ones; a negative value means the battery is
// discharging.
int D_SBATT_GetCurrent(int fd, double* amperes) { return readScaled(fd, 0x0A, amperes, 1000.0, 0.0, true); }
int D_SBATT_GetAvgCurrent(int fd, double* amperes) { return readScaled(fd, 0x0B, amperes, 1000.0, 0.0, true); }
int D_SBATT_GetMaxError(int fd, double* percent) { return readScaled(fd, 0x0C, percent, 1.0); }
int D_SBATT_GetRelativeStateOfCharge(int fd, double* percent) { return readScaled(fd, 0x0D, percent, 1.0); }
int D_SBATT_GetAbsoluteStateOfCharge(int fd, double* percent) { return readScaled(fd, 0x0E, percent, 1.0); }
int D_SBATT_GetRemainingCapacity(int fd, double* ampereHours) { return readScaled(fd, 0x0F, ampereHours, 1000.0); }
int D_SBATT_GetFullChargeCapacity(int fd, double* ampereHours) { return readScaled(fd, 0x10, ampereHours, 1000.0); }
int D_SBATT_GetRunTimeTillEmpty(int fd, double* minutes) { return readScaled(fd, 0x11, minutes, 1.0); }
int D_SBATT_GetAverageTimeToEmpty(int fd, double* minutes) { return readScaled(fd, 0x12, minutes, 1.0); }
int D_SBATT_GetStatus(int fd, unsigned int* status) { return readRaw(fd, 0x16, status); }
int D_SBATT_GetCycleCount(int fd, unsigned int* cycles) { return readRaw(fd, 0x17, cycles); }
int D_SBATT_GetDesignCapacity(int fd, double* ampereHours) { return readScaled(fd, 0x18, ampereHours, 1000.0); }
int D_SBATT_GetDesignVoltage(int fd, double* volts) { return readScaled(fd, 0x19, volts, 1000.0); }

int D_SBATT_GetDeviceName(int fd, char* name)
{
    // Assumes room for 33 characters: the longest block of 32 bytes and the terminating zero. A
    // smaller buffer needs the overload that takes a size.
    return D_SBATT_GetDeviceName(fd, name, I2C_SMBUS_BLOCK_MAX + 1);
}

int D_SBATT_GetDeviceName(int fd, char* name, size_t size)
{
    unsigned char bytes[I2C_SMBUS_BLOCK_MAX];
    int length = 0;
    // Read into a local buffer first, because the block carries a length but no terminating zero.
    // D_SMBUS_BlockRead also prints the bytes, so fetching the name writes to standard output.
    int rc = D_SMBUS_BlockRead(fd, 0x21, bytes, &length);
    if (rc != 0)
        return rc;
    // Equality is refused too, as the terminating zero needs a place: 32 bytes fit a size of 33
    // but not 32. The name buffer is then left untouched.
    if (size_t(length) >= size)
        return -1;
    std::memcpy(name, bytes, size_t(length));
    name[length] = '\0';
    return 0;
}

// The Load functions expect b->fd to be open with its slave selected. They return the Get
// function's code, and after a failure the member keeps its previous value.
int D_SBATT_LoadVoltage(_D_Battery_* b) { return D_SBATT_GetVoltage(b->fd, &b->Voltage); }
int D_SBATT_LoadTemprature(_D_Battery_* b) { return D_SBATT_GetTemperature(b->fd, &b->Temperature); }
int D_SBATT_LoadCurrent(_D_Battery_* b) { return D_SBATT_GetCurrent(b->fd, &b->Current); }
int D_SBATT_LoadAverageCurrent(_D_Battery_* b) { return D_SBATT_GetAvgCurrent(b->fd, &b->AverageCurrent); }
int D_SBATT_LoadMaxError(_D_Battery_* b) { return D_SBATT_GetMaxError(b->fd, &b->MaxError); }
int D_SBATT_LoadRelativeStateOfCharge(_D_Battery_* b)
{
    return D_SBATT_GetRelativeStateOfCharge(b->fd, &b->RelativeStateOfCharge);
}
int D_SBATT_LoadAbsoluteStateOfCharge(_D_Battery_* b)
{
    return D_SBATT_GetAbsoluteStateOfCharge(b->fd, &b->AbsoluteStateOfCharge);
}
int D_SBATT_LoadRemainingCapacity(_D_Battery_* b) { return D_SBATT_GetRemainingCapacity(b->fd, &b->RemainingCapacity); }
int D_SBATT_LoadFullChargeCapacity(_D_Battery_* b)
{
    return D_SBATT_GetFullChargeCapacity(b->fd, &b->FullChargeCapacity);
}
int D_SBATT_LoadRunTimeTillEmpty(_D_Battery_* b) { return D_SBATT_GetRunTimeTillEmpty(b->fd, &b->RunTimeTillEmpty); }
int D_SBATT_LoadAverageTimeToEmpty(_D_Battery_* b)
{
    return D_SBATT_GetAverageTimeToEmpty(b->fd, &b->AverageTimeToEmpty);
}
int D_SBATT_LoadStatus(_D_Battery_* b) { return D_SBATT_GetStatus(b->fd, &b->Status); }
int D_SBATT_LoadCycleCount(_D_Battery_* b) { return D_SBATT_GetCycleCount(b->fd, &b->CycleCount); }
int D_SBATT_LoadDesignCapacity(_D_Battery_* b) { return D_SBATT_GetDesignCapacity(b->fd, &b->DesignCapacity); }
int D_SBATT_LoadDesignVoltage(_D_Battery_* b) { return D_SBATT_GetDesignVoltage(b->fd, &b->DesignVoltage); }

int D_SBATT_LoadAll(_D_Battery_* battery)
{
    static int (*const loads[])(_D_Battery_*) = {
        D_SBATT_LoadVoltage,           D_SBATT_LoadTemprature,          D_SBATT_LoadCurrent,
        D_SBATT_LoadAverageCurrent,    D_SBATT_LoadMaxError,            D_SBATT_LoadRelativeStateOfCharge,
        D_SBATT_LoadAbsoluteStateOfCharge, D_SBATT_LoadRemainingCapacity, D_SBATT_LoadFullChargeCapacity,
        D_SBATT_LoadRunTimeTillEmpty,  D_SBATT_LoadAverageTimeToEmpty,  D_SBATT_LoadStatus,
        D_SBATT_LoadCycleCount,        D_SBATT_LoadDesignCapacity,      D_SBATT_LoadDesignVoltage,
    };
    // Stops at the first failure and reports -1 in place of the transfer's error code. Members
    // loaded before it are new, the later ones still hold what they had.
    for (auto load : loads)
        if (load(battery) != 0)
            return -1;
    return 0;
}

int D_SBATT_DebugPrint(const _D_Battery_* battery)
{
    // Prints what the structure holds without touching the bus, so the values are as old as the
    // last load.
    for (const Field& f : fields)
        printField(f, *battery, false);
    return 0;
}

int D_SBATT_PrintAllInfo(const char* busDevice, int address)
{
    _D_Battery_ battery{};
    if (D_SBATT_Open(busDevice, address, &battery.fd) != 0) {
        printf("Error Opening Battery on %s\n", busDevice);
        // Covers both ways of failing: a bus that did not open left -1, which closing ignores,
        // while a refused slave address left an open descriptor.
        D_SBATT_Close(battery.fd);
        return -1;
    }
    for (const Field& f : fields) {
        // Each register is read just before its line is printed, so after a failure the lines of
        // the earlier registers are already out.
        if (f.load(&battery) != 0) {
            printf("Error Reading Battery %s (0x%02X)\n", f.name, f.reg);
            D_SBATT_Close(battery.fd);
            return -1;
        }
        printField(f, battery, true);
    }
    char name[I2C_SMBUS_BLOCK_MAX + 1];
    if (D_SBATT_GetDeviceName(battery.fd, name) != 0) {
        printf("Error Reading Battery Model Number (0x21)\n");
        D_SBATT_Close(battery.fd);
        return -1;
    }
    printf("Battery Model Number (0x21) = %s\n", name);
    D_SBATT_Close(battery.fd);
    return 0;
}

// Returns the charge in percent, -1 when the bus cannot be opened or the slave not selected, and
// -2 when the register read fails.
int D_SBATT_ReadChargePercent(const char* busDevice, int address)
{
    int fd = -1;
    int charge = -1;
    if (D_SBATT_Open(busDevice, address, &fd) == 0) {
        double percent;
        // The register holds whole percent and is divided by 1, so the conversion to int loses
        // nothing: raw 87 returns 87.
        charge = D_SBATT_GetRelativeStateOfCharge(fd, &percent) == 0 ? int(percent) : -2;
    }
    // Reached on every path; a descriptor that is still negative is ignored.
    D_SBATT_Close(fd);
    return charge;
}
