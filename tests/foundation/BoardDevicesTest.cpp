// The SMBus layer on the simulated bus, the multiplexer, the smart battery
// and the EEPROM.
#include "TestRoot.h"
#include "foundation/D-SMBus.h"
#include "foundation/D-SmartBattery.h"
#include "foundation/EEPROM_16.h"
#include "foundation/PAC9540B.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The battery, multiplexer and D_SMBUS calls take this path. The EEPROM16 calls take a bus number
// instead, and their number 0 reaches the same directory.
const char* const Bus = "/dev/i2c/0";

// Each simulated slave is a file in the bus directory: 0b.txt holds the battery's registers,
// 70.log collects the bytes written to slave 0x70, and 50.bin is the EEPROM image. A slave without
// its file does not answer.
class SimBus : public ::testing::Test {
protected:
    TestRoot root;
    // The placeholder makes the bus directory exist with no slave on it, so a test can tell an
    // absent slave from an absent bus.
    void SetUp() override { root.write("/dev/i2c/0/.keep", ""); }
    // Replaces the whole register file, so registers of an earlier call no longer answer.
    void battery(const std::string& registers) { root.write("/dev/i2c/0/0b.txt", registers); }
};

TEST_F(SimBus, BatteryRegistersConvertToTheirUnits)
{
    // Raw register words. Temperature is in tenths of a kelvin: 2982 is 298.2 K, less 273.15 gives
    // 25.05 degrees. Current is a signed 16-bit word in milliamperes: 0xFF38 is 65336 - 65536 =
    // -200, so -0.2 A.
    battery("0x08 2982\n0x09 16420\n0x0a 0xFF38\n0x0b -850\n0x0d 57\n0x0f 4680\n0x11 330\n0x16 0x00c0\n"
            "0x17 37\n0x19 14400\n");
    int fd = -1;
    ASSERT_EQ(D_SBATT_Open(Bus, D_SBATT_Address, &fd), 0);
    struct Case {
        int (*read)(int, double*);
        double expected;
    } cases[] = {
        {D_SBATT_GetTemperature, 25.05},   {D_SBATT_GetVoltage, 16.42},
        {D_SBATT_GetCurrent, -0.2},        {D_SBATT_GetAvgCurrent, -0.85},
        {D_SBATT_GetRelativeStateOfCharge, 57}, {D_SBATT_GetRemainingCapacity, 4.68},
        {D_SBATT_GetRunTimeTillEmpty, 330}, {D_SBATT_GetDesignVoltage, 14.4},
    };
    for (const auto& c : cases) {
        // No case expects this value, so a getter that returns 0 without storing anything fails
        // the comparison.
        double value = -1234;
        EXPECT_EQ(c.read(fd, &value), 0);
        EXPECT_NEAR(value, c.expected, 1e-9);
    }
    unsigned status = 0, cycles = 0;
    EXPECT_EQ(D_SBATT_GetStatus(fd, &status), 0);
    EXPECT_EQ(D_SBATT_GetCycleCount(fd, &cycles), 0);
    EXPECT_EQ(status, 0xC0u);
    EXPECT_EQ(cycles, 37u);

    // A register the pack does not answer leaves the value untouched.
    double untouched = 7.5;
    EXPECT_EQ(D_SBATT_GetFullChargeCapacity(fd, &untouched), -EIO);
    EXPECT_EQ(untouched, 7.5);
    EXPECT_EQ(D_SBATT_Close(fd), 0);
}

TEST_F(SimBus, ChargeReadingOfTheStatusBar)
{
    struct Case {
        const char* registers;  // nullptr: no battery answers
        int charge;
    } cases[] = {
        {"0x0d 57\n", 57},
        {"0x0d 100\n", 100},
        {"0x0d 0\n", 0},
        {"0x0e 80\n", -2},         // the register is missing
        {"0x0d fifty\n", -2},      // garbage instead of a number
        {nullptr, -2},             // the slave does not answer
    };
    for (const auto& c : cases) {
        if (c.registers)
            battery(c.registers);
        else
            std::remove(root.host("/dev/i2c/0/0b.txt").c_str());
        EXPECT_EQ(D_SBATT_ReadChargePercent(Bus, D_SBATT_Address), c.charge) << (c.registers ? c.registers : "none");
    }
    // A bus that cannot be opened gives -1, distinct from the -2 of a battery that gives no usable
    // reading.
    EXPECT_EQ(D_SBATT_ReadChargePercent("/dev/i2c/7", D_SBATT_Address), -1);
}

