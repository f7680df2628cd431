// SMBus transfers on a Linux i2c-dev bus ("/dev/i2c/0"), one function per
// transfer type. Every transfer works on a descriptor from D_SMBUS_OpenBus
// whose slave address was chosen with D_SMBUS_SelectSlave, and returns 0 or
// the negated system error number of the failed transfer.
//
// When the bus path is a folder instead of a character device, the bus is
// simulated (see I2CSimBus.h): the slaves are files in that folder.
#pragma once

#include <linux/i2c.h>

// Opens the bus at a device path for reading and writing. Returns the
// descriptor, or -1 when it cannot be opened.
int D_SMBUS_OpenBus(const char* devicePath);
// Chooses the slave of the following transfers (the I2C_SLAVE control call).
// 0, or -1 when the call fails.
int D_SMBUS_SelectSlave(int fd, int address);
// Closes a descriptor of D_SMBUS_OpenBus (a negative one is ignored). Returns 0.
int D_SMBUS_CloseBus(int fd);

// One transfer (the I2C_SMBUS control call): direction I2C_SMBUS_READ (1) or
// I2C_SMBUS_WRITE (0), the command byte, the size (I2C_SMBUS_QUICK ...
// I2C_SMBUS_BLOCK_DATA) and the data area (may be null for quick and byte writes).
int D_SMBUS_Do(int fd, char direction, unsigned char command, int size, union i2c_smbus_data* data);

int D_SMBUS_QuickCommand(int fd, unsigned char direction);
int D_SMBUS_SendByte(int fd, unsigned char byte);
int D_SMBUS_ReceiveByte(int fd, unsigned char* byte);
int D_SMBUS_WriteByte(int fd, unsigned char command, unsigned char byte);
int D_SMBUS_ReadByte(int fd, unsigned char command, unsigned char* byte);
int D_SMBUS_WriteWord(int fd, unsigned char command, unsigned short word);
int D_SMBUS_ReadWord(int fd, unsigned char command, unsigned short* word);
// Sends a word and returns the device's answer word.
int D_SMBUS_ProcessCall(int fd, unsigned char command, unsigned short word, unsigned short* answer);
// Sends at most 32 bytes; a longer length is cut to 32.
int D_SMBUS_BlockWrite(int fd, unsigned char command, const unsigned char* bytes, int length);
// Reads a block into bytes (room for 32) and its length; -1 when the device
// reports more than 32 bytes. Prints each byte copied in hexadecimal.
int D_SMBUS_BlockRead(int fd, unsigned char command, unsigned char* bytes, int* length);
