// Test runner: one QApplication on the offscreen platform for every test.
#include "platform/Startup.h"

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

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
    // Every test runs as the program does once it is up: the GUI thread may
    // not wait on the hardware server from here on.
    platform::markStartupEnded();
    return RUN_ALL_TESTS();
}
