// Buzzer (through the "/dev/pwm" stand-in of a test root) and PA.
#include "TestRoot.h"
#include "foundation/Buzzer.h"
#include "foundation/PA.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>

TEST(Buzzer, RequestsReachTheDevice)
{
    TestRoot root;
    root.write("/dev/pwm", "");
    {
        Buzzer buzzer;
        EXPECT_FALSE(buzzer.Mute);
        EXPECT_EQ(buzzer.TurnOn(2000), 0);
        EXPECT_EQ(buzzer.TurnOff(), 0);
        buzzer.Mute = true;
        EXPECT_EQ(buzzer.TurnOn(2000), 0);  // muted: stops instead
    }
    // The destructor stops the tone and closes the device.
    EXPECT_EQ(root.read("/dev/pwm"), "1 2000\n0\n0\n0\n");
    EXPECT_EQ(Buzzer::fd, -1);
}

TEST(Buzzer, ASecondBuzzerSharesTheOpenDevice)
{
    TestRoot root;
    root.write("/dev/pwm", "");
    auto first = std::make_unique<Buzzer>();
    const int device = Buzzer::fd;
    ASSERT_GE(device, 0);
    {
        Buzzer second;
        EXPECT_EQ(Buzzer::fd, device);  // no second descriptor
        EXPECT_EQ(second.TurnOn(2000), 0);
    }
    // The first one still sounds through the device.
    EXPECT_EQ(Buzzer::fd, device);
    EXPECT_EQ(first->TurnOff(), 0);
    first.reset();
    EXPECT_EQ(Buzzer::fd, -1);
    EXPECT_EQ(::fcntl(device, F_GETFD), -1);  // closed, not leaked
    EXPECT_EQ(root.read("/dev/pwm"), "1 2000\n0\n0\n");
}

TEST(Buzzer, MissingDeviceFailsQuietly)
{
    TestRoot root;
    Buzzer buzzer;
    EXPECT_EQ(Buzzer::fd, -1);
    EXPECT_EQ(buzzer.TurnOn(2000), -1);
    EXPECT_EQ(buzzer.TurnOff(), -1);
}

TEST(PA, TracesOnly)
{
    PA pa;
    testing::internal::CaptureStdout();
    EXPECT_EQ(pa.SetOnOff(2, 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "==> PA::Turning PA 2 On/Off to 1\n");
}
