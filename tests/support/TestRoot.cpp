/*
 * Builds a throwaway folder tree and points KIVARO_ROOT at it, keeping the earlier value for the
 * destructor to put back. The file helpers join root and device path by plain concatenation, so a
 * device path starts with a slash. Roots whose lifetimes overlap must go in reverse order, or the
 * variable ends up wrong.
 */
#include "TestRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TestRoot::TestRoot()
{
    std::string tmpl = (fs::temp_directory_path() / "kivaro-root-XXXXXX").string();
    // mkdtemp fills in the X's in this buffer, so root_ can be taken only afterwards.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    for (const char* dir : {"/pim/setups", "/pim/reports/temp", "/pim/Snapshots", "/pim/img", "/pim/bin",
                            "/pim/Upgrades/UpgradeFiles", "/pim/Upgrades/UpgradeNow", "/etc", "/dev", "/sys",
                            "/udisk"})
        fs::create_directories(root_ + dir);
    // The clock's stand-in collects what setting the clock did.
    std::ofstream(root_ + "/dev/rtc.log");
    // Copied before setenv, which may invalidate getenv's pointer; the flag tells an unset
    // variable from an empty one.
    if (const char* prev = std::getenv("KIVARO_ROOT")) {
        hadPrevious_ = true;
        previous_ = prev;
    }
    setenv("KIVARO_ROOT", root_.c_str(), 1);
}

TestRoot::~TestRoot()
{
    if (hadPrevious_)
        setenv("KIVARO_ROOT", previous_.c_str(), 1);
    else
        unsetenv("KIVARO_ROOT");
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void TestRoot::writeEeprom(int hardwareId) const
{
    // Lowest byte first: 2026 (0x07EA) gives EA 07 00 00.
    auto le32 = [](int v) {
        std::string b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[size_t(i)] = char((v >> (8 * i)) & 255);
        return b;
    };
    // 4 ID bytes and 12 zeros put the dates at offset 16; the image is 40 bytes.
    std::string image = le32(hardwareId) + std::string(12, '\0');
    for (int v : {2026, 1, 15, 2099, 12, 31})
        image += le32(v);
    write("/dev/i2c/0/50.bin", image);
}

void TestRoot::write(const std::string& devicePath, const std::string& contents) const
{
    fs::path p = host(devicePath);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << contents;
}

std::string TestRoot::read(const std::string& devicePath) const
{
    std::ifstream in(host(devicePath), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TestRoot::exists(const std::string& devicePath) const
{
    return fs::exists(host(devicePath));
}
