// A device root of the test's own in a temporary folder, with the instrument's
// usual folders and the clock's log "/dev/rtc.log". KIVARO_ROOT points at it
// while the object lives; the folder is removed afterwards.
#pragma once

#include <string>

class TestRoot {
public:
    TestRoot();
    ~TestRoot();
    TestRoot(const TestRoot&) = delete;
    TestRoot& operator=(const TestRoot&) = delete;

    // Host folder of the root.
    const std::string& path() const { return root_; }
    // Host path of a device path.
    std::string host(const std::string& devicePath) const { return root_ + devicePath; }
    // Writes a file at a device path, making its folders.
    void write(const std::string& devicePath, const std::string& contents) const;
    // Writes the board's identity EEPROM "/dev/i2c/0/50.bin": the hardware ID
    // (little-endian) at 0, the calibration date 2026-01-15 and the due date
    // 2099-12-31 (year, month, day) from offset 16.
    void writeEeprom(int hardwareId) const;
    // Reads a whole file at a device path ("" when missing).
    std::string read(const std::string& devicePath) const;
    bool exists(const std::string& devicePath) const;

private:
    std::string root_;
    std::string previous_;
    bool hadPrevious_ = false;
};
