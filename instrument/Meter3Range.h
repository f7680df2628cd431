// The vertical three-range PIM meter beside a screen's large reading: a bar
// split by four boundaries (max, fail, pass, min) into a red fail zone at the
// top, a yellow marginal zone and a green pass zone, a black line at the
// reading and markers at the lowest and highest reading of the test. Levels
// are held in dBm; the meter shows them in dBm or, relative to CarrierPower,
// in dBc as the shared test point's units say (unless fixed to dBm). Every
// repaint hands the reading text and colour index to the reading label; a tap
// opens the meter set-up dialog.
#pragma once

#include <QString>
#include <QWidget>

class Meter3Range : public QWidget {
    Q_OBJECT
public:
    explicit Meter3Range(QWidget* parent = nullptr, const char* name = nullptr);

    // Reading = reading; repaint non-zero schedules a repaint. Returns 0.
    int SetValue(double reading, int repaint);
    // Reading, MinReading and MaxReading; the min and max markers show from
    // now on. Schedules a repaint when asked. Returns 0.
    int SetReadingAndMinMax(double reading, double min, double max, int repaint);
    // No reading to show yet: the reading line is left out and the reading
    // label gets an empty text, no verdict colour, until the next SetValue or
    // SetReadingAndMinMax. Schedules a repaint when asked.
    void ShowNoReading(int repaint);
    // A fixed meter only keeps "dBm". Otherwise the shared units take units
    // and UnitsText becomes "dBc" (0), "dBm" (1) or "Error". Repaints at once
    // when repaint is non-zero.
    void SetUnits(int units, int repaint);
    void SetUnitsString(const QString& units, int repaint);

    // The colour index of a reading in dBm: 2 pass (at or below PassLevel),
    // 1 marginal (up to and including FailLevel), 0 fail.
    int ColourOf(double reading) const;
    // The reading text for the reading label: "%.1f m" in dBm, "%.1f c" in dBc.
    QByteArray ReadingText() const;
    // Whether the meter shows dBm now (fixed, or shared units 1).
    bool ShowsDBm() const;
    // The label of a boundary level (dBm) as the last repaint shows it: the
    // value and UnitsText, "-60dBm" or, in dBc, a whole "-103dBc".
    QString BoundaryLabel(double level) const;

    double MinReading = 0;
    double MaxReading = 0;
    int MinReadingY = 0;
    int MaxReadingY = 0;
    unsigned char NoReadings = 1;  // 1 until the first SetReadingAndMinMax
    unsigned char NoReadingShown = 0;  // 1 from ShowNoReading to the next reading
    int BarTop = 20;
    int BarBottom = 460;  // the widget height - 20 from the first repaint on
    int BarLeft = 100;
    int BarRight = 140;
    double ScaleTop = 0;     // value at BarTop in the units shown
    double ScaleBottom = 0;  // value at BarBottom
    double MaxLevel = -60;   // dBm, top of the red zone
    double FailLevel = -77;  // dBm, red/yellow boundary
    double PassLevel = -97;  // dBm, yellow/green boundary
    double MinLevel = -140;  // dBm, bottom of the green zone
    double Reading = 0;      // dBm
    double CarrierPower = 0; // dBm, the reference of dBc values
    int ReadingY = 0;
    QString UnitsText;
    unsigned char FixedToDBm = 0;
    unsigned char FixedNoiseFloor = 0;  // handed to the set-up dialog
    int MaxY = 0;
    int FailY = 0;
    int PassY = 0;
    int MinY = 0;

public slots:
    void btn_ResetMaxClicked();
    // Opens the set-up dialog and, when it is accepted, takes its boundaries,
    // units and buzzer switch. The event is not used.
    void btn_ConfigMenuReqest(QMouseEvent* e);
    // Shared units dBc becomes dBm and dBm dBc; other values stay.
    void ToggleUnits();

signals:
    void signal_SetTextValue(const char* text, int colour);
    void signal_SetYAxis(double min, double pass, double fail, double max);
    void signal_ToggleUnits();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // Scale and rows of the boundaries and readings for the current size,
    // units and levels.
    void computeRows();
    int rowOf(double dBm, double k) const;
    void drawMeter(QPainter& p) const;
};
