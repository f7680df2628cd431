/*
 * Draws the cable-loss graph, one trace in dB over MHz with its average as a dashed line, and a
 * DTX graph variant that shows PIM, return loss or both. Each adds its own drawing around the base
 * class's grid. Trace lists and points change under GLOBAL_AppLock, and a request to change an
 * axis leaves as a signal for the owner to answer.
 */
#include "measure/distance/CableLossGraph.h"

#include "core/Global.h"
#include "measure/distance/DistanceGraphTools.h"
#include "toolkit/DRangeTrace.h"

#include <QPainter>

#include <cstdio>

// ---- CableLossGraph ----------------------------------------------------------------

CableLossGraph::CableLossGraph(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : DGraph(parent, name, flags), Trace(new D2RangeTrace)
{
    NumberOfYAxes = 1;
    AddTrace(Trace, 1);
    Trace->YUnits = "dB";
    Trace->XUnits = "MHz";
    Trace->XPrecision = 1;
    Trace->YPrecision = 1;
    Trace->LabelPrefix = "PEAK:";
    Trace->ShowSpecialPoints = 0;
    XTitle = "Frequency (MHz)";
    SetYScale(1, 0.0, 12.0);
    // CLoss_Form sets its top to YMin plus six times the dB per division, so this count must
    // match: 0 to 12 gives 2 dB each.
    YDivisions = 6;
    XDivisions = 10;
}

CableLossGraph::~CableLossGraph()
{
    // The base's destructor runs after this one, so its list must let go of the trace before the
    // delete.
    ClearTraces();
    delete Trace;
}

void CableLossGraph::Clear()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Trace->clear();
    }
    Paint("", 1, 0, 1);
}

void CableLossGraph::ConfigXScale()
{
    emit ConfigXAxis();
}

void CableLossGraph::ConfigY1Scale()
{
    printf("CableLossGraph::ConfigY1Scale()\n");
    emit ConfigYAxis();
}

int CableLossGraph::DrawGrid(QPainter* p)
{
    const QRect plot = PlotArea;
    const QRect grid = DGT_GridRect(*this);

    p->fillRect(40, grid.top() - 10, grid.left() - 40, grid.bottom() + 21 - grid.top(), Qt::white);
    if (ColorSchemeId == 1)
        DGT_DrawPicture(p, AxisPicture("/pim/img/CableLossdB_1.bmp"), 15);
    else if (ColorSchemeId == 2)
        DGT_DrawPicture(p, AxisPicture("/pim/img/CableLossdB_2.bmp"), 15);

    double avg = 0.0, min = 0.0, max = 0.0;
    // Without an average no line is drawn. The stored points are already clamped by the screen: on
    // a 0 to 12 scale, a 15 dB loss averages as 12.
    if (Trace->GetAvgMinMax(&avg, &min, &max) == 0) {
        const int y = DGT_RowOf(grid, avg, Y1Min, Y1Max);
        p->setPen(QPen(Trace->Color, 1, Qt::DashLine));
        p->drawLine(grid.left() - 3, y, plot.right() - 2, y);
        if (LimitLineWidth > 1)
            p->drawLine(grid.left() - 3, y - 1, plot.right() - 2, y - 1);
    }
    printf("CableLossGraph::DrawGrid(): Avg=%.1f, Min=%.1f, Max=%.1f\n", avg, min, max);

    return DGraph::DrawGrid(p);
}

// ---- CLoss_Graph -------------------------------------------------------------------

CLoss_Graph::CLoss_Graph(QWidget* parent, const char* name, Qt::WindowFlags flags) : DTX_Graph(parent, name, flags) {}

int CLoss_Graph::Paint(QString file, int a, int b, int updateMarkers)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    ClearTraces();
    // Bit 1 is PIM and bit 2 return loss, so 3 means both; return loss keeps axis 2 even when
    // alone.
    TraceLayout = (ShowPIM ? 1 : 0) + (ShowRLoss ? 2 : 0);
    if (ShowPIM)
        AddTrace(PIMTrace, 1);
    if (ShowRLoss)
        AddTrace(RLossTrace, 2);
    return DGraph::Paint(file, a, b, updateMarkers);
}

int CLoss_Graph::Paint(QString file)
{
    return Paint(file, 1, 0, 1);
}

int CLoss_Graph::DrawGrid(QPainter* p)
{
    const QRect plot = PlotArea;
    const QRect grid = DGT_GridRect(*this);

    // The DTX graph puts the return-loss scale on the right only when both
    // traces show; here it is always there, so its drawing runs as if both did.
    const int layout = TraceLayout;
    if (ShowRLoss)
        TraceLayout = 3;
    const int result = DTX_Graph::DrawGrid(p);
    TraceLayout = layout;

    const int stripTop = grid.top() - 10, stripHeight = grid.bottom() + 20 - grid.top();
    // Must follow the base's drawing, which would otherwise put the hidden trace's scale back over
    // the blanked strip.
    if (!ShowPIM)
        p->fillRect(30, stripTop, grid.left() - 31, stripHeight, BackgroundColor);
    if (!ShowRLoss)
        p->fillRect(plot.right() - 1, stripTop, 31, stripHeight, BackgroundColor);
    return result;
}
