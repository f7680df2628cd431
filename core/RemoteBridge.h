// The bridge between the SCPI server thread and the GUI thread: the one-slot
// command mailbox, the command codes and their custom event, the refusal
// texts, the decision what a code does in the instrument's current state, and
// the hooks through which the remote handlers reach the measurement screens.
//
// The server thread posts a code (ExecuteCommand / ExecuteCommandWait); the
// main menu empties the mailbox on the GUI thread as soon as a code is posted
// (its EventLoop, see shell/RemoteEventLoop.h) and hands the code on to a screen as a
// RemoteCommandEvent, or refuses it with a box. The hooks are filled in by
// start-up (or by each screen) before the SCPI server starts and are not
// changed afterwards; an empty hook means that screen's side is not there.
#pragma once

#include "core/ActiveWindow.h"

#include <QEvent>
#include <atomic>
#include <functional>
#include <string>

class QObject;

// Command codes of the mailbox.
enum RemoteCode : int {
    RMT_CMD_NONE = 0,
    RMT_CMD_PVT_START = 1,      // start a PIM-vs-time test
    RMT_CMD_PVT_STOP = 2,       // stop it before a value changes
    RMT_CMD_PVT_OPEN = 3,       // open the PIM-vs-time screen in its remote layout
    RMT_CMD_PVT_REFRESH = 4,    // refresh after a value changed
    RMT_CMD_PVT_NOISE = 8,      // start a transmitter-off noise test
    RMT_CMD_DIRECT_ON = 9,      // enter SCPI direct mode
    RMT_CMD_DIRECT_OFF = 10,    // leave SCPI direct mode
    RMT_CMD_DTF_CAL_INIT = 101,
    RMT_CMD_DTF_CAL_LOAD = 102,
    RMT_CMD_DTF_CAL_OPEN = 103,
    RMT_CMD_DTF_CAL_SHORT = 104,
    RMT_CMD_DTF_CAL_FIN = 105,
    RMT_CMD_DTF_MEAS = 106,
    RMT_CMD_DTP_CAL_INIT = 201, // posted, but nothing acts on it
    RMT_CMD_DTP_CAL_LOAD = 202,
    RMT_CMD_DTP_MEAS = 203,
    RMT_CMD_DTX_OPEN = 301,     // open the distance screen
    RMT_CMD_DTX_UNITS = 302,    // the distance screen re-reads the distance units
    RMT_CMD_LEAVE = 901,        // a remote-driven screen leaves and closes
};

// Type of the custom event that carries a code to a screen.
constexpr QEvent::Type RMT_EVENT_TYPE = QEvent::Type(1234);

// The code travels inside the event, so it stays valid until the screen has
// handled it.
class RemoteCommandEvent : public QEvent {
public:
    explicit RemoteCommandEvent(int code) : QEvent(RMT_EVENT_TYPE), code_(code) {}
    int Code() const { return code_; }
    // Address of the code, for screens that read it through a pointer.
    const int* Data() const { return &code_; }

private:
    int code_;
};

// Refusal texts and captions of the remote bridge's boxes.
extern const char* const RMT_TEXT_NOT_PVT;       // T1
extern const char* const RMT_TEXT_NOT_MENU;      // T2
extern const char* const RMT_TEXT_NOT_MENU_PVT;  // T3
extern const char* const RMT_TEXT_NOT_DTX;       // T4
extern const char* const RMT_TEXT_BUSY;          // T5
extern const char* const RMT_TEXT_DIRECT_MODE;
extern const char* const RMT_CAPTION_REFUSED;    // "SCPI Command Error !!!"
extern const char* const RMT_TEXT_IM_OUT_OF_BAND;
extern const char* const RMT_CAPTION_IM;

// Result of a post whose wait for the GUI thread ran out (see
// RemoteMailbox::WaitLimitMs).
constexpr int RMT_MAILBOX_TIMEOUT = -1;

// The one-slot mailbox. One producer (the SCPI server thread), one consumer
// (the GUI thread). The data word is published before the command word, so
// the consumer sees a command only together with its data.
class RemoteMailbox {
public:
    // The longest a producer waits for the GUI thread, each time it waits:
    // for the mailbox to be emptied, and in ExecuteCommandWait for its own
    // command to be carried out. Every step of a command is carried out
    // without waiting for the operator, so the limit is only reached when the
    // GUI thread is held by something else.
    static constexpr int DefaultWaitLimitMs = 10000;

    // Waits (10 ms steps) until the mailbox is empty, stores the command and
    // returns at once. Never call it holding GLOBAL_AppLock. Returns 0, or
    // RMT_MAILBOX_TIMEOUT with nothing stored when the mailbox was not
    // emptied within the wait limit.
    int ExecuteCommand(int code, void* data = nullptr);
    // As ExecuteCommand (25 ms steps), then waits until the GUI thread has
    // carried the command out and emptied the mailbox. Returns 0, or
    // RMT_MAILBOX_TIMEOUT when either wait ran out (after the second one the
    // command stays in the mailbox and is carried out when the GUI thread
    // comes to it).
    int ExecuteCommandWait(int code, void* data = nullptr);

