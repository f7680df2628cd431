// The shared message boxes: creating them, showing one from any thread, and
// the parts their forms have in common.
#pragma once

#include "toolkit/Pictures.h"

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <functional>

class QDialog;
class QLabel;
class QWidget;

// The three shared boxes.
enum class MsgBox {
    Question,  // Gp_WarningBox: OK returns 1, Cancel 0
    Warning,   // Gp_WarningOK: returns 1
    Message,   // Gp_MessageOK_Form: returns 0
};

// Result of MSGBOX_Show when the box was queued to be shown later (asked for by
// another thread, or on the GUI thread while that box is already open). It is
// neither a button's result nor -1.
constexpr int MSGBOX_POSTED = -3;
// Result of MSGBOX_Show when the box has not been created.
constexpr int MSGBOX_NO_BOX = -2;

// Creates the three shared boxes, parentless and modal: Gp_WarningBox
// ("Warning Box"), Gp_MessageOK_Form ("Message OK") and Gp_WarningOK
// ("Warining OK"). A box that already exists is kept.
void MSGBOX_CreateSharedBoxes();

// Keeps every modal box in front of the windows that come up or are raised
// while it is open (a window shown, activated, or raised while it shows),
// and the active window, until it is answered: the box is raised over them
// as soon as the event loop runs, in the X server's stacking as in Qt's own
// on the VNC platform. The shared boxes' creation installs it; once is
// enough.
void MSGBOX_KeepModalBoxesInFront();

// Shows a shared box with a caption and a text. On the GUI thread, when the box
// is free, it sets the box's text and caption, runs it modally and returns its
// result. On any other thread, or on the GUI thread while that box is already
// open, the request is queued and the GUI thread shows the queued boxes one
// after the other once the box is free, without waiting in them; the call
// returns MSGBOX_POSTED at once and never waits (nor touches the open box).
// A box identical (the same box, caption and text) to one already waiting
// without an asker (a box of MSGBOX_Show or MSGBOX_ShowNoWait) is not queued
// again. A box shown so keeps its text until it is answered.
int MSGBOX_Show(MsgBox which, const QString& caption, const QString& text);

// The kinds of boxes shown without waiting for the user (MSGBOX_ShowNoWait).
// Of each kind at most one waits for its turn.
enum class MsgNoWait {
    CommandError,  // a remote client's command that is not understood
    Refusal,       // a remote client's command refused (busy, wrong screen)
    Notice,        // what a remote client's command changed on the instrument
};

// Shows a shared box with a caption and a text without waiting for the user,
// from any thread: the trace line is printed at once, and the box is shown on
// the GUI thread. An open box that this function showed takes the newer text
// instead of a second box piling up, so one tap clears a burst; an open box
// that keeps its text (any other box) has this one follow it instead, and so
// have boxes that wait for their turn. Of each kind only the newest waits: it
// takes the text of one of its kind that waits already, in that one's place.
// Returns MSGBOX_POSTED (MSGBOX_NO_BOX when the box has not been created).
int MSGBOX_ShowNoWait(MsgBox which, MsgNoWait kind, const QString& caption, const QString& text);

// The box service of the screens' run ends and warnings. GUI thread: shows a
// shared box that tells a failure, a refusal of the operator's own action or
// a hardware fault, without waiting in it: in its turn behind the box that is
// open and the boxes that wait, modal to the touch screen, and keeping its
// text until the operator has answered it (boxes shown without waiting follow
// it). answered(result), when set, follows the answer: what must come only
// after the box (the answer of MSGBOX_Show) goes there. Returns the box's
// handle for MSGBOX_Withdraw (never 0), one for every call.
// A box identical (the same box, caption and text) to a told box that shows
// or waits for its turn is not queued again: it joins that box, so that the
// operator answers a failure once however often it was told. Its trace line
// is printed at once, and its answered is called once, with the answer of
// the box it joined, after the answered of the tells before it. Boxes of
// MSGBOX_Ask are never joined, nor join one.
int MSGBOX_Tell(MsgBox which, const QString& caption, const QString& text, std::function<void(int)> answered = {});

