/*
 * Answers SMBus transfers from files in a folder. attach registers the folder's descriptor,
 * selectSlave stores an address for it, and transfer passes each request to the EEPROM, battery or
 * multiplexer routine for that address. The files are opened relative to the descriptor for each
 * transfer, so edits made between transfers are seen. One lock covers the table and the whole
 * transfer, so transfers run one at a time, on different buses too.
 */
#include "foundation/I2CSimBus.h"

#include "foundation/D-SmartBattery.h"
#include "foundation/EEPROM_16.h"
#include "foundation/PAC9540B.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace i2csim {

namespace {

// Kept per descriptor, not per image: two descriptors of one folder each have their own slave and
// pointer.
struct BusState {
    int slave = -1;
    unsigned pointer = 0;  // the EEPROM's address pointer
};

std::mutex busLock;
std::map<int, BusState> buses;

// No caller passes O_CREAT, so a missing file is never made and shows up as a slave that does not
// answer.
int fileOf(int dirFd, const char* name, int flags)
{
    return openat(dirFd, name, flags | O_CLOEXEC, 0644);
}

bool slaveAnswers(int dirFd, const char* name)
{
    return faccessat(dirFd, name, F_OK, 0) == 0;
}

int eepromTransfer(int dirFd, BusState& bus, char direction, unsigned char command, int size,
                   union i2c_smbus_data* data)
{
    if (direction == I2C_SMBUS_WRITE && size == I2C_SMBUS_BYTE_DATA) {
        if (!slaveAnswers(dirFd, "50.bin"))
            return -ENXIO;
        // The command is the high address byte and the data the low one: 0x01 and 0x20 set the
        // pointer to 0x0120.
        bus.pointer = (unsigned(command) << 8) | data->byte;
        return 0;
    }
    if (direction == I2C_SMBUS_WRITE && size == I2C_SMBUS_WORD_DATA) {
        int fd = fileOf(dirFd, "50.bin", O_WRONLY);
        if (fd < 0)
            return -ENXIO;
        // The word carries the low address byte first and the value second: command 0x01 with word
        // 0xab20 stores 0xab at 0x0120.
        unsigned address = (unsigned(command) << 8) | (data->word & 0xff);
        unsigned char byte = data->word >> 8;
        // The image is the whole chip: a write past its last byte is refused,
        // never a reason for the image to grow.
        struct stat image;
        // Stays -1 when the address lies outside the image, so a refused write and a failed one
        // both end in -EIO.
        ssize_t n = -1;
        if (fstat(fd, &image) == 0 && off_t(address) < image.st_size)
            n = pwrite(fd, &byte, 1, address);
        close(fd);
        if (n != 1)
            return -EIO;
        // After the last byte the pointer rolls over to the first, so the
        // acknowledge poll that follows a write reads a byte there too.
        bus.pointer = off_t(address + 1) < image.st_size ? address + 1 : 0;
        return 0;
    }
    if (direction == I2C_SMBUS_READ && size == I2C_SMBUS_BYTE) {
        int fd = fileOf(dirFd, "50.bin", O_RDONLY);
        if (fd < 0)
            return -ENXIO;
        ssize_t n = pread(fd, &data->byte, 1, bus.pointer);
        close(fd);
        if (n != 1)
            return -EIO;  // past the end of the image
        // The pointer moves only after a successful read and wraps from 0xffff to 0. In a smaller
        // image it stops just past the last byte, where reads keep failing until it is set again.
        bus.pointer = (bus.pointer + 1) & 0xffff;
        return 0;
    }
    if (size == I2C_SMBUS_QUICK)
        return slaveAnswers(dirFd, "50.bin") ? 0 : -ENXIO;
    return -EIO;
}

// The text after the register number on the register's line of 0b.txt.
// -ENXIO when the file is missing, -EIO when the register has no line.
int batteryRegister(int dirFd, unsigned char reg, std::string& value)
{
    int fd = fileOf(dirFd, "0b.txt", O_RDONLY);
    if (fd < 0)
        return -ENXIO;
    std::string text;
    char buf[4096];
    ssize_t n;
    while (text.size() < 65536 && (n = read(fd, buf, sizeof buf)) > 0)
        text.append(buf, size_t(n));
    close(fd);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        char* rest = nullptr;
        // Base 0 accepts decimal and 0x hex, and takes a leading 0 as octal. For "0x0d 57" the
        // number is 13 and rest points at " 57".
        long number = std::strtol(line.c_str(), &rest, 0);
        // Lines that do not start with a number are skipped, and the first line that matches the
        // register wins.
        if (rest == line.c_str() || number != reg)
            continue;
        std::string v = rest;
        // Trimming the carriage return as well lets files with Windows line ends work.
        size_t first = v.find_first_not_of(" \t\r");
        size_t last = v.find_last_not_of(" \t\r");
        value = first == std::string::npos ? "" : v.substr(first, last - first + 1);
        return 0;
    }
    return -EIO;
}

