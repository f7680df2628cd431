// Answering modal dialogs in widget tests: a timer waits until the dialog
// with the given object name is the active modal widget and then acts on it,
// for example by clicking one of its buttons.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// When the modal dialog named dialogName becomes active (within timeoutMs),
// runs action on it. Returns at once; the action runs from the event loop.
// A dialog that does not appear in time is reported as a test failure.
void answerModal(const QString& dialogName, std::function<void(QWidget*)> action, int timeoutMs = 5000);

// Clicks (press and release) the button named buttonName inside dialog.
void clickButton(QWidget* dialog, const QString& buttonName);

// answerModal with a click on one button.
void answerModalClick(const QString& dialogName, const QString& buttonName, int timeoutMs = 5000);
