#include "measure/distance/DTX_Graph.h"

#include "toolkit/DRangeTrace.h"

DTX_Graph::DTX_Graph(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : DGraph(parent, name, flags), PIMTrace(new D3RangeTrace), RLossTrace(new D2RangeTrace)
{
    NumberOfYAxes = 2;
    YDivisions = 8;
    XDivisions = 10;
    SetYScale(1, -140.0, -60.0);
    SetYScale(2, 40.0, 0.0);
    PIMTrace->Limit1 = -77.0;
    PIMTrace->Limit2 = -97.0;
}

DTX_Graph::~DTX_Graph()
{
    ClearTraces();
    delete PIMTrace;
    delete RLossTrace;
}

int DTX_Graph::Paint(QString file)
{
    ClearTraces();
    TraceLayout = (ShowPIM ? 1 : 0) + (ShowRLoss ? 2 : 0);
    switch (TraceLayout) {
    case 1:
        AddTrace(PIMTrace, 1);
        break;
    case 2:
        AddTrace(RLossTrace, 1);
        SetYScale(1, 40.0, 0.0);
        break;
    case 3:
        AddTrace(PIMTrace, 1);
        AddTrace(RLossTrace, 2);
        SetYScale(2, 40.0, 0.0);
        break;
    default:
        break;
    }
    return DGraph::Paint(file, 1, 0, 1);
}

DTrace* DTX_Graph::ReportPIMTrace()
{
    return PIMTrace;
}

DTrace* DTX_Graph::ReportRLossTrace()
{
    return RLossTrace;
}
