// The Graph View of the DAS receive screen: received level (dBm) against
// seconds since the capture started, with a red/yellow/green strip beside
// the level axis, dashed lines at the fail and pass limits, the axis picture
// "/pim/img/RSSI_dBm_1.bmp", and "Min:"/"Max:" texts naming the lowest and
// highest reading and when they occurred. GUI thread only.
#pragma once

#include "toolkit/DGraph.h"

class D3RangeTrace;

class RxRSSIvsTimeGraph : public DGraph {
    Q_OBJECT
public:
    RxRSSIvsTimeGraph(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~RxRSSIvsTimeGraph() override;

    void ConfigXScale() override;
    int DrawGrid(QPainter* p) override;
    // A trace far denser than the grid's pixel columns (an hour of readings)
    // is drawn from the first, lowest, highest and last point of each column
    // in their order: the same line and markers at a cost that does not grow
    // with the capture.
    int DrawCurves(QPainter* p) override;
    virtual void ConfigYScale();
    // Empties the trace and paints on the screen with the markers updated.
    virtual void Clear();

    D3RangeTrace* RssiTrace;  // owned; Limit1 fail, Limit2 pass

public slots:
    // New meter limits: Y scale min..max, the trace's pass and fail limits.
    void ConfigYAxis(double min, double pass, double fail, double max);

signals:
    void ConfigXAxis();
    void ConfigYAxis();
};
