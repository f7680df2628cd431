// DAS receive level ("RX Capture"): with the transmitter untouched the
// receiver's level (RSSI) at one frequency is read every 100 ms and shown as
// a large number with the three-zone meter and minimum, maximum and time
// readouts (Display View), or as level against time (Graph View). Start Test
// begins a capture (minimum, maximum, time and graph restart and then
// accumulate); Stop Test ends it while readings go on. The model table gives
// the receive frequency. Keeps no set-up and records nothing. A full-screen
// top-level window without decorations, whatever flags the caller passes;
// start-up builds the one instance hidden (Gp_DAS_Rx_Form), the DAS menu
// shows it.
//
// Threads: GUI thread. The readings are taken by the screen's engine
// (DasCapture) on a worker; the screen shows each reading the engine reports
// and stops with the "Hardware Error" box when a reading fails, or with the
// warning that the transmitter may still be on when the switch-off before
// the readings could not be confirmed (Start Test tries again). Its own
// requests (the sample count, the tuning on show) go through the
// HardwareQueue after the end of the readings it stopped; what they read
// back reaches the screen in their done.
#pragma once

#include "foundation/HardwareQueue.h"
#include "measure/sweep/DasCapture.h"
#include "measure/sweep/frm_DAS_Rx.h"

#include <QPalette>

#include <atomic>

class Meter3Range;
class MyLable;
class RxRSSIvsTimeGraph;

class DAS_Rx_Form : public frm_DAS_Rx {
    Q_OBJECT
public:
    explicit DAS_Rx_Form(QWidget* parent = nullptr, const char* name = nullptr,
                         Qt::WindowFlags flags = {});
    ~DAS_Rx_Form() override;

    // Reads with 4 samples while shown (Exit gives the receiver the
    // settings' count back), takes the status bar, tunes the receiver and
    // starts the readings 250 ms later. While
    // another measurement runs, only the "Busy" box comes up.
    void show();
    void ShowIconBar();
    // 0 Display View, 1 Graph View.
    void SetToMode(int mode);
    // The receive frequency on its button.
    void UpdateScreen();
    // Shows the mirrored reading (Reading, MinReading, ...) in the current view.
    void UpdateWithNewReading();
    // A white frame around the readouts (nothing calls it).
    void UpdateIndicators();
    int LoadSetUpData() { return 0; }
    int SaveSetUpData() { return 0; }

    // The engine's last reading as shown (GUI thread).
    double RxFreq = 0.0;       // MHz, the receive frequency
    double Reading = 0.0;      // dBm, last reading after clamping
    double MinReading = 0.0;   // dBm, lowest and highest of the capture
    double MaxReading = 0.0;
    double Elapsed = 0.0;      // s since the capture started
    double StartTime = 0.0;    // s, monotonic clock at the capture's start
    bool ReadingOn = false;    // readings are being taken
    bool Recording = false;    // a capture is running
    int DisplayMode = 0;       // 0 Display View, 1 Graph View
    bool ResetPending = true;  // the next reading restarts min, max, time, graph
    Meter3Range* Meter;
    MyLable* BigReading;
    RxRSSIvsTimeGraph* Graph;
    DasCapture* Capture;       // the engine taking the readings
    QPalette RedPalette;
    QPalette GreenPalette;
    QPalette YellowPalette;

public slots:
    void LoadSaveSetting() override {}
    void RecoredReading() override {}
    void btn_Display_Clicked() override;
    void btn_Exit_Clicked() override;
    void btn_Graph_Clicked() override;
    void btn_Report_Clicked() override {}
    void btn_Reset_Clicked() override;
    void btn_RxFreq_Clicked() override;
    void btn_Start_Clicked() override;
    void btn_Stop_Clicked() override;

    // Shows the reading the engine reported last.
    virtual void ReadPoint();
    virtual void TimeIntervalUp() {}
    virtual void btn_DisplayPIMvsTime_Clicked();
    virtual void btn_On_Clicked() {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buzzerOff();
    // Hands the screen's requests to the HardwareQueue; done on this thread.
    void post(std::function<void()> run, std::function<void()> done = {});
    // Starts the engine's readings (tuning first when asked); readings that
    // were stopped and are still ending end first. Refused, with the "Busy"
    // box, while another measurement goes on.
    void startReadings(bool tune);
    // Ends the engine's readings; a reading under way is let finish, without
    // waiting for it here.
    void stopReadings();
    void readingsEnded(DasCapture::End how);
    // The palette of a readout of level: green, yellow above the pass limit,
    // red above the fail limit.
    const QPalette& paletteOf(double dBm) const;

    QTimer* intervalTimer_;  // connected to TimeIntervalUp, never started
    bool showFrame_ = false;
    DasReading reported_;  // the engine's last reading, shown by ReadPoint
    HardwareQueue::Ticket lastTicket_ = 0;
    // A reading failed, or the set-up was not sent (another measurement held
    // the slot), since it last went out: the next start of the readings
    // sends it again first. Written by the hardware queue's jobs.
    std::atomic<bool> setUpLost_{false};
    // The sample count and the tuning, through the hardware queue after the
    // readings stopped before have ended.
    void sendSetUp();
};
