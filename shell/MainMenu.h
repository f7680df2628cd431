// The main menu: the home screen beneath every other screen for the whole
// run. Its buttons open the measurement screens and the management dialogs;
// it takes the status bar back whenever it is painted without one, and it
// carries the remote bridge's mailbox and SCPI direct mode.
#pragma once

#include "shell/ConfigMenu.h"
#include "shell/RemoteEventLoop.h"
#include "shell/frm_MainMenu.h"

#include <QTimer>

class MainMenu : public frm_MainMenu {
    Q_OBJECT
public:
    // Without title bar or border whatever flags are given. Checks the
    // active report left from the previous run before it returns.
    explicit MainMenu(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    // Shows the menu and starts the event-loop timer for 1000 ms.
    void show();

    // The active-report check of the constructor: a changed report with site
    // information may be kept under a name; then a new, empty, stamped
    // "/pim/reports/Active.report" is made in every case. Returns 0.
    int TakeCareOfAutoSaveReport();

    // Direct mode's widgets: the banner and exit button shown and the eight
    // mode buttons hidden, or the other way round.
    void ShowDirectMode(bool on);

    ConfigMenu Config;
    // The remote bridge's GUI side: empties the mailbox (core/RemoteBridge.h)
    // on this thread and switches direct mode with the menu's widgets.
    RemoteEventLoop Remote;
    QTimer* EventLoopTimer;  // the bridge's event-loop timer
    QTimer* TxBlinkTimer;    // the bridge's transmit-blink timer

public slots:
    void Configure_Clicked() override;
    void DAS_Clicked() override;
    void DTF_Clicked() override;
    void Direct_ShutTxOff() override;
    void ExitSCPI_Direct() override;
    void Frequency_Sweep_Clicked() override;
    void ManageReport_Clicked() override;
    void ManageResources_Clicked() override;
    void ManageSnapshots__Clicked() override;
    void PIM_RLoss_Clicked() override;
    void PIM_Sweep_Clicked() override;
    void PIM_vs_Distance_Clicked() override;
    void PIM_vs_Time_Clicked() override;
    void QuickStartGuide_Clicked() override;
    void Shutdown_Clicked() override;
    void btn_DTX_Clicked() override;
    void btn_CLoss_Clicked() override;

    // The mailbox slot: carries out the waiting command on the GUI thread and
    // empties the mailbox (the bridge's; every post runs it).
    virtual void EventLoop();
    // Direct mode's transmit indicator: polls "directtxon" every 500 ms and
    // blinks the red indicator while the hardware transmits.
    virtual void SCPI_DirectUpdateTxOn();
    // The remote bridge's calls from the SCPI handlers (server thread).
    virtual int RMT_Set(int what, double value);
    virtual int RMT_Get(int what, double* value);
    virtual void DisplaySCPICommandError(char* text);
    virtual int GetIdent(char* text);
    // Remote set-up loading and saving (no SCPI row names them). Load: a
    // running PIM-vs-time test is stopped first and its screen refreshed
    // afterwards; the named set-up is read on the GUI thread. Both return 0.
    // Called from a server thread.
    virtual int SCPI_SetupLoad(const char* name);
    virtual int SCPI_SetupSave(const char* name);
    // The mailbox's ExecuteCommand: waits, 10 ms at a time, until the mailbox
    // is empty, then posts the command and has the blink timer started.
    virtual void ExecuteCommand(int command, void* data);
    // Posts the command like ExecuteCommand (25 ms steps) and waits until the
    // GUI thread has carried it out. Returns 0.
    virtual int ExecuteCommandWait(int command, void* data);

protected:
    void paintEvent(QPaintEvent* e) override;
};
