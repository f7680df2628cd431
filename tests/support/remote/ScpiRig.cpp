/*
 * Plays the instrument's screens and the remote client in one test thread. Mailbox codes arrive at
 * a FakeScreen as Qt events and are recorded there, while calls through the hooks are recorded in
 * FakeScreens. The waiting functions keep processing Qt events, so work queued for the GUI thread
 * goes on while a test waits for bytes, an empty mailbox or a box.
 */
#include "ScpiRig.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "toolkit/frm_WarningOK.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool FakeScreen::event(QEvent* e)
{
    if (e->type() != RMT_EVENT_TYPE)
        return QObject::event(e);
    const int code = static_cast<RemoteCommandEvent*>(e)->Code();
    codes.push_back(code);
    if (code == RMT_CMD_LEAVE && leaves)
        GLOBAL_LeaveActiveWindow(window_);
    for (int c : stopOnCodes)
        if (c == code && running)
            running->store(false);
    return true;
}

RemoteHooks& FakeScreens::installHooks()
{
    // Starts from empty hooks so that none set earlier stays. The lambdas below capture this, so
    // the object must outlive their use.
    GLOBAL_RemoteHooks = RemoteHooks{};
    RemoteHooks& h = GLOBAL_RemoteHooks;
    h.pvtScreen = &pvt;
    h.dtxScreen = &dtx;
    h.pvtShowRemote = [this] {
        shown.push_back("pvt");
        GLOBAL_SetActiveWindow(ActiveWindow::PIMvsTime);
    };
    h.dtxShow = [this] {
        shown.push_back("dtx");
        GLOBAL_SetActiveWindow(ActiveWindow::DTX);
    };
    // An id without an entry leaves *v as the caller set it, yet still returns 0.
    h.dtxGet = [this](int id, double* v) {
        auto it = dtxValues.find(id);
        if (it != dtxValues.end())
            *v = it->second;
        return 0;
    };
    h.captureScreen = [this](const std::string& path) {
        captures.push_back(path);
        return 0;
    };
    return h;
}

bool ScpiClient::connect(int port)
{
    close();
    fd = connectLoopback(port);
    return fd >= 0;
}

void ScpiClient::close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool ScpiClient::send(const std::string& bytes)
{
    // MSG_NOSIGNAL turns a write to a closed peer into a false result instead of a SIGPIPE that
    // would end the test program. A partial write also counts as failure.
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

namespace {

// One wait of at most ms for bytes: 1 read into text, 0 peer closed, -1 nothing.
int readSome(int fd, std::string& text, int ms)
{
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0)
        return -1;
    char buf[65536];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    // A recv error is reported like a closed peer, so callers stop waiting in both cases.
    if (n <= 0)
        return 0;
    text.append(buf, size_t(n));
    return 1;
}

}  // namespace

std::string ScpiClient::readUntil(const std::string& tail, int ms)
{
    std::string text;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents();
        // Waits in slices of 5 ms so that events are processed between them.
        if (readSome(fd, text, 5) == 0)
            break;
        // Only the end of the text counts: with tail "\n", "1\n" matches at position 1, but "1\n2"
        // reads on.
        if (!tail.empty() && text.size() >= tail.size()
            && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
            break;
    }
    return text;
}

bool ScpiClient::closedWithin(int ms)
{
    std::string ignored;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents();
        if (readSome(fd, ignored, 5) == 0)
            return true;
    }
    return false;
}

void pumpEvents(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        usleep(2000);
    }
}

void settleMailbox()
{
    QElapsedTimer t;
    t.start();
    while (GLOBAL_RemoteMailbox.Pending() != 0 && t.elapsed() < 5000)
        pumpEvents(5);
    pumpEvents(20);
}

BoxSeen takeBox()
{
    QCoreApplication::processEvents();
    BoxSeen seen;
    if (Gp_WarningOK && Gp_WarningOK->isVisible()) {
        seen.caption = Gp_WarningOK->windowTitle();
        seen.text = Gp_WarningOK->lbl_Message->text();
        // Hiding the box makes the next call return an empty BoxSeen unless it is shown again.
        Gp_WarningOK->hide();
    }
    return seen;
}
