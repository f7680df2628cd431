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
    // Reads a whole file at a device path ("" when missing).
    std::string read(const std::string& devicePath) const;
    bool exists(const std::string& devicePath) const;

private:
    std::string root_;
    std::string previous_;
    bool hadPrevious_ = false;
};
