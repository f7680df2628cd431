// How a measurement meets a hardware server that fails it: the transmitter
// switched off and the switch-off confirmed, and the line the screen's
// "Hardware Error" box gets when the switch-off could not be confirmed.
//
// A measurement that meets a failed request ends its run at the next step,
// raises its box at once and hands the switch-off to the hardware queue (the
// runner's StopThen); the queue's job sends it with HWFAULT_ConfirmOff and,
// when it still fails, the job's done (on the GUI thread) calls
// HWFAULT_ShowMayBeOn with the box's own caption and text.
#pragma once

#include <functional>

class Generator;
class QString;
class StepRunner;

// The measurement screens' box: caption and text.
constexpr const char* HWFAULT_Caption = "Hardware Error";
constexpr const char* HWFAULT_NoReplyText = "No valid reply from the hardware.\nTest stopped.";

// The line a box gets when the switch-off failed.
extern const char* const HWFAULT_MayBeOnLine;

// Tries of a switch-off and the pause between two.
constexpr int HWFAULT_OffTries = 3;
constexpr int HWFAULT_OffRetryMs = 200;

// Runs off (the switch-off's requests, each sent once; true when every one
// was answered OK) up to HWFAULT_OffTries times, HWFAULT_OffRetryMs apart,
// until it succeeds. Never on the GUI thread. True once confirmed.
bool HWFAULT_ConfirmOff(const std::function<bool()>& off);

// Both tones off (the requests of Generator::TurnOff, in its order) under
// the hardware lock, confirmed as above. A null generator is off.
bool HWFAULT_TonesOff(Generator* generator);

// GUI thread, after a switch-off that could not be confirmed: the open box
// with this caption gets the line at its end; when it has been answered
// already, the box comes again with its text and the line.
void HWFAULT_ShowMayBeOn(const QString& caption, const QString& text);

// A switch-off for the hardware queue: run sends it with confirm (which
// says whether it was confirmed, e.g. HWFAULT_TonesOff), and done, run
// after it on the GUI thread, calls unconfirmed when it was not.
struct HWFAULT_OffJob {
    std::function<void()> run;
    std::function<void()> done;
};
HWFAULT_OffJob HWFAULT_ConfirmedOff(std::function<bool()> confirm, std::function<void()> unconfirmed);

// A run that met a failed request ends now: both tones go off on the hardware
// queue after the run (runner's StopThen, so the measurement slot goes back
// after them), confirmed as above; when they could not be confirmed,
// unconfirmed runs on the runner's thread.
void HWFAULT_StopWithTonesOff(StepRunner& runner, Generator* generator, std::function<void()> unconfirmed);