// MSGBOX_Tell for a box that asks the operator (a prompt, a question): the
// same box, whose answer someone waits for. Each ask is a box of its own,
// shown in its turn even when an identical box shows or waits: every answer
// of a prompt moves its flow on by a step.
int MSGBOX_Ask(MsgBox which, const QString& caption, const QString& text, std::function<void(int)> answered);

// GUI thread: the number of boxes waiting for their turn (not those open).
int MSGBOX_Waiting();

// GUI thread: withdraws a box of MSGBOX_Ask or MSGBOX_Tell. One that shows
// closes without its answer (answered is not called) and the boxes that
// waited for it come in their turn; one still waiting leaves the queue. A
// handle already answered or withdrawn is ignored. A box that identical
// tells joined stays as long as one of their handles does: a withdrawn
// handle's answered is not called, and the box shows or waits on for the
// others. A showing box that a MSGBOX_ShowUrgent line joined does not close:
// it turns into that warning (its caption, its text and the line), which
// keeps the answer it was asked with, if any.
void MSGBOX_Withdraw(int handle);

// GUI thread: shows a warning that no other box may hold back (a transmitter
// that may still be on), at once, as caption and text + "\n" + line:
// - the box is closed: it shows now, ahead of the boxes waiting for it,
//   without waiting in it;
// - the box shows a box that carries no answer (MSGBOX_ShowNoWait's, a
//   queued box, an earlier warning): the warning takes its place;
// - in either of these two, a box of caption and text that waits for its
//   turn (told while a remote box showed) is answered with the warning
//   rather than shown again without the line;
// - the box is waited in (MSGBOX_Show), told (MSGBOX_Tell) or asked
//   (MSGBOX_Ask): line joins its text as the last line (once), and the box
//   keeps its caption and answer.
// Until the box is answered, later MSGBOX_ShowNoWait boxes wait behind it
// rather than take its text. Its trace line is printed whenever it shows or
// changes. answered, when set, follows the answer of the box that shows the
// line (MSGBOX_NO_BOX at once when the box has not been created).
void MSGBOX_ShowUrgent(MsgBox which, const QString& caption, const QString& text, const QString& line,
                       std::function<void(int)> answered = {});

// GUI thread: when the open box shows caption and text, line joins them as
// its last line (with its trace line) and the box keeps its text as
// MSGBOX_ShowUrgent's does. True when it did; false, with nothing changed,
// when that box is not open.
bool MSGBOX_AddLine(MsgBox which, const QString& caption, const QString& text, const QString& line);

// The tap guard. A box with buttons (the shared boxes, the progress box)
// takes no tap on its buttons in its first MSGBOX_TapGuardMs when a tap meant
// for the box before may reach it: it came up less than MSGBOX_TapGuardMs
// after the last such box went away, with a button where one of that box's
// was, and no tap on the screen came in between. A box the operator opened
// with a tap, or that comes up later, takes taps at once. A warning that takes
// an open box's place (MSGBOX_ShowUrgent) takes no tap in its first
// MSGBOX_TapGuardMs.
constexpr int MSGBOX_TapGuardMs = 500;
// The property of a guarded box holding when its guard ends, in milliseconds
// of QDeadlineTimer's clock (QDeadlineTimer::current().deadline()); 0 or no
// such property: the box takes taps.
constexpr const char* MSGBOX_TapsFromProperty = "tapsFrom";
// Milliseconds until box takes taps on its buttons; 0 when it takes them now.
int MSGBOX_TapGuardLeftMs(const QWidget* box);

// Parts of the boxes' forms.
// Makes box print one trace line with its caption and the text of its
// "lbl_Message" label whenever it is shown, and guards its buttons (see
// MSGBOX_TapGuardMs; a box without buttons is left out of it); with
// ignoreEscape the Escape key does not reject it (a box the touch screen
// cannot reject).
void MSGBOX_Install(QDialog* box, bool ignoreEscape);
// A centred message label that breaks lines at line breaks and, where a line
// is wider than the box, between words.
QLabel* MSGBOX_MessageLabel(QDialog* box, const QRect& place, const QFont& font, const QString& text);
// The warning banner label of the warning boxes.
QLabel* MSGBOX_Banner(QDialog* box);
// The 100 x 100 OK and Cancel pictures.
PIC_Picture MSGBOX_OKPicture();
PIC_Picture MSGBOX_CancelPicture();
