/*
 * Reads the calibration and due dates from the EEPROM in one block and decodes them into a
 * _CalInfo_.
 */
#include "foundation/CalDate.h"

#include "foundation/EEPROM_16.h"

#include <cstdint>
#include <cstdio>

int CALDATE_LittleEndian32(const unsigned char* bytes)
{
    // Widening to unsigned first keeps a top byte of 0x80 or more from overflowing a signed shift.
    // Bytes E8 07 00 00 give 232 + 7 * 256 = 2024.
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                uint32_t(bytes[3]) << 24);
}

int CALDATE_GetCalInfo(_CalInfo_* info)
{
    unsigned char bytes[24];
    if (EEPROM16_ReadBytes(EEPROM16_Bus, EEPROM16_Address, CALDATE_EepromOffset, bytes, sizeof bytes) != 0) {
        puts("Error reding from EEPROM");
        return -1;
    }
    // The order is that of the record: entry 3, CalDueYear, comes from bytes 12 to 15 of the
    // block.
    int* fields[] = {&info->CalYear,    &info->CalMonth,    &info->CalDay,
                     &info->CalDueYear, &info->CalDueMonth, &info->CalDueDay};
    for (int i = 0; i < 6; ++i)
        *fields[i] = CALDATE_LittleEndian32(bytes + 4 * i);
    printf("Cal date set to : %d/%d/%d cal valid till %d/%d/%d\n", info->CalMonth, info->CalDay, info->CalYear,
           info->CalDueMonth, info->CalDueDay, info->CalDueYear);
    return 0;
}
