// The watcher that counts every full-screen window without a kind of its own
// as "another screen", so remote commands meant for the main menu are
// refused while, say, the live PIM screen is in front.
#include "app/ScreenTracker.h"
#include "core/ActiveWindow.h"
#include "core/RemoteBridge.h"

#include <QDialog>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ScreenTracker, FullScreenWindowsCountAsAnotherScreen)
{
    APP_InstallScreenTracker();
    GLOBAL_SetActiveWindow(ActiveWindow::MainMenu);

    QWidget box;  // a pop-up over a screen
    box.resize(300, 200);
    box.show();
    QDialog dialog;  // a full-size dialog over a screen
    dialog.resize(640, 480);
    dialog.show();
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::MainMenu);
    dialog.hide();
    box.hide();

    QWidget screen;
    screen.resize(640, 480);
    screen.show();
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::Other);
    RemoteState state;
    state.active = GLOBAL_GetActiveWindow();
    EXPECT_EQ(RMT_Decide(RMT_CMD_PVT_OPEN, state).action, RemoteAction::Refuse);

    QWidget child(&screen);  // a widget inside a screen is no screen
    child.resize(640, 480);
    child.show();
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::Other);

    screen.hide();
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::MainMenu);
}
