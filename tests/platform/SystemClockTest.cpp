// The clock outside the instrument: setting it only appends to the stand-in
// "/dev/rtc.log" under the device root.
#include "TestRoot.h"

#include "platform/SystemClock.h"

#include <filesystem>
#include <gtest/gtest.h>

TEST(SystemClock, UnderATestRootOnlyTheLogIsWritten)
{
    TestRoot root;
    EXPECT_EQ(root.read("/dev/rtc.log"), "");
    EXPECT_EQ(platform::setSystemClock(1709214300), 0);
    EXPECT_EQ(platform::writeHardwareClock(), 0);
    EXPECT_EQ(platform::setSystemClock(-1), 0);
    EXPECT_EQ(root.read("/dev/rtc.log"), "1709214300\nhwclock\n-1\n");

    std::filesystem::remove(root.host("/dev/rtc.log"));
    std::filesystem::create_directory(root.host("/dev/rtc.log"));
    EXPECT_EQ(platform::setSystemClock(0), -1);
    EXPECT_EQ(platform::writeHardwareClock(), -1);
}
