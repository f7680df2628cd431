// The board's EEPROM: byte-addressed with 16-bit addresses (high byte first)
// on the SMBus. Bus 0 is "/dev/i2c/0", bus 1 "/dev/i2c/1".
#pragma once

constexpr int EEPROM16_Bus = 0;
constexpr int EEPROM16_Address = 0x50;

// Reads length bytes from the EEPROM address on. 0; -1 for another bus number
// or a byte that cannot be read; the negative result of the open or selection.
int EEPROM16_ReadBytes(int bus, int slave, int address, unsigned char* buffer, int length);
// Writes length bytes from the EEPROM address on. 0; -1 for another bus
// number, a range whose last byte cannot be read (nothing is written then) or
// a byte that cannot be written; the negative open or selection result.
int EEPROM16_WriteBytes(int bus, int slave, int address, const unsigned char* bytes, int length);
// Writes one byte on an open, selected descriptor and waits for the write
// cycle to end. 0 or the failed transfer's result.
int EEPROM16_WriteByteInternal(int fd, int address, unsigned char byte);
