// How a measurement meets a hardware server that fails it: the "Hardware
// Error" box, and the line it gets when the switch-off at the run's end
// could not be confirmed (see MEAS_ConfirmOff).
#pragma once

#include <functional>

class QString;

// The measurement screens' box: caption and text.
constexpr const char* HWFAULT_Caption = "Hardware Error";
constexpr const char* HWFAULT_NoReplyText = "No valid reply from the hardware.\nTest stopped.";

// The line a box gets when the switch-off failed.
extern const char* const HWFAULT_MayBeOnLine;

// GUI thread, after a switch-off that could not be confirmed: the warning
// box with this caption and text and the line at its end, never held back by
// another box (MSGBOX_ShowUrgent): shown at once when the box is closed, in
// place of a box that carries no answer (a remote client's error box), or
// the line joins the open box that is waited in or asked. answered, when
// set, follows the answer of the box that shows the line.
void HWFAULT_ShowMayBeOn(const QString& caption, const QString& text, std::function<void(int)> answered = {});
// When the open warning box shows this caption and text, it gets the line at
// its end: true; false when it does not show them (nothing changed).
bool HWFAULT_AddMayBeOnLine(const QString& caption, const QString& text);
