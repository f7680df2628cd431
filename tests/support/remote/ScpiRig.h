// A SCPI test rig: the instrument objects of a model, the shared boxes, stand-in
// PIM-vs-time and distance screens behind the remote hooks, the main menu's
// event loop and the SCPI server on a free port, plus a plain socket client
// that pumps the GUI thread's events while it waits for replies.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Loopback.h"
#include "core/ActiveWindow.h"
#include "core/RemoteBridge.h"

class RemoteEventLoop;
struct RemoteHooks;

// A screen that records the mailbox codes it is given; 901 makes it leave.
class FakeScreen : public QObject {
public:
    explicit FakeScreen(ActiveWindow window) : window_(window) {}
    std::vector<int> codes;
    bool leaves = true;          // reacts to 901 by closing
    std::vector<int> stopOnCodes; // codes after which running ends
    std::atomic<bool>* running = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    ActiveWindow window_;
};

// The two stand-in screens behind the remote hooks, and what the hooks were
// asked for.
struct FakeScreens {
    FakeScreen pvt{ActiveWindow::PIMvsTime};
    FakeScreen dtx{ActiveWindow::DTX};
    std::vector<std::string> shown;     // "pvt" or "dtx", as each was shown
    std::vector<std::string> captures;  // the paths of the screen captures
    std::map<int, double> dtxValues;    // what the distance screen answers, by number

    // Sets GLOBAL_RemoteHooks anew: these screens, each shown by making its
    // window the active one, distance values read from dtxValues, captures
    // recorded. Returns the hooks for the rest.
    RemoteHooks& installHooks();
};

// A plain TCP client of the SCPI server.
class ScpiClient {
public:
    ~ScpiClient() { close(); }
    bool connect(int port);
    void close();
    bool send(const std::string& bytes);
    // Reads for up to ms (pumping events) until the text received ends with
    // tail (an empty tail: for the whole time); returns everything received.
    std::string readUntil(const std::string& tail, int ms = 3000);
    std::string readFor(int ms) { return readUntil(std::string(), ms); }
    // True when the server closes the connection within ms.
    bool closedWithin(int ms);
    int fd = -1;
};

// Lets the GUI thread run for ms.
void pumpEvents(int ms);
// Lets the GUI thread run until the mailbox has been emptied (at most 5 s),
// and a little longer for the work it queued.
void settleMailbox();

// The box the SCPI side last asked for, then closed again ("" when none).
struct BoxSeen {
    QString caption;
    QString text;
    bool operator==(const BoxSeen& o) const { return caption == o.caption && text == o.text; }
};
BoxSeen takeBox();
inline const BoxSeen kNoBox{};
// The box of a command the instrument could not carry out, and of a refused one.
inline BoxSeen errorBox(const QString& line)
{
    return {"SCPI Command Error", "SCPI Command Error !!!\n" + line};
}
inline BoxSeen refusal(const char* text)
{
    return {RMT_CAPTION_REFUSED, text};
}

// What the test instrument answers "*IDN?" with.
inline const char* const kIdent =
    "Veltrane, KivaroKivaro-700C, SN:A1-23, Software Rev:5.0.22, Firmware Rev:1.2-3";
