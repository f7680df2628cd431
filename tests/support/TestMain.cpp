// Test runner: one QApplication on the offscreen platform for every test.
#include "platform/Startup.h"

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

// The transmitter's state of the engines' base (foundation/MeasurementEngine.h),
// in the programs that link it: every test begins with its own simulator, a
// transmitter known off, whatever an earlier test of the same run left.
void MEAS_ForgetTxState() __attribute__((weak));

namespace {

class ForgetTxState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (MEAS_ForgetTxState)
            MEAS_ForgetTxState();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    platform::initProcess();
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The application object takes the user's locale; numbers in files, trace
    // lines and replies are always written and read with a decimal point.
    setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetTxState);
    // Every test runs as the program does once it is up: the GUI thread may
    // not wait on the hardware server from here on.
    platform::markStartupEnded();
    return RUN_ALL_TESTS();
}
