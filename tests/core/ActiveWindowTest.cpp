// The active-window tracker: screens stacked on each other give the front
// back to the one below when they hide.
#include "core/ActiveWindow.h"

#include <gtest/gtest.h>

TEST(ActiveWindow, ScreensStackAndGiveTheFrontBack)
{
    int live = 0, dasMenu = 0, dasTx = 0;
    GLOBAL_SetActiveWindow(ActiveWindow::MainMenu);
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::MainMenu);

    // The live screen, then its history view on the PIM-vs-time screen.
    GLOBAL_SetActiveWindow(ActiveWindow::Other, &live);
    GLOBAL_SetActiveWindow(ActiveWindow::PIMvsTime);
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::PIMvsTime);
    GLOBAL_SetActiveWindow(ActiveWindow::PIMvsTime);  // shown again: still one entry
    GLOBAL_LeaveActiveWindow(ActiveWindow::PIMvsTime);
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::Other) << "back on the live screen";
    GLOBAL_LeaveActiveWindow(ActiveWindow::Other, &live);
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::MainMenu);

    // Two screens of one kind: each leaves only itself.
    GLOBAL_SetActiveWindow(ActiveWindow::Other, &dasMenu);
    GLOBAL_SetActiveWindow(ActiveWindow::Other, &dasTx);
    GLOBAL_LeaveActiveWindow(ActiveWindow::Other, &dasTx);
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::Other) << "the DAS menu is still in front";
    GLOBAL_LeaveActiveWindow(ActiveWindow::Other, &dasTx);  // twice: harmless
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::Other);

    // A screen below the front one that closes leaves the front alone.
    GLOBAL_SetActiveWindow(ActiveWindow::DTX);
    GLOBAL_LeaveActiveWindow(ActiveWindow::Other, &dasMenu);
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::DTX);

    // The main menu shown again drops whatever was left above it.
    GLOBAL_SetActiveWindow(ActiveWindow::Other, &live);
    GLOBAL_SetActiveWindow(ActiveWindow::MainMenu);
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::MainMenu);
    GLOBAL_LeaveActiveWindow(ActiveWindow::Other, &live);
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::MainMenu);
}
