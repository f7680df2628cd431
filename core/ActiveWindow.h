// Which full-screen screen the user has in front of him: the main menu, the
// PIM-vs-time screen, the distance (DTX) screen or another one. The remote
// bridge decides with it whether a command fits the instrument's state.
// Screens set it when they show and give it back when they hide; boxes and
// dialogs on top of a screen leave it alone. Readable from any thread.
#pragma once

enum class ActiveWindow : int {
    Other = 0,
    MainMenu = 1,
    PIMvsTime = 2,
    DTX = 3,
};

// The current screen (ActiveWindow::Other until the main menu first shows).
ActiveWindow GLOBAL_GetActiveWindow();
// A screen is now in front.
void GLOBAL_SetActiveWindow(ActiveWindow window);
// A screen has closed: when it was the current one, the main menu (from
// which every screen is opened) is in front again.
void GLOBAL_LeaveActiveWindow(ActiveWindow window);