TEST_F(SimBus, LoadAllStopsAtTheFirstMissingRegister)
{
    battery("0x08 2982\n0x09 16420\n0x0a 100\n0x0b 90\n0x0c 1\n0x0d 50\n0x0e 48\n0x0f 3000\n0x10 6000\n"
            "0x11 60\n0x12 61\n0x16 0\n0x17 3\n0x18 6600\n0x19 14400\n0x21 PACK\n");
    _D_Battery_ b{};
    // LoadAll takes only the structure, so the descriptor has to be in b.fd before the call.
    ASSERT_EQ(D_SBATT_Open(Bus, D_SBATT_Address, &b.fd), 0);
    EXPECT_EQ(D_SBATT_LoadAll(&b), 0);
    EXPECT_NEAR(b.Current, 0.1, 1e-12);
    EXPECT_NEAR(b.DesignCapacity, 6.6, 1e-12);
    EXPECT_EQ(b.CycleCount, 3u);
    D_SBATT_Close(b.fd);
    // Takes the bus and address rather than b, so it works after b.fd is closed.
    EXPECT_EQ(D_SBATT_PrintAllInfo(Bus, D_SBATT_Address), 0);

    battery("0x08 2982\n0x09 16420\n");
    ASSERT_EQ(D_SBATT_Open(Bus, D_SBATT_Address, &b.fd), 0);
    EXPECT_EQ(D_SBATT_LoadAll(&b), -1);
    D_SBATT_Close(b.fd);
    EXPECT_EQ(D_SBATT_PrintAllInfo(Bus, D_SBATT_Address), -1);
}

TEST_F(SimBus, DeviceNameBlock)
{
    // An SMBus block carries at most 32 bytes: the 32-letter name is accepted whole, and one more
    // letter makes the call fail.
    struct Case {
        const char* value;
        int rc;
        const char* name;
    } cases[] = {
        {"KVR-BP66", 0, "KVR-BP66"},
        {"", 0, ""},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", -1, "unchanged"},  // 33 bytes reported
    };
    for (const auto& c : cases) {
        battery(std::string("0x21 ") + c.value + "\n");
        int fd = -1;
        ASSERT_EQ(D_SBATT_Open(Bus, D_SBATT_Address, &fd), 0);
        // The preset text shows two things: a failed read leaves the buffer alone, and an empty
        // name really is stored as an empty string.
        char name[40] = "unchanged";
        EXPECT_EQ(D_SBATT_GetDeviceName(fd, name), c.rc) << c.value;
        EXPECT_STREQ(name, c.name);
        D_SBATT_Close(fd);
    }

    // The sized form: the name and its zero must fit the buffer.
    battery("0x21 KVR-BP66\n");
    int fd = -1;
    ASSERT_EQ(D_SBATT_Open(Bus, D_SBATT_Address, &fd), 0);
    char name[12];
    std::memset(name, 'g', sizeof name - 1);
    name[sizeof name - 1] = '\0';
    // The name has 8 characters, so with its zero it needs 9 bytes. Size 8 is refused outright,
    // with no shortened name stored.
    EXPECT_EQ(D_SBATT_GetDeviceName(fd, name, 8), -1);
    EXPECT_EQ(std::string(name), std::string(11, 'g'));
    EXPECT_EQ(D_SBATT_GetDeviceName(fd, name, 9), 0);
    EXPECT_STREQ(name, "KVR-BP66");
    // Index 8 holds the terminating zero; 9 and 10 must keep their filler, and 11 is the zero set
    // above.
    EXPECT_EQ(std::string(name + 9), "gg");  // nothing written past the size
    D_SBATT_Close(fd);
}

