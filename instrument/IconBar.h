// The status bar across the top of every full-screen view (800 x 40): from
// left to right the snapshot button, clock, title, GPS state, PA temperature,
// line power and battery. There is one bar, Gp_IconBar, handed from screen to
// screen: a screen that shows itself takes it (Attach), one that exits gives
// it up (Release). A tap anywhere on it but the clock and the snapshot button
// opens the status screen.
#pragma once

#include "instrument/GPS_Icon.h"
#include "instrument/PowerIcons.h"
#include "instrument/Prt_Scr_Icon.h"
#include "instrument/TextIcons.h"

#include <QString>
#include <QTimer>
#include <QWidget>

class IconBar : public QWidget {
    Q_OBJECT
public:
    // Creates and places the icons (the GPS icon starts the GPS reader),
    // clears the last GPS reading and creates the idle update timer.
    explicit IconBar(QWidget* parent = nullptr, const char* name = nullptr);
    ~IconBar() override;

    // Starts the 2500 ms update timer (restarting a running period); the
    // icons' data first refresh one period later.
    void Run();
    void Stop();
    // Does what UpdateIcons() does.
    void Update();
    // A compact layout 16 pixels high: new line-power, battery and
    // PA-temperature icons replace the bar's ones. Returns 0.
    int ConfigIcons();

    // The hand-over protocol. Attach: title and snapshot prefix of the
    // screen, then the bar moves into the screen at 0, 0 (800 x 40), shows
    // and runs. Release: stops, clears the prefix and leaves the bar without
    // a parent, hidden. A screen that attaches the bar while another holds it
    // simply takes it over.
    void Attach(QWidget* screen, const QString& title, const QString& fileNamePrefix);
    void Release();

    QTimer* UpdateTimer;
    Batt_Icon* BattIcon;
    LinePower_Icon* LinePowerIcon;
    PA_Temp_Icon* PATempIcon;
    GPS_Icon* GPSIcon;
    Prt_Scr_Icon* PrtScrIcon;
    Title_Icon* TitleIcon;
    Time_Icon* TimeIcon;

public slots:
    // Updates the icons in the order snapshot button, battery, line power,
    // title, clock, PA temperature (only on models that monitor it), GPS.
    void UpdateIcons();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Opens the status screen and returns when it has closed.
    void mouseReleaseEvent(QMouseEvent* event) override;
};
