/*
 * Builds the warning for a switch-off that could not be confirmed: both functions hand the same
 * closing line to the message-box module, one for a box already open, the other as an urgent box.
 */
#include "instrument/HardwareFault.h"

#include "toolkit/MessageBoxes.h"

#include <QString>

const char* const HWFAULT_MayBeOnLine = "The transmitter may still be on: check the instrument.";

bool HWFAULT_AddMayBeOnLine(const QString& caption, const QString& text)
{
    return MSGBOX_AddLine(MsgBox::Warning, caption, text, HWFAULT_MayBeOnLine);
}

void HWFAULT_ShowMayBeOn(const QString& caption, const QString& text, std::function<void(int)> answered)
{
    MSGBOX_ShowUrgent(MsgBox::Warning, caption, text, HWFAULT_MayBeOnLine, std::move(answered));
}