    // The wait limit in milliseconds (tests shorten it); 0 or less restores
    // the default.
    void SetWaitLimitMs(int ms) { limitMs_.store(ms > 0 ? ms : DefaultWaitLimitMs); }
    int WaitLimitMs() const { return limitMs_.load(); }

    // Consumer side.
    int Pending() const { return command_.load(std::memory_order_acquire); }
    // The command waits in the mailbox or is being carried out (it leaves the
    // mailbox only once the GUI thread is done with it): any thread.
    bool Holds(int code) const { return code != 0 && Pending() == code; }
    void* PendingData() const { return data_.load(std::memory_order_acquire); }
    void Clear();
    // The GUI thread has left its event loop for good: every wait for the
    // mailbox ends at once, so a server thread can be joined.
    void Shutdown() { closed_.store(true, std::memory_order_release); }

    // SCPI direct mode: written only by the GUI thread, read by the server thread.
    bool InDirectMode() const { return direct_.load(); }
    void SetDirectMode(bool on) { direct_.store(on); }

    // Called on the posting thread after every post (the main menu's event loop
    // queues its run of the mailbox and its transmit-blink timer from it, on the
    // GUI thread). Set before the server starts.
    std::function<void()> OnPosted;

private:
    // False when the wait ran out (nothing posted).
    bool post(int code, void* data, int stepMs);
    // False when the mailbox still holds a command after the wait limit.
    bool waitEmpty(int stepMs) const;

    std::atomic<int> limitMs_{DefaultWaitLimitMs};
    std::atomic<int> command_{0};
    std::atomic<bool> closed_{false};
    std::atomic<void*> data_{nullptr};
    std::atomic<bool> direct_{false};
};

extern RemoteMailbox GLOBAL_RemoteMailbox;

// What the event loop does with a code, given the instrument's state.
struct RemoteState {
    ActiveWindow active = ActiveWindow::Other;
    bool pvtRunning = false;  // a PIM-vs-time test runs
    bool dtxBusy = false;     // the distance screen is in a step, or any measurement runs
    bool measuring = false;   // a measurement holds the instrument's measurement slot
    bool imOutOfBand = false; // the test point's IM product leaves the receive bands
    bool directMode = false;
};

enum class RemoteAction {
    Nothing,      // an unknown code, or a code dropped by the state
    Refuse,       // show the box (text, caption)
    PostToPVT,    // post the code to the PIM-vs-time screen
    PostToDTX,    // post the code to the distance screen
    OpenPVT,      // show the PIM-vs-time screen in its remote layout
    OpenDTX,      // show the distance screen
    EnterDirect,
    LeaveDirect,
};

struct RemoteDecision {
    RemoteAction action = RemoteAction::Nothing;
    const char* text = nullptr;
    const char* caption = nullptr;
    bool operator==(const RemoteDecision& o) const;
};

// The decision for one code. For codes 3 and 301 the other remote-driven
// screen must already have been closed (the event loop does that first),
// unless a measurement runs: then no screen changes (busy, or dropped where
// the PIM-vs-time test itself runs), whatever screen is showing.
RemoteDecision RMT_Decide(int code, const RemoteState& state);

// The screens' remote sides. Each is optional: a remote command whose hook is
// empty gets no reply (as a command without a handler).
struct RemoteHooks {
    // PIM-vs-time screen (GUI thread side: receiver of the mailbox events).
    QObject* pvtScreen = nullptr;
    std::function<bool()> pvtRunning;                     // a test runs (any thread)
    std::function<void()> pvtShowRemote;                  // GUI: show + ToRemote()
    std::function<int(int, double)> pvtSet;               // RMT_Set of the screen (id 5)
    std::function<int(int, double*)> pvtGet;              // RMT_Get (5, 10, 11)
    std::function<int(int, double*, int*)> pvtGetData;   // GetSCPI_DoubleData (501..503), locks itself

    // Distance screen.
    QObject* dtxScreen = nullptr;
    std::function<bool()> dtxBusy;                        // in a step (any thread)
    std::function<void()> dtxShow;                        // GUI: show the screen
    std::function<int(int, double)> dtxSet;               // SetSCPI_Parameter
    std::function<int(int, double*)> dtxGet;              // GetSCPI_Parameter
    std::function<int(int, double*, int*)> dtxGetData;   // GetSCPI_DoubleData, locks itself

    // Screen capture into a PNG at a device path; 0 or an error.
    std::function<int(const std::string&)> captureScreen;
};

extern RemoteHooks GLOBAL_RemoteHooks;
