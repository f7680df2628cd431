// How a measurement meets a hardware server that fails it: the "Hardware
// Error" box, and the line it gets when the switch-off at the run's end
// could not be confirmed (see MEAS_ConfirmOff).
#pragma once

class QString;

// The measurement screens' box: caption and text.
constexpr const char* HWFAULT_Caption = "Hardware Error";
constexpr const char* HWFAULT_NoReplyText = "No valid reply from the hardware.\nTest stopped.";

// The line a box gets when the switch-off failed.
extern const char* const HWFAULT_MayBeOnLine;

// GUI thread, after a switch-off that could not be confirmed: the open box
// with this caption gets the line at its end; when it has been answered
// already, the box comes again with its text and the line.
void HWFAULT_ShowMayBeOn(const QString& caption, const QString& text);
// The first half of that: true when the open box took the line, false when
// it has been answered already (nothing shown).
bool HWFAULT_AddMayBeOnLine(const QString& caption, const QString& text);
