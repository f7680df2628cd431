/*
 * Carries SMBus transfers over a Linux i2c-dev descriptor, or hands them to a simulated bus when
 * the path names a folder. D_SMBUS_OpenBus settles which kind a descriptor is; selecting a slave
 * and D_SMBUS_Do ask i2csim again on each call, so callers treat both kinds alike. The functions
 * per transfer type pack or unpack the data union around D_SMBUS_Do. A bus is opened, a slave
 * selected, transfers made, then the bus closed.
 */
#include "foundation/D-SMBus.h"

#include "foundation/I2CSimBus.h"
#include "platform/DevicePath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

int D_SMBUS_OpenBus(const char* devicePath)
{
    std::string host = platform::devicePath(devicePath ? devicePath : "");
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        // A folder cannot be opened for writing, hence read-only here; the descriptor is what
        // i2csim recognises the simulated bus by.
        int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            i2csim::attach(fd);
        return fd < 0 ? -1 : fd;
    }
    int fd = open(host.c_str(), O_RDWR | O_CLOEXEC);
    return fd < 0 ? -1 : fd;
}

int D_SMBUS_SelectSlave(int fd, int address)
{
    if (i2csim::isSimulated(fd))
        return i2csim::selectSlave(fd, address);
    return ioctl(fd, I2C_SLAVE, long(address)) < 0 ? -1 : 0;
}

int D_SMBUS_CloseBus(int fd)
{
    if (fd < 0)
        return 0;
    // Detached before the close, because the system may give a closed descriptor's number to the
    // next file opened.
    i2csim::detach(fd);
    close(fd);
    return 0;
}

int D_SMBUS_Do(int fd, char direction, unsigned char command, int size, union i2c_smbus_data* data)
{
    if (i2csim::isSimulated(fd))
        return i2csim::transfer(fd, direction, command, size, data);
    struct i2c_smbus_ioctl_data args;
    args.read_write = direction;
    args.command = command;
    args.size = size;
    args.data = data;
    if (ioctl(fd, I2C_SMBUS, &args) < 0)
        return -errno;
    return 0;
}

int D_SMBUS_QuickCommand(int fd, unsigned char direction)
{
    // A quick command has no data: the direction bit itself is the message.
    return D_SMBUS_Do(fd, direction, 0, I2C_SMBUS_QUICK, nullptr);
}

int D_SMBUS_SendByte(int fd, unsigned char byte)
{
    // The byte travels in the command field, so no data area is needed.
    return D_SMBUS_Do(fd, I2C_SMBUS_WRITE, byte, I2C_SMBUS_BYTE, nullptr);
}

int D_SMBUS_ReceiveByte(int fd, unsigned char* byte)
{
    union i2c_smbus_data data;
    int rc = D_SMBUS_Do(fd, I2C_SMBUS_READ, 0, I2C_SMBUS_BYTE, &data);
    // On failure the caller's byte keeps its old value.
    if (rc == 0)
        *byte = data.byte;
    return rc;
}

int D_SMBUS_WriteByte(int fd, unsigned char command, unsigned char byte)
{
    union i2c_smbus_data data;
    data.byte = byte;
    return D_SMBUS_Do(fd, I2C_SMBUS_WRITE, command, I2C_SMBUS_BYTE_DATA, &data);
}

int D_SMBUS_ReadByte(int fd, unsigned char command, unsigned char* byte)
{
    union i2c_smbus_data data;
    int rc = D_SMBUS_Do(fd, I2C_SMBUS_READ, command, I2C_SMBUS_BYTE_DATA, &data);
    if (rc == 0)
        *byte = data.byte;
    return rc;
}

int D_SMBUS_WriteWord(int fd, unsigned char command, unsigned short word)
{
    union i2c_smbus_data data;
    data.word = word;
    return D_SMBUS_Do(fd, I2C_SMBUS_WRITE, command, I2C_SMBUS_WORD_DATA, &data);
}

int D_SMBUS_ReadWord(int fd, unsigned char command, unsigned short* word)
{
    union i2c_smbus_data data;
    int rc = D_SMBUS_Do(fd, I2C_SMBUS_READ, command, I2C_SMBUS_WORD_DATA, &data);
    if (rc == 0)
        *word = data.word;
    return rc;
}

int D_SMBUS_ProcessCall(int fd, unsigned char command, unsigned short word, unsigned short* answer)
{
    union i2c_smbus_data data;
    data.word = word;
    // Issued as a write, yet the answer comes back in the same union and replaces the word sent.
    int rc = D_SMBUS_Do(fd, I2C_SMBUS_WRITE, command, I2C_SMBUS_PROC_CALL, &data);
    if (rc == 0)
        *answer = data.word;
    return rc;
}

int D_SMBUS_BlockWrite(int fd, unsigned char command, const unsigned char* bytes, int length)
{
    union i2c_smbus_data data;
    if (length < 0)
        length = 0;
    if (length > I2C_SMBUS_BLOCK_MAX)
        length = I2C_SMBUS_BLOCK_MAX;
    // Element 0 holds the count and the bytes follow from element 1; a length of 40 has become 32
    // here, a negative one 0.
    data.block[0] = static_cast<unsigned char>(length);
    if (length > 0)
        std::memcpy(data.block + 1, bytes, size_t(length));
    return D_SMBUS_Do(fd, I2C_SMBUS_WRITE, command, I2C_SMBUS_BLOCK_DATA, &data);
}

int D_SMBUS_BlockRead(int fd, unsigned char command, unsigned char* bytes, int* length)
{
    union i2c_smbus_data data;
    int rc = D_SMBUS_Do(fd, I2C_SMBUS_READ, command, I2C_SMBUS_BLOCK_DATA, &data);
    if (rc != 0)
        return rc;
    // Checked before copying, since a larger count would overrun the caller's 32 bytes.
    if (data.block[0] > I2C_SMBUS_BLOCK_MAX)
        return -1;
    *length = data.block[0];
    for (int i = 0; i < *length; ++i) {
        bytes[i] = data.block[i + 1];
        printf("%X", bytes[i]);
    }
    return 0;
}
