// The plot of the combined distance screen: PIM against distance and return
// loss against distance, on one axis each when both are shown, or either
// alone on the left axis. The graph owns both traces; its trace list only
// refers to them, rebuilt from the two show flags at every Paint.
#pragma once

#include "reports/TestElements_rpt.h"
#include "toolkit/DGraph.h"

class D2RangeTrace;
class D3RangeTrace;

class DTX_Graph : public DGraph, public DTX_ReportGraph {
    Q_OBJECT
public:
    DTX_Graph(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~DTX_Graph() override;

    using DGraph::Paint;
    // Chooses the traces by the show flags and paints: an empty file on the
    // screen, otherwise the report image as PNG into that file.
    int Paint(QString file) override;

    DTrace* ReportPIMTrace() override;
    DTrace* ReportRLossTrace() override;

    D3RangeTrace* PIMTrace;
    D2RangeTrace* RLossTrace;
    bool ShowPIM = true;
    bool ShowRLoss = true;
    int TraceLayout = 0;  // set by Paint: 0 nothing, 1 PIM, 2 return loss, 3 both
};