int batteryTransfer(int dirFd, char direction, unsigned char command, int size, union i2c_smbus_data* data)
{
    if (size == I2C_SMBUS_QUICK)
        return slaveAnswers(dirFd, "0b.txt") ? 0 : -ENXIO;
    // An unsupported transfer still tells a present battery (-EIO) from an absent one (-ENXIO).
    if (direction != I2C_SMBUS_READ || (size != I2C_SMBUS_WORD_DATA && size != I2C_SMBUS_BLOCK_DATA))
        return slaveAnswers(dirFd, "0b.txt") ? -EIO : -ENXIO;
    std::string value;
    int rc = batteryRegister(dirFd, command, value);
    if (rc != 0)
        return rc;
    if (size == I2C_SMBUS_WORD_DATA) {
        char* end = nullptr;
        long number = std::strtol(value.c_str(), &end, 0);
        // The range takes signed and unsigned 16-bit values; -5 is delivered as 0xfffb. The empty
        // text is checked on its own because strtol would leave end at the terminator and pass it
        // as 0.
        if (value.empty() || *end != '\0' || number < -32768 || number > 65535)
            return -EIO;
        data->word = static_cast<unsigned short>(number & 0xffff);
        return 0;
    }
    // A block longer than the bus allows reports its true length, so the
    // caller's length check can be exercised; only 32 bytes are delivered.
    size_t length = value.size() > 255 ? 255 : value.size();
    // The length has to fit one byte, hence the limit of 255. A value of 40 characters reports 40
    // and delivers the first 32.
    data->block[0] = static_cast<unsigned char>(length);
    std::memcpy(data->block + 1, value.data(), length > I2C_SMBUS_BLOCK_MAX ? I2C_SMBUS_BLOCK_MAX : length);
    return 0;
}

int muxTransfer(int dirFd, char direction, unsigned char command, int size, union i2c_smbus_data* data)
{
    if (direction == I2C_SMBUS_READ || size == I2C_SMBUS_QUICK)
        return slaveAnswers(dirFd, "70.log") ? (size == I2C_SMBUS_QUICK ? 0 : -EIO) : -ENXIO;
    std::string line = "0x";
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02x", command);
    line += hex;
    auto add = [&](unsigned char b) {
        std::snprintf(hex, sizeof hex, " 0x%02x", b);
        line += hex;
    };
    if (size == I2C_SMBUS_BYTE_DATA) {
        add(data->byte);
    } else if (size == I2C_SMBUS_WORD_DATA) {
        // Low byte first, as SMBus sends a word: command 0x04 with 0x1234 is logged as "0x04 0x34
        // 0x12".
        add(data->word & 0xff);
        add(data->word >> 8);
    } else if (size == I2C_SMBUS_BLOCK_DATA) {
        int length = data->block[0] > I2C_SMBUS_BLOCK_MAX ? I2C_SMBUS_BLOCK_MAX : data->block[0];
        // Starts at 0 so that the length byte is logged too: a block of 0x11 and 0x22 after
        // command 0x04 gives "0x04 0x02 0x11 0x22".
        for (int i = 0; i <= length; ++i)
            add(data->block[i]);
    } else if (size != I2C_SMBUS_BYTE) {
        return -EIO;
    }
    line += '\n';
    // The log must already exist. Each transfer is appended with one write, and a short write
    // counts as a failure.
    int fd = fileOf(dirFd, "70.log", O_WRONLY | O_APPEND);
    if (fd < 0)
        return -ENXIO;
    ssize_t n = write(fd, line.data(), line.size());
    close(fd);
    return n == ssize_t(line.size()) ? 0 : -EIO;
}

}  // namespace

// Attaching again resets the state, so a reused descriptor number starts with no slave and the
// pointer at 0.
void attach(int fd)
{
    std::lock_guard<std::mutex> lock(busLock);
    buses[fd] = BusState();
}

void detach(int fd)
{
    std::lock_guard<std::mutex> lock(busLock);
    buses.erase(fd);
}

bool isSimulated(int fd)
{
    std::lock_guard<std::mutex> lock(busLock);
    return buses.count(fd) != 0;
}

// Reports failure through errno and -1, unlike transfer, which returns the negative error code.
// 0x7f is the highest 7-bit address.
int selectSlave(int fd, int address)
{
    std::lock_guard<std::mutex> lock(busLock);
    auto it = buses.find(fd);
    if (it == buses.end() || address < 0 || address > 0x7f) {
        errno = EINVAL;
        return -1;
    }
    it->second.slave = address;
    return 0;
}

int transfer(int fd, char direction, unsigned char command, int size, union i2c_smbus_data* data)
{
    std::lock_guard<std::mutex> lock(busLock);
    auto it = buses.find(fd);
    if (it == buses.end())
        return -EBADF;
    // Quick transfers and a single-byte write carry nothing in data; for the rest it must be
    // given, since the slave routines use it unchecked.
    if (!data && size != I2C_SMBUS_QUICK && !(size == I2C_SMBUS_BYTE && direction == I2C_SMBUS_WRITE))
        return -EINVAL;
    switch (it->second.slave) {
    case EEPROM16_Address:
        return eepromTransfer(fd, it->second, direction, command, size, data);
    case D_SBATT_Address:
        return batteryTransfer(fd, direction, command, size, data);
    case PAC9540B_Address:
        return muxTransfer(fd, direction, command, size, data);
    // Also reached when no slave has been selected yet, as the address is then -1.
    default:
        return -ENXIO;
    }
}

}  // namespace i2csim
