// The status-bar icons that watch the instrument's power and health: battery
// gauge, line-power indicator and PA temperature with its over-temperature
// warnings. The bar calls Update() on every tick; Update() fetches the data
// and repaints (the PA temperature once its poll comes back).
#pragma once

#include "instrument/IconBase.h"

#include <QColor>

#include <atomic>

// Battery gauge from the smart battery's relative state of charge.
class Batt_Icon : public IconBase {
    Q_OBJECT
public:
    // Selects channel 0 of the I2C multiplexer in front of the battery, once.
    explicit Batt_Icon(QWidget* parent = nullptr, const char* name = nullptr);

    // Reads the charge (-1 the bus cannot be opened, -2 the read failed),
    // publishes it in STATUS_BattCharge and repaints.
    void Update() override;

    // Gauge colour: green, yellow at 39 % or less, red at 19 % or less.
    static QColor ChargeColor(int charge);

    int Charge = -1;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "~AC" while the instrument runs on line power.
class LinePower_Icon : public QWidget {
    Q_OBJECT
public:
    explicit LinePower_Icon(QWidget* parent = nullptr, const char* name = nullptr);

    virtual void Run() {}
    virtual void Stop() {}

    // Reads the supply's online file: the first byte "0" means line power
    // (1), any other byte or none 0. -1 when the file cannot be opened (the
    // flag is left as it was), else 0.
    int SYSFS_GetMainStatus(int* onLinePower);
    // Sets nothing; returns 0.
    int SYSFS_GetChargingStatus(int* charging);

    int OnLinePower = 0;
    int Charging = 0;  // set by nothing

public slots:
    // SYSFS_GetMainStatus into OnLinePower, then repaints.
    virtual void Update();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The PA temperature, with the shut-down box on the alarm's rising edge and
// the hot-power warning each time the unit becomes hot at high power. Shown
// and polled only on models with PA-temperature monitoring.
class PA_Temp_Icon : public QWidget {
    Q_OBJECT
public:
    explicit PA_Temp_Icon(QWidget* parent = nullptr, const char* name = nullptr);

    virtual void Run() {}
    virtual void Stop() {}

    // Text colour: green, yellow above 50.0, red above 60.0 or with the
    // shut-down alarm set.
    static QColor TemperatureColor(double temperature, bool shutDownAlarm);

    double Temperature = 0.0;
    bool LastShutDownAlarm = false;
    // The hot-power check; the model table sets it on (43.0 dBm, 50.0 C).
    bool HotPowerCheck = false;
    double HotPowerLimit = 43.0;
    double HotTempLimit = 50.0;
    // Set by the status bar on the GUI thread, read by measurement workers.
    std::atomic<bool> HotPowerExceeded{false};

public slots:
    // Starts a status poll off the GUI thread (see PowerIcons.cpp); when it
    // comes back the icon repaints, shows the warnings and emits PollShown.
    virtual void Update();

signals:
    void PollShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowPoll();
};
