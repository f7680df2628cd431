// The box of a start on the instrument that another measurement refuses:
// while a run holds the measurement slot (a remote client's sweep, most
// often), a screen's Start changes nothing and says so with the shared
// warning box, caption "Busy", the text "A remote sweep is running.".
#pragma once

#include <QString>

// GUI thread; shows the box in its turn (MSGBOX_Tell) and returns at once.
void MEASBUSY_ShowBox();

// What holds the measurement slot, as the "Busy" box of a refused set-up
// load names it: "A remote sweep is running." for a remote client's distance
// run, otherwise the measurement and, for a remote client's, "remote" (for
// example "A remote PIM vs. Time test is running.", "A live PIM measurement
// is running."). Any thread.
QString MEASBUSY_HolderText();

// GUI thread: the "Busy" box with MEASBUSY_HolderText(), in its turn.
void MEASBUSY_ShowHolderBox();
