// Buzzer (through the "/dev/pwm" stand-in of a test root), PA and VSWR.
#include "TestRoot.h"
#include "foundation/Buzzer.h"
#include "foundation/PA.h"
#include "foundation/VSWR.h"

#include <gtest/gtest.h>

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

TEST(Buzzer, MissingDeviceFailsQuietly)
{
    TestRoot root;
    Buzzer buzzer;
    EXPECT_EQ(Buzzer::fd, -1);
    EXPECT_EQ(buzzer.TurnOn(2000), -1);
    EXPECT_EQ(buzzer.TurnOff(), -1);
}

TEST(VSWR, PlaceholderValues)
{
    VSWR vswr;
    double value = 0;
    EXPECT_EQ(vswr.GetFwdPwr(&value), 12);
    EXPECT_EQ(value, 12.34);
    vswr.Enabled = true;
    EXPECT_EQ(vswr.GetFwdPwr(&value), 0);
    EXPECT_EQ(value, 23.45);
    EXPECT_EQ(vswr.GetRevPwr(&value), 0);
    EXPECT_EQ(value, 35.79);

    // From program start: 5.0, 5.5, ..., 15.0 (21 values), then 5.0 again.
    VSWR::temp = 0.0;
    for (int call = 1; call <= 22; ++call) {
        EXPECT_EQ(vswr.GetVSWR(&value), 0);
        EXPECT_EQ(value, call <= 21 ? 5.0 + 0.5 * (call - 1) : 5.0) << call;
    }
}

TEST(PA, TracesOnly)
{
    PA pa;
    int on = 7;
    testing::internal::CaptureStdout();
    EXPECT_EQ(pa.SetOnOff(2, 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "==> PA::Turning PA 2 On/Off to 1\n");
    EXPECT_EQ(pa.GetOnOff(2, &on), 0);
    EXPECT_EQ(on, 7);
}
