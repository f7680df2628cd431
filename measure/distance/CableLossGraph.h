// The graphs of the cable-loss module. CableLossGraph: cable loss in dB
// against frequency, six dB divisions and ten frequency divisions, a picture
// as the loss-axis title and a dashed line at the average loss; taps on the
// scales reach the screen as signals. CLoss_Graph: the two-trace distance
// layout of the DTX graph with the return-loss scale always on the right;
// nothing constructs it.
#pragma once

#include "measure/distance/DTX_Graph.h"
#include "toolkit/DGraph.h"

class D2RangeTrace;

class CableLossGraph : public DGraph {
    Q_OBJECT
public:
    CableLossGraph(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~CableLossGraph() override;

    void ConfigXScale() override;
    void ConfigY1Scale() override;
    int DrawGrid(QPainter* p) override;
    // Empties the trace and paints the graph on the screen.
    virtual void Clear();

    D2RangeTrace* Trace;

signals:
    void ConfigXAxis();
    void ConfigYAxis();
};

class CLoss_Graph : public DTX_Graph {
    Q_OBJECT
public:
    CLoss_Graph(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // Every paint lists the PIM trace on axis 1 and the return-loss trace on
    // axis 2 by their show flags.
    int Paint(QString file, int, int, int updateMarkers) override;
    // An empty file paints on the screen, otherwise the report image.
    int Paint(QString file) override;
    // The DTX graph's drawing, with the return-loss scale strip and picture
    // always on the right and the scale numbers of a hidden trace covered.
    int DrawGrid(QPainter* p) override;
};
