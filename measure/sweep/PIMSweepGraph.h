// The graph of the PIM sweep screens: PIM against IM frequency with one trace
// per planned sweep (up to four), a pass/marginal/fail strip beside the Y
// axis with dashed lines at the two limits, an axis picture chosen by units
// and colour scheme, a marker on the highest point of all traces and a
// "Max: " text naming it. Also the drawing surface of the sweep's report
// images.
#pragma once

#include "toolkit/DGraph.h"

#include <QImage>
#include <QString>

class D3RangeTrace;
class DTrace;

class PIMSweepGraph : public DGraph {
    Q_OBJECT
public:
    PIMSweepGraph(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~PIMSweepGraph() override;

    // A tap below the plot: ConfigXAxis(); left of it: ConfigPIMAxis().
    void ConfigXScale() override;
    void ConfigY1Scale() override;
    // Chooses PeakTrace and takes its highest point into MaxY and MaxX.
    void PreDraw() override;
    int DrawGrid(QPainter* p) override;
    // Empties the four traces and paints the graph on the screen.
    virtual void Clear();

    // The test point's display units (0 dBc, 1 dBm) with its limits (dBm)
    // on all four traces and the Y scale low..high dBm, both less the dBc
    // reference in dBc. Other units keep the limits and the scale.
    void SetPIMUnits(int units, double passDBm, double failDBm, double reference, double low, double high);

    // Trace 1 to 4, null for another number.
    D3RangeTrace* TraceOf(int number) const;

    D3RangeTrace* Trace1;
    D3RangeTrace* Trace2;
    D3RangeTrace* Trace3;
    D3RangeTrace* Trace4;
    // The trace holding the highest point at the last paint; null when all
    // traces were empty.
    DTrace* PeakTrace;
    int DisplayUnits = 1;  // 0 dBc, 1 dBm
    double MaxY = 0.0;     // highest value of PeakTrace
    double MaxX = 0.0;     // MHz, its IM frequency

signals:
    void ConfigXAxis();
    void ConfigPIMAxis();

private:
    // The axis picture of a device path, null when there is none.
};
