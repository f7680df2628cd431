// Which full-screen screen the user has in front of him: the main menu, the
// PIM-vs-time screen, the distance (DTX) screen or another one. The remote
// bridge decides with it whether a command fits the instrument's state.
// Screens set it when they show and give it back when they hide; boxes and
// dialogs on top of a screen leave it alone. Readable from any thread.
//
// Screens open on top of each other (the main menu, a measurement screen, a
// view that screen opens): the tracker keeps them as a stack, so a screen
// that hides gives the front back to the one below it. A screen is known by
// its kind and, where several of one kind can stand at once, by an owner
// pointer (the screen object itself).
#pragma once

enum class ActiveWindow : int {
    Other = 0,
    MainMenu = 1,
    PIMvsTime = 2,
    DTX = 3,
};

// The current screen (ActiveWindow::Other until the first screen shows).
ActiveWindow GLOBAL_GetActiveWindow();
// A screen is now in front. The main menu drops every screen above it (it
// is only shown when they have gone); a screen set again moves to the top.
void GLOBAL_SetActiveWindow(ActiveWindow window, const void* owner = nullptr);
// A screen has closed: the screen below it is in front again (the main menu,
// from which every screen is opened, when none is left).
void GLOBAL_LeaveActiveWindow(ActiveWindow window, const void* owner = nullptr);
