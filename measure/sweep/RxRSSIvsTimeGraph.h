// The Graph View of the DAS receive screen: received level (dBm) against
// seconds since the capture started, with a red/yellow/green strip beside
// the level axis, dashed lines at the fail and pass limits, the axis picture
// "/pim/img/RSSI_dBm_1.bmp", and "Min:"/"Max:" texts naming the lowest and
// highest reading and when they occurred. GUI thread only.
#pragma once

#include "toolkit/DGraph.h"

#include <vector>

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
    // in their order: the same line and markers. The columns are found from
    // summaries of blocks of points kept as the trace grows, so a repaint
    // costs about the same after a minute and after an hour. The markers are
    // those of peak-mark mode 3 (lowest and highest point, no text).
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

private:
    // Positions of the first, the (first) lowest, the (first) highest and
    // the last point of a run of the trace.
    struct Run {
        int first, lo, hi, last;
    };
    // Brings the copies of the points and the block summaries (whole blocks
    // of kBlock points) up to the trace: appended as the trace grows, dropped
    // when the trace changed otherwise (emptied, points removed or changed in
    // place). The screen only ever appends points.
    void refreshBlocks();
    // Merges the point or run r into the summary s (s.first < 0: empty).
    void merge(Run* s, const Run& r) const;
    // The trace as runs in order: whole blocks, then the points after them.
    template <typename F>
    void forEachRun(F f) const;

    static constexpr int kBlock = 16;
    std::vector<double> xs_, ys_;           // the trace's points, in order
    std::vector<Run> blocks_;               // of points 0 .. blocks_.size() * kBlock - 1
    unsigned long cachedChanges_ = 0;       // the trace's Changes() then
};
