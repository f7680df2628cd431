// Answering modal dialogs in widget tests: a timer waits until the dialog
// with the given object name is the active modal widget and then acts on it,
// for example by clicking one of its buttons.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// When the modal dialog named dialogName becomes active (within timeoutMs),
// runs action on it. Returns at once; the action runs from the event loop.
// A dialog that does not appear in time is reported as a test failure, and
// whatever modal widget is open then is rejected (rejectOpenModals), so a
// test waiting in a box nobody answers goes on and fails instead of hanging.
void answerModal(const QString& dialogName, std::function<void(QWidget*)> action, int timeoutMs = 5000);

// Rejects every modal widget still open, topmost first, each reported as a
// test failure (a dialog is rejected, any other widget closed).
void rejectOpenModals();

// Waits until box takes taps: a message or progress box that came up where
// the last one's button was ignores taps in its first half second (see
// MSGBOX_TapGuardMs). Returns at once for any other widget. No answerModal
// acts meanwhile.
void waitForTaps(QWidget* box);

// Clicks (press and release) the button named buttonName inside dialog, once
// its window takes taps (waitForTaps).
void clickButton(QWidget* dialog, const QString& buttonName);

// answerModal with a click on one button.
void answerModalClick(const QString& dialogName, const QString& buttonName, int timeoutMs = 5000);
