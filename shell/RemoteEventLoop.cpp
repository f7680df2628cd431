#include "shell/RemoteEventLoop.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "foundation/Client.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "instrument/Hardware.h"
#include "toolkit/MessageBoxes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {

// Hands a code to a screen and lets it act on it before the loop goes on.
void postToScreen(QObject* screen, int code)
{
    if (!screen) {
        printf("RemoteEventLoop: no screen for command %d\n", code);
        return;
    }
    QCoreApplication::postEvent(screen, new RemoteCommandEvent(code));
    QCoreApplication::sendPostedEvents(screen, RMT_EVENT_TYPE);
}

void refuse(const RemoteDecision& d)
{
    MSGBOX_ShowNoWait(MsgBox::Warning, d.caption, d.text);
}

}  // namespace

RemoteEventLoop::RemoteEventLoop(QObject* parent)
    : QObject(parent), EventTimer(new QTimer(this)), BlinkTimer(new QTimer(this))
{
    EventTimer->setSingleShot(true);
    BlinkTimer->setSingleShot(true);
    connect(EventTimer, &QTimer::timeout, this, &RemoteEventLoop::EventLoop);
    connect(BlinkTimer, &QTimer::timeout, this, &RemoteEventLoop::SCPI_DirectUpdateTxOn);
    // Every posted command wakes the loop and starts the blink timer, on the
    // GUI thread. The mailbox takes the next command only once this one is
    // emptied, so each wake-up finds at most the command that caused it.
    QTimer* blink = BlinkTimer;
    GLOBAL_RemoteMailbox.OnPosted = [this, blink] {
        QMetaObject::invokeMethod(
            this,
            [this, blink] {
                blink->start(500);
                EventLoop();
            },
            Qt::QueuedConnection);
    };
}

RemoteEventLoop::~RemoteEventLoop()
{
    GLOBAL_RemoteMailbox.OnPosted = nullptr;
}

void RemoteEventLoop::Start(int ms)
{
    EventTimer->start(ms);
}

void RemoteEventLoop::EventLoop()
{
    EventTimer->stop();
    // Carrying a command out runs nested event loops (a screen shown, another
    // waited for); a wake-up that arrives meanwhile is for this same command,
    // which stays in the mailbox until it is done: it must not run twice.
    if (carryingOut_)
        return;
    RemoteMailbox& box = GLOBAL_RemoteMailbox;
    const int code = box.Pending();
    if (box.InDirectMode()) {
        // Only leaving direct mode is carried out; every other code is dropped.
        if (code == RMT_CMD_DIRECT_OFF)
            leaveDirect();
        if (code != 0)
            box.Clear();
    } else if (code != 0) {
        carryingOut_ = true;
        carryOut(code);
        carryingOut_ = false;
        box.Clear();
    }
}

bool RemoteEventLoop::closeOtherScreen(QObject* screen)
{
    postToScreen(screen, RMT_CMD_LEAVE);
    QElapsedTimer waited;
    waited.start();
    while (GLOBAL_GetActiveWindow() != ActiveWindow::MainMenu) {
        if (waited.elapsed() >= OpenTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

RemoteState RemoteEventLoop::currentState() const
{
    const RemoteHooks& hooks = GLOBAL_RemoteHooks;
    RemoteState state;
    state.active = GLOBAL_GetActiveWindow();
    state.pvtRunning = hooks.pvtRunning && hooks.pvtRunning();
    // A run that was asked to stop gives the slot back once its transmitter
    // is off: what follows it waits for that in the hardware queue.
    state.measuring = MeasurementSlot::Held() && !MeasurementSlot::Ending();
    state.dtxBusy = state.measuring || (hooks.dtxBusy && hooks.dtxBusy());
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        state.imOutOfBand = Gp_LastPIMTestPoint && Gp_LastPIMTestPoint->IMOutOfRxBand != 0;
    }
    state.directMode = GLOBAL_RemoteMailbox.InDirectMode();
    return state;
}

void RemoteEventLoop::carryOut(int code)
{
    const RemoteHooks& hooks = GLOBAL_RemoteHooks;
    RemoteState state = currentState();
    const ActiveWindow active = state.active;
    // The other remote-driven screen is closed only when the open is taken:
    // while a measurement runs, its screen stays.
    const bool opens = code == RMT_CMD_PVT_OPEN || code == RMT_CMD_DTX_OPEN;
    if (opens && !state.measuring
        && ((code == RMT_CMD_PVT_OPEN && active == ActiveWindow::DTX)
            || (code == RMT_CMD_DTX_OPEN && active == ActiveWindow::PIMvsTime))) {
        QObject* other = code == RMT_CMD_PVT_OPEN ? hooks.dtxScreen : hooks.pvtScreen;
        if (!closeOtherScreen(other)) {
            refuse({RemoteAction::Refuse, RMT_TEXT_BUSY, RMT_CAPTION_REFUSED});
            return;
        }
        state = currentState();
    }

    const RemoteDecision d = RMT_Decide(code, state);
    switch (d.action) {
    case RemoteAction::Nothing:
        break;
    case RemoteAction::Refuse:
        refuse(d);
        break;
    case RemoteAction::PostToPVT:
        postToScreen(hooks.pvtScreen, code);
        break;
    case RemoteAction::PostToDTX:
        postToScreen(hooks.dtxScreen, code);
        break;
    case RemoteAction::OpenPVT:
        if (hooks.pvtShowRemote) {
            hooks.pvtShowRemote();
            QCoreApplication::processEvents();
        }
        break;
    case RemoteAction::OpenDTX:
        if (hooks.dtxShow) {
            hooks.dtxShow();
            QCoreApplication::processEvents();
        }
        break;
    case RemoteAction::EnterDirect:
        enterDirect();
        break;
    case RemoteAction::LeaveDirect:
        leaveDirect();
        break;
    }
}

void RemoteEventLoop::enterDirect()
{
    if (Gp_Hardware)
        Gp_Hardware->SetToSCPI_DirectMode();
    GLOBAL_RemoteMailbox.SetDirectMode(true);
    if (ShowDirectMode)
        ShowDirectMode(true);
    SCPI_DirectUpdateTxOn();
}

void RemoteEventLoop::leaveDirect()
{
    if (Gp_Hardware)
        Gp_Hardware->SetToSCPI_NormalMode();
    GLOBAL_RemoteMailbox.SetDirectMode(false);
    if (ShowDirectMode)
        ShowDirectMode(false);
    // The next poll hides the indicator and stops.
}

void RemoteEventLoop::ExitSCPI_Direct()
{
    if (GLOBAL_RemoteMailbox.InDirectMode())
        leaveDirect();
}

void RemoteEventLoop::SCPI_DirectUpdateTxOn()
{
    if (!GLOBAL_RemoteMailbox.InDirectMode()) {
        txOnVisible_ = false;
        if (ShowTxOn)
            ShowTxOn(false);
        return;
    }
    int on = 0;
    int status = 0;
    CLIENT_GetInt("directtxon", &on, &status, HardwareServer);
    if (status == 0) {
        txOnVisible_ = on != 0 && !txOnVisible_;
        if (ShowTxOn)
            ShowTxOn(txOnVisible_);
    }
    BlinkTimer->start(500);
}
