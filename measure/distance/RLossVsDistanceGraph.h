// The graph of the older distance-to-fault screen: return loss against
// distance along the feed line, with a pass/marginal/fail colour bar beside
// the level axis, dashed lines at the -10 dB and -15 dB limits and a readout
// of the highest level. Taps on its axes reach the screen as signals.
#pragma once

#include "toolkit/DGraph.h"

class D3RangeTrace;

class RLossVsDistanceGraph : public DGraph {
    Q_OBJECT
public:
    RLossVsDistanceGraph(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~RLossVsDistanceGraph() override;

    void ConfigXScale() override;
    void ConfigY1Scale() override;
    void ConfigY2Scale() override {}
    int DrawGrid(QPainter* p) override;
    // Removes every point and repaints on the screen.
    virtual void Clear();

    // 0 feet, 1 metres (0); any other value: X title "Error", unit kept, -1.
    int SetDistanceUnits(int units);
    // The antenna mark at AntennaDistance; nothing calls it. 0.
    int DrawAntenna(QPainter* p);
    // Fixed coloured blocks; the arguments are not used. Nothing calls it.
    void PaintReadingProgress(int, int);

    D3RangeTrace* Trace;
    int PIMUnits = 1;          // not used by this graph's drawing
    int DistanceUnits = 0;     // 0 feet, 1 metres
    double AntennaDistance = 0.0;  // display unit

signals:
    void ConfigXAxis();
    void ConfigPIMAxis();
    void ConfigRLossAxis();
};
