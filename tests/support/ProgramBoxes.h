// What tests of the running program share about its boxes and the taps that
// answer them: the trace a box leaves in the program's output, and where the
// operator taps on a screen at 800x600.
#pragma once

// The hardware-error box of a run whose switch-off could not be confirmed:
// its caption and its trace line.
inline const char* const kMayBeOnCaption = "Hardware Error";
inline const char* const kMayBeOnBox =
    R"(MessageBox "Hardware Error": No valid reply from the hardware.\nTest stopped.\nThe transmitter may still be on: check the instrument.)";

// Where the operator taps, inside each window: the screens' Exit (their side
// buttons' bottom one) and a box's OK.
constexpr int kExitY = 548;
constexpr int kOkX = 250, kOkY = 225;
