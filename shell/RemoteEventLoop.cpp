#include "shell/RemoteEventLoop.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "foundation/Client.h"
#include "foundation/HardwareQueue.h"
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
#include <memory>
#include <mutex>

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
    MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::Refusal, d.caption, d.text);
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
        if (code == RMT_CMD_DIRECT_OFF) {
            carryingOut_ = true;
            switchDirect(false, [this] { finishCommand(); });
        } else if (code != 0) {
            box.Clear();
        }
    } else if (code != 0) {
        carryingOut_ = true;
        if (carryOut(code))
            finishCommand();
    }
}

// The command in the mailbox is done: the next one may come.
void RemoteEventLoop::finishCommand()
{
    carryingOut_ = false;
    GLOBAL_RemoteMailbox.Clear();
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

bool RemoteEventLoop::carryOut(int code)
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
            return true;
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
    case RemoteAction::LeaveDirect:
        // The command stays in the mailbox until the hardware server has
        // switched.
        switchDirect(d.action == RemoteAction::EnterDirect, [this] { finishCommand(); });
        return false;
    }
    return true;
}

void RemoteEventLoop::switchDirect(bool on, std::function<void()> finished)
{
    Hardware* hardware = Gp_Hardware;
    HardwareQueue::Instance().Post(
        [hardware, on] {
            if (!hardware)
                return;
            std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
            if (on)
                hardware->SetToSCPI_DirectMode();
            else
                hardware->SetToSCPI_NormalMode();
        },
        this,
        [this, on, finished = std::move(finished)] {
            GLOBAL_RemoteMailbox.SetDirectMode(on);
            if (ShowDirectMode)
                ShowDirectMode(on);
            // Entering starts the indicator's poll; after leaving, the next
            // poll hides the indicator and stops.
            if (on)
                SCPI_DirectUpdateTxOn();
            if (finished)
                finished();
        });
}

void RemoteEventLoop::ExitSCPI_Direct()
{
    if (GLOBAL_RemoteMailbox.InDirectMode())
        switchDirect(false, nullptr);
}

void RemoteEventLoop::SCPI_DirectUpdateTxOn()
{
    if (!GLOBAL_RemoteMailbox.InDirectMode()) {
        txOnVisible_ = false;
        if (ShowTxOn)
            ShowTxOn(false);
        return;
    }
    // One poll at a time, through the hardware queue; the next one is timed
    // from its answer.
    if (txPollUnderWay_)
        return;
    txPollUnderWay_ = true;
    struct Answer {
        int on = 0;
        int status = 0;
    };
    auto answer = std::make_shared<Answer>();
    HardwareQueue::Instance().Post(
        [answer] { CLIENT_GetInt("directtxon", &answer->on, &answer->status, HardwareServer); }, this,
        [this, answer] {
            txPollUnderWay_ = false;
            if (answer->status == 0) {
                txOnVisible_ = answer->on != 0 && !txOnVisible_;
                if (ShowTxOn)
                    ShowTxOn(txOnVisible_);
            }
            BlinkTimer->start(500);
        });
}
