// The box of a start on the instrument that another measurement refuses:
// while a run holds the measurement slot (a remote client's sweep, most
// often), a screen's Start changes nothing and says so with the shared
// warning box, caption "Busy", the text "A remote sweep is running.".
#pragma once

// GUI thread; shows the box in its turn (MSGBOX_Tell) and returns at once.
void MEASBUSY_ShowBox();
