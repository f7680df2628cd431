// The graph of the older distance-to-PIM screen: PIM level against distance,
// a pass/marginal/fail bar beside the level axis, dashed limit lines, the
// antenna marker and a "Max:" readout. Its one trace is listed on axis 1 for
// the graph's life; taps on the axes are handed on as signals.
#pragma once

#include "toolkit/DGraph.h"

class D3RangeTrace;

class PIMvsDistanceGraph : public DGraph {
    Q_OBJECT
public:
    PIMvsDistanceGraph(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~PIMvsDistanceGraph() override;

    void ConfigXScale() override;   // emits ConfigXAxis()
    void ConfigY1Scale() override;  // emits ConfigPIMAxis()
    void ConfigY2Scale() override;  // nothing
    int DrawGrid(QPainter* p) override;
    // Removes every point and repaints on the screen.
    virtual void Clear();

    // 0 feet, 1 metres (X title); 0, or -1 for another value (title "Error",
    // unit kept).
    int SetDistanceUnits(int units);
    // The antenna marker at AntennaDistance; nothing outside the X range. 0.
    int DrawAntenna(QPainter* p);

    D3RangeTrace* PIMTrace;
    int PIMUnits = 1;              // 0 dBc, 1 dBm
    int DistanceInMeters = 0;      // 1 metres, 0 feet
    double AntennaDistance = 0.0;  // in the display unit

signals:
    void ConfigXAxis();
    void ConfigPIMAxis();
    void ConfigRLossAxis();  // never emitted
};
