// The snapshot button's tap: the screen is copied first, then the shared
// save-as dialog asks for a name and a drive, and the copy is written as a PNG
// into "/pim/Snapshots/" or "/udisk/KivaroSnapshots/". Start-up installs it as
// Prt_Scr_Icon::TakeSnapshot.
#pragma once

class Prt_Scr_Icon;

// The framebuffer the button captures.
extern const char* const PRTSCR_FrameBufferDevice;

// Takes one snapshot for the button. Returns 0 when a file was written or the
// user cancelled; otherwise the failing step's code. The screen copy is
// released on every path.
int PRTSCR_TakeSnapshot(Prt_Scr_Icon* icon);
