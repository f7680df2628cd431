// Status and alarm polling: the hardware server's PA temperature and alarm
// word, published for every screen, and the readings of the status screen.
// The status bar's poll runs on a worker of its own (STATUS_PollInBackground);
// the published values are atomics, so every thread reads them without the
// application lock.
#pragma once

#include "foundation/Client.h"

#include <atomic>
#include <functional>

class QObject;

extern std::atomic<int> STATUS_Alarms;                  // last alarm word; nonzero: PAs shut down
extern std::atomic<bool> STATUS_PAsTempShutDown_Alarm;  // STATUS_Alarms != 0, set at every poll
extern std::atomic<double> STATUS_PAsTemp;              // last PA temperature, degrees Celsius
// Polls whose temperature or alarm request failed, since start-up: a
// measurement that watches the link notes it when its transmitter comes on.
extern std::atomic<unsigned> STATUS_FailedPolls;
// Battery charge in whole percent, written by the status bar's battery icon;
// -1 the battery bus could not be opened, -2 the read failed.
extern std::atomic<double> STATUS_BattCharge;

// Codes of the poll's own exchange (besides 0, 70 and a negative socket result).
enum {
    STATUS_TooManyWords = -100,  // a reply of more than two words
    STATUS_ErrorReply = -101,    // "ERROR"
    STATUS_OtherReply = -102,    // any other reply word, an empty reply
};

// Polls the temperature and the alarm word, then analyses them. Returns 0;
// a failed poll leaves the globals as they were and counts in
// STATUS_FailedPolls.
int STATUS_Update();
// STATUS_Update on the poll's own worker thread, so that neither the GUI
// thread nor the HardwareQueue waits on a slow or silent server. One poll at
// a time: while one is under way nothing is started and false is returned
// (the caller's tick is skipped). Otherwise true; done then runs on the GUI
// thread once the poll has published its values, unless context (an object
// of the GUI thread) was deleted by then.
bool STATUS_PollInBackground(QObject* context, std::function<void()> done);
// Waits until no background poll is under way (its done may still be on its
// way to the GUI thread). For owners that must not leave a poll behind them
// (a test whose simulator goes next); never from a thread a poll waits on.
void STATUS_WaitForPoll();
// "get:pastemp\n": degrees = value / 1000.0, also into STATUS_PAsTemp.
int STATUS_GetPasTemp(double* degrees);
// "get:alarms\n": the alarm word, also into STATUS_Alarms.
int STATUS_GetAlarms(int* alarms);
// STATUS_PAsTempShutDown_Alarm from STATUS_Alarms. Returns 0.
int STATUS_AnalizeResults();

// Status screen readings.
// Temperature of PA 1 or 2 ("patemp[n]", 0.0 when the get fails). 0, or -1
// without a request for another PA number.
int STATUS_GetPATemp(int pa, double* degrees);
// Lock flags (0 or 1) from "pllslocked"; every flag 0 when the get fails. Returns 0.
int STATUS_GetPLLState(char* tx1Locked, char* tx2Locked, char* rxLocked);
// "supplyvoltage" in volts (0.0 when the get fails); returns the get's status.
int STATUS_GetPsVoltage(double* volts);

// The client's functions under this module's name.
int STATUS_GetInt(const char* key, int* value, int* status, _Server_ server);
int STATUS_GetLong(const char* key, long* value, int* status, _Server_ server);
int STATUS_TxRx(const char* request, char* reply, int unused, _Server_ server);
int STATUS_SendVarFormattid(const char* request, char* reply, int* status, _Server_ server);
