// The graph of the receive-band interference sweep: received level against
// frequency, one trace per receive band, a pass/marginal/fail colour strip
// beside the level axis with the two limits as dashed lines, an axis picture
// by units and colour scheme, and a "Max:" text naming the highest reading.
//
// The screen owns one instance. A parentless instance made on the GUI thread
// and never shown can be filled and painted into a PNG file from any thread
// while GLOBAL_AppLock is held: the remote graph request draws on one of its
// own that way.
#pragma once

#include "toolkit/DGraph.h"

#include <QString>

class D3RangeTrace;

class FreqSweepGraph : public DGraph {
    Q_OBJECT
public:
    FreqSweepGraph(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~FreqSweepGraph() override;

    void ConfigXScale() override;
    void ConfigY1Scale() override;
    void ConfigY2Scale() override;
    int DrawGrid(QPainter* p) override;
    // Empties both traces; on the graph's own thread it also repaints the
    // graph on the screen (markers updated).
    virtual void Clear();

    // The text drawn at the bottom right: "Max: " + MaxY + units + " @ " +
    // MaxX + " MHz", one decimal each, units by DisplayUnits.
    QString MaxText() const;

    D3RangeTrace* Band1Trace;  // readings of the lower receive band
    D3RangeTrace* Band2Trace;  // readings of the upper receive band
    int DisplayUnits = 1;      // 0 dBc, 1 dBm: axis picture and "Max:" units
    DTrace* PeakTrace;         // the band trace holding the highest reading, set at each paint
    double MaxY = 0.0;         // highest reading at the last paint
    double MaxX = 0.0;         // MHz, its frequency

signals:
    void ConfigXAxis();
    void ConfigPIMAxis();
};