TEST_F(SimBus, MultiplexerAndBlockWritesReachTheWire)
{
    EXPECT_EQ(PAC9540B_SetMultiplexer(Bus, 4), -ENXIO);  // no multiplexer answers
    // An empty log is enough to make slave 0x70 answer; each write then adds a line to it.
    root.write("/dev/i2c/0/70.log", "");
    EXPECT_EQ(PAC9540B_SetMultiplexer(Bus, 4), 0);
    EXPECT_EQ(PAC9540B_SetMultiplexer(Bus, 5), 0);
    EXPECT_EQ(root.read("/dev/i2c/0/70.log"), "0x04\n0x05\n");
    EXPECT_EQ(PAC9540B_SetMultiplexer("/dev/i2c/9", 4), -1);

    int fd = D_SMBUS_OpenBus(Bus);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(D_SMBUS_SelectSlave(fd, 0x70), 0);
    unsigned char bytes[40];
    for (int i = 0; i < 40; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    // Clears the two multiplexer lines, so the log holds the block write alone.
    root.write("/dev/i2c/0/70.log", "");
    // 40 bytes are asked for, but only the first 32 go out, and the call still returns 0.
    EXPECT_EQ(D_SMBUS_BlockWrite(fd, 0x10, bytes, 40), 0);
    // The line starts with the command 0x10 and the byte count 0x20 (32); the data 0x00 to 0x1f
    // follow.
    std::string expected = "0x10 0x20";
    for (int i = 0; i < 32; ++i) {
        char hex[8];
        snprintf(hex, sizeof hex, " 0x%02x", i);
        expected += hex;
    }
    EXPECT_EQ(root.read("/dev/i2c/0/70.log"), expected + "\n");
    // A slave nobody answers for.
    ASSERT_EQ(D_SMBUS_SelectSlave(fd, 0x22), 0);
    EXPECT_EQ(D_SMBUS_SendByte(fd, 1), -ENXIO);
    D_SMBUS_CloseBus(fd);
}

TEST_F(SimBus, EepromReadsAndWritesBytes)
{
    std::string image(64, '\0');
    image[0] = 0x45;
    image[1] = 0x01;
    root.write("/dev/i2c/0/50.bin", image);
    // The nonzero filler proves that the zero expected in id[3] was read from the image.
    unsigned char id[4] = {9, 9, 9, 9};
    EXPECT_EQ(EEPROM16_ReadBytes(0, EEPROM16_Address, 0, id, 4), 0);
    EXPECT_EQ(id[0], 0x45);
    EXPECT_EQ(id[1], 0x01);
    EXPECT_EQ(id[3], 0x00);

    const unsigned char text[] = {'K', 'V', 'R'};
    EXPECT_EQ(EEPROM16_WriteBytes(0, EEPROM16_Address, 40, text, 3), 0);
    unsigned char back[5] = {};
    // Reads one byte either side of the three written at 40 to 42, to show that the neighbours are
    // still zero.
    EXPECT_EQ(EEPROM16_ReadBytes(0, EEPROM16_Address, 39, back, 5), 0);
    // The explicit length is needed because the text begins with a zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 5), std::string("\0KVR\0", 5));

    // The last byte is written and reported done; a write past it is refused,
    // stores none of its bytes, and the image keeps its size.
    const unsigned char last[] = {'Z'};
    EXPECT_EQ(EEPROM16_WriteBytes(0, EEPROM16_Address, 63, last, 1), 0);
    EXPECT_EQ(root.read("/dev/i2c/0/50.bin").substr(63), "Z");
    // Bytes 62 to 64 are asked for in a 64-byte image. The first two would fit, yet nothing may be
    // stored.
    EXPECT_EQ(EEPROM16_WriteBytes(0, EEPROM16_Address, 62, text, 3), -1);
    EXPECT_EQ(EEPROM16_WriteBytes(0, EEPROM16_Address, 0x1000, text, 1), -1);
    const std::string after = root.read("/dev/i2c/0/50.bin");
    ASSERT_EQ(after.size(), 64u);
    EXPECT_EQ(after.substr(62), std::string("\0Z", 2));  // a refused write stores nothing

    // Past the end of the image, on a bus that does not exist, on a bus
    // number that is refused, and without the EEPROM.
    EXPECT_EQ(EEPROM16_ReadBytes(0, EEPROM16_Address, 62, back, 4), -1);
    EXPECT_EQ(EEPROM16_ReadBytes(1, EEPROM16_Address, 0, back, 4), -1);
    EXPECT_EQ(EEPROM16_ReadBytes(2, EEPROM16_Address, 0, back, 4), -1);
    // Only the image goes; the bus directory stays, so these failures come from the missing slave.
    std::remove(root.host("/dev/i2c/0/50.bin").c_str());
    EXPECT_EQ(EEPROM16_ReadBytes(0, EEPROM16_Address, 0, back, 4), -1);
    EXPECT_EQ(EEPROM16_WriteBytes(0, EEPROM16_Address, 0, text, 3), -1);
}

}  // namespace
