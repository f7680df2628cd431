// Keeps the active-window tracker right for every full-screen screen that
// does not report itself: the main menu, the PIM-vs-time screen and the DTX
// screen set their own kind when they show; any other full-screen window
// (live PIM, sweeps, DAS, cable loss, configuration) counts as "another
// screen" from its show to its hide. Dialogs and boxes are left out.
#pragma once

class QObject;

// Installs the watcher on the application; start-up calls it once.
void APP_InstallScreenTracker();

// Whether a widget is a full-screen screen the watcher tracks.
bool APP_TrackedScreen(const QObject* object);
