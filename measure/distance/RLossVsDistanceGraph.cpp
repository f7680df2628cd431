/*
 * Draws return loss against distance on the general graph class, adding a colour bar, two limit
 * lines and a text readout of the highest level. The screen fills Trace and picks the unit with
 * SetDistanceUnits; DrawGrid then takes the limits, the unit and the peak from these at each
 * drawing. Axis taps are only passed on as signals, so the scale itself is changed elsewhere.
 * Trace and unit are changed under GLOBAL_AppLock.
 */
#include "measure/distance/RLossVsDistanceGraph.h"

#include "core/Global.h"
#include "measure/distance/DistanceGraphTools.h"
#include "toolkit/DRangeTrace.h"

#include <QPainter>

RLossVsDistanceGraph::RLossVsDistanceGraph(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : DGraph(parent, name, flags), Trace(new D3RangeTrace)
{
    XTitle = "PIM vs.Distance (feet)";
    Y1Title = "Return Loss (dB)";
    NumberOfYAxes = 1;
    YDivisions = 8;
    XDivisions = 10;
    SetYScale(1, -30.0, 0.0);
    AddTrace(Trace, 1);
    Trace->SetColor(QColor(128, 255, 255));
    Trace->ShowSpecialPoints = 1;
    Trace->SpecialPointMode = 1;
    Trace->LabelPrefix = "PEAK:";
    Trace->YUnits = "dB";
    Trace->XUnits = " feet";
    Trace->XPrecision = 1;
    Trace->YPrecision = 1;
    // Limit1 has to stay above Limit2: DrawGrid paints red down to the first, yellow down to the
    // second and green below.
    Trace->Limit1 = -10.0;
    Trace->Limit2 = -15.0;
}

RLossVsDistanceGraph::~RLossVsDistanceGraph()
{
    // The trace belongs to this class, so the base class's list is emptied before the trace is
    // deleted.
    ClearTraces();
    delete Trace;
}

void RLossVsDistanceGraph::ConfigXScale()
{
    emit ConfigXAxis();
}

void RLossVsDistanceGraph::ConfigY1Scale()
{
    emit ConfigPIMAxis();
}

void RLossVsDistanceGraph::Clear()
{
    {
        // The lock covers only the removal of the points and is released before the repaint.
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Trace->clear();
    }
    Paint("", 1, 0, 1);
}

int RLossVsDistanceGraph::SetDistanceUnits(int units)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (units == 0 || units == 1) {
        DistanceUnits = units;
        XTitle = units == 0 ? "Return Loss vs. Distance (feet)" : "Return Loss vs. Distance (meters)";
        return 0;
    }
    XTitle = "Error";
    return -1;
}

int RLossVsDistanceGraph::DrawGrid(QPainter* p)
{
    const QRect plot = PlotArea;
    const QRect grid = DGT_GridRect(*this);
    Trace->XUnits = DistanceUnits == 1 ? " m" : " feet";

    const int yFail = DGT_RowOf(grid, Trace->Limit1, Y1Min, Y1Max);
    const int yPass = DGT_RowOf(grid, Trace->Limit2, Y1Min, Y1Max);
    // The bar starts at x = 30 and ends on the grid's left column: with left at 80 the width is
    // 51, columns 30 to 80.
    const int barWidth = grid.left() - 29;
    auto band = [&](int top, int bottom, const QColor& c) {
        // Rows are inclusive, hence the + 1 in the height. A band whose bottom lies above its top
        // is left out, as when a limit falls far outside the shown scale.
        if (barWidth > 0 && bottom >= top)
            p->fillRect(30, top, barWidth, bottom - top + 1, c);
    };
    band(grid.top() - 10, yFail, QColor(255, 0, 0));
    band(yFail + 1, yPass, QColor(255, 255, 0));
    band(yPass + 1, grid.bottom() + 10, QColor(0, 255, 0));

    DGT_DrawPicture(p, AxisPicture("/pim/img/RLossdB.bmp"), 8);

    // The bar and the axis picture are painted before the base grid and the limit lines after it,
    // so that the dashed lines stay on top.
    DGraph::DrawGrid(p);

    auto limitLine = [&](int y, const QColor& c) {
        p->setPen(QPen(c, 1, Qt::DashLine));
        p->drawLine(grid.left() - 3, y, plot.right() - 2, y);
    };
    limitLine(yFail, QColor(255, 0, 0));
    limitLine(yPass, QColor(255, 255, 0));

    if (Trace->count() > 1 && !LayingOut()) {
        int minPos = 0, maxPos = 0;
        Trace->GetMinMaxYPoint(&minPos, &maxPos);
        const DPoint* top = Trace->at(maxPos);
        const QString text = "Max: " + QString::number(top->Y, 'f', 1) + "dB" + " @ " +
                             QString::number(top->X, 'f', 1) + (DistanceUnits == 1 ? " meters" : " feet");
        p->setPen(QPen(Trace->GetMarkColor(top->Y)));
        // The text is right-aligned to x = 614: one 150 pixels wide starts at 464, so longer
        // numbers grow to the left.
        p->drawText(614 - p->fontMetrics().horizontalAdvance(text), 412, text);
    }
    return 0;
}

int RLossVsDistanceGraph::DrawAntenna(QPainter* p)
{
    int x = 0;
    // A nonzero result means the distance has no position on the axis, and no mark is drawn.
    if (ConvertXValueToLocation(AntennaDistance, &x) != 0)
        return 0;
    DGT_DrawAntennaMark(p, x, PlotArea.top(), PlotArea.bottom(), Qt::white);
    return 0;
}

void RLossVsDistanceGraph::PaintReadingProgress(int, int)
{
    // The blocks go straight into the stored picture, which a painter cannot open while it is
    // null.
    if (GraphPixmap.isNull())
        return;
    QPainter p(&GraphPixmap);
    p.fillRect(160, 50, 40, 80, QColor(255, 0, 0));
    p.fillRect(160, 130, 40, 80, QColor(255, 255, 0));
    p.fillRect(160, 210, 40, 80, QColor(0, 255, 0));
    p.fillRect(100, 130, 60, 80, Qt::black);
    p.fillRect(100, 210, 60, 80, Qt::black);
    p.end();
    update();
}
