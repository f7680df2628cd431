// A simulated I2C bus: a folder standing in for the i2c-dev character device,
// so the program runs and is tested on a desktop. The slaves are files:
//   50.bin  the EEPROM at 0x50, its whole contents (16-bit addressing: a
//           write-byte transfer sets the address pointer, receive-byte reads
//           and advances it, a write-word transfer writes one byte and
//           leaves the pointer after it, rolling over to 0 after the last
//           byte; a read or write past the image's last byte gives -EIO);
//   0b.txt  the smart battery at 0x0b, one register a line ("0x0d 57");
//           a word register holds a number (decimal or 0x hex, negative
//           numbers as 16-bit two's complement), a block register any text;
//   70.log  the multiplexer at 0x70: every write transfer appends one line
//           with the bytes that follow the address ("0x04").
// A missing file means the slave does not answer (-ENXIO); a transfer the
// slave does not support or a register it does not have gives -EIO.
#pragma once

#include <linux/i2c.h>

namespace i2csim {

// Registers an open descriptor of a bus folder.
void attach(int fd);
// Forgets a descriptor before it is closed.
void detach(int fd);
bool isSimulated(int fd);
int selectSlave(int fd, int address);
int transfer(int fd, char direction, unsigned char command, int size, union i2c_smbus_data* data);

}  // namespace i2csim
