// The GUI-thread side of the remote bridge: empties the command mailbox
// (core/RemoteBridge.h) as soon as a command is posted into it, carries each code out or refuses it with
// a box, switches SCPI direct mode and blinks the transmit indicator while the
// hardware server transmits in direct mode. The main menu owns one and
// connects its widgets through ShowDirectMode and ShowTxOn; its EventLoop,
// ExitSCPI_Direct and SCPI_DirectUpdateTxOn slots are these.
#pragma once

#include "core/RemoteBridge.h"

#include <QObject>
#include <functional>

class QTimer;

class RemoteEventLoop : public QObject {
    Q_OBJECT
public:
    explicit RemoteEventLoop(QObject* parent = nullptr);
    ~RemoteEventLoop() override;

    // Arms the event-loop timer single-shot for ms: one run of the mailbox
    // for a command posted before this loop existed.
    void Start(int ms);
    // One run of the mailbox: carries out or refuses the waiting code and
    // empties the mailbox. Every post calls it on the GUI thread.
    void EventLoop();
    // Leaves direct mode as soon as the hardware server has switched (the
    // exit button, on the GUI thread: posting into the mailbox it would
    // itself have to empty would freeze it).
    void ExitSCPI_Direct();
    // The transmit-indicator poll: "directtxon" from the hardware server
    // through the hardware queue, 500 ms after each answer while direct mode
    // is on.
    void SCPI_DirectUpdateTxOn();

    // The main menu's widgets of direct mode: true shows lbl_SCPIDirect and
    // btn_Exit_SCPI_Direct and hides the eight mode buttons, false undoes it.
    std::function<void(bool)> ShowDirectMode;
    // Shows or hides the transmit indicator btn_Direct_TxOff.
    std::function<void(bool)> ShowTxOn;

    // How long opening a screen waits for the other remote-driven screen to
    // close before it refuses with the busy text.
    int OpenTimeoutMs = 2000;

    QTimer* EventTimer;
    QTimer* BlinkTimer;

private:
    RemoteState currentState() const;
    // Carries the code out; false when it finishes later (finishCommand).
    bool carryOut(int code);
    void finishCommand();
    bool closeOtherScreen(QObject* screen);
    // Switches the hardware server in or out of direct mode through the
    // hardware queue; the mailbox's mode and the widgets follow its answer,
    // then finished runs (on the GUI thread).
    void switchDirect(bool on, std::function<void()> finished);

    bool txOnVisible_ = false;
    bool txPollUnderWay_ = false;
    bool carryingOut_ = false;  // a command is being carried out (nested loops run, or the hardware answers)
};
