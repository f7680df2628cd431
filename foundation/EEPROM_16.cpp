#include "foundation/EEPROM_16.h"

#include "foundation/D-SMBus.h"

#include <unistd.h>

namespace {

// Opens the bus and selects the EEPROM: the descriptor, or a negative result.
int openEeprom(int bus, int slave)
{
    if (bus != 0 && bus != 1)
        return -1;
    int fd = D_SMBUS_OpenBus(bus == 0 ? "/dev/i2c/0" : "/dev/i2c/1");
    if (fd < 0)
        return fd;
    int rc = D_SMBUS_SelectSlave(fd, slave);
    if (rc < 0) {
        D_SMBUS_CloseBus(fd);
        return rc;
    }
    return fd;
}

}  // namespace

int EEPROM16_ReadBytes(int bus, int slave, int address, unsigned char* buffer, int length)
{
    int fd = openEeprom(bus, slave);
    if (fd < 0)
        return fd;
    // Sets the address pointer; a failure shows in the reads that follow.
    D_SMBUS_WriteByte(fd, (address >> 8) & 0xff, address & 0xff);
    int rc = 0;
    for (int i = 0; i < length && rc == 0; ++i)
        if (D_SMBUS_ReceiveByte(fd, &buffer[i]) != 0)
            rc = -1;
    D_SMBUS_CloseBus(fd);
    return rc;
}

int EEPROM16_WriteBytes(int bus, int slave, int address, const unsigned char* bytes, int length)
{
    int fd = openEeprom(bus, slave);
    if (fd < 0)
        return fd;
    // A write that would cross the chip's end stores nothing: its last byte
    // must be readable before the first is written.
    int rc = 0;
    if (length > 0) {
        const int last = address + length - 1;
        unsigned char probe;
        if (address < 0 || last > 0xffff || D_SMBUS_WriteByte(fd, (last >> 8) & 0xff, last & 0xff) != 0
            || D_SMBUS_ReceiveByte(fd, &probe) != 0)
            rc = -1;
    }
    for (int i = 0; i < length && rc == 0; ++i)
        if (EEPROM16_WriteByteInternal(fd, address + i, bytes[i]) != 0)
            rc = -1;
    D_SMBUS_CloseBus(fd);
    return rc;
}

int EEPROM16_WriteByteInternal(int fd, int address, unsigned char byte)
{
    // The wire carries address high, address low, data.
    int rc = D_SMBUS_WriteWord(fd, (address >> 8) & 0xff, static_cast<unsigned short>((address & 0xff) | (byte << 8)));
    if (rc != 0)
        return rc;
    // The EEPROM does not acknowledge until its write cycle has ended.
    for (int attempt = 0; attempt < 50; ++attempt) {
        unsigned char ignored;
        rc = D_SMBUS_ReceiveByte(fd, &ignored);
        usleep(500);
        if (rc == 0)
            break;
    }
    return rc;
}
