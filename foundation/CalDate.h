// The calibration record of the EEPROM: bytes 16 to 39, six 32-bit
// little-endian integers.
#pragma once

constexpr int CALDATE_EepromOffset = 16;

struct _CalInfo_ {
    int CalYear;
    int CalMonth;
    int CalDay;
    int CalDueYear;
    int CalDueMonth;
    int CalDueDay;
};

// Reads the record from the EEPROM (bus 0, slave 0x50). 0, or -1 when it
// cannot be read.
int CALDATE_GetCalInfo(_CalInfo_* info);

// A 32-bit signed little-endian integer of the EEPROM.
int CALDATE_LittleEndian32(const unsigned char* bytes);
