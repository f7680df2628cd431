/*
 * Draws the graph in layers: limit bands and unit picture at the bottom, then the base grid, then
 * limit lines, antenna mark and peak readout. Units, limits and antenna position are plain members
 * that DrawGrid reads afresh, so an owner changes them first and asks for a paint afterwards.
 * Emptying the trace and changing the distance unit take the application lock.
 */
#include "measure/distance/PIMvsDistanceGraph.h"

#include "core/Global.h"
#include "measure/distance/DistanceGraphTools.h"
#include "toolkit/DRangeTrace.h"

#include <QMutexLocker>
#include <QPainter>
#include <QRecursiveMutex>

namespace {

const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kGreen(0, 255, 0);

}  // namespace

PIMvsDistanceGraph::PIMvsDistanceGraph(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : DGraph(parent, name, flags), PIMTrace(new D3RangeTrace)
{
    XTitle = "PIM vs.Distance (feet)";
    Y1Title = "PIM (dBm)";
    NumberOfYAxes = 1;
    YDivisions = 6;
    XDivisions = 10;
    SetYScale(1, -50.0, 0.0);
    AddTrace(PIMTrace, 1);
    PIMTrace->SetColor(QColor(128, 255, 255));
    PIMTrace->ShowSpecialPoints = 1;
    PIMTrace->SpecialPointMode = 1;
    PIMTrace->LabelPrefix = "PEAK:";
    PIMTrace->YUnits = "dBm";
    PIMTrace->XUnits = " feet";
    PIMTrace->XPrecision = 1;
    PIMTrace->YPrecision = 1;
    // Limit1 is the fail level and Limit2 the pass level, so Limit1 is the higher one.
    PIMTrace->Limit1 = -77.0;
    PIMTrace->Limit2 = -97.0;
}

PIMvsDistanceGraph::~PIMvsDistanceGraph()
{
    // The trace belongs to this class, so it leaves the graph's list before it is deleted.
    ClearTraces();
    delete PIMTrace;
}

void PIMvsDistanceGraph::ConfigXScale()
{
    emit ConfigXAxis();
}

void PIMvsDistanceGraph::ConfigY1Scale()
{
    emit ConfigPIMAxis();
}

void PIMvsDistanceGraph::ConfigY2Scale() {}

void PIMvsDistanceGraph::Clear()
{
    {
        // The lock covers just the removal and is released before the repaint below.
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        PIMTrace->clear();
    }
    Paint(QString(), 1, 0, 1);
}

int PIMvsDistanceGraph::SetDistanceUnits(int units)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (units == 0 || units == 1) {
        DistanceInMeters = units;
        XTitle = units ? "PIM vs.Distance (meters)" : "PIM vs.Distance (feet)";
        return 0;
    }
    XTitle = "Error";
    return -1;
}

int PIMvsDistanceGraph::DrawGrid(QPainter* p)
{
    const QRect plot = PlotArea;
    const QRect grid = DGT_GridRect(*this);
    // Taken from the flag at each draw, so the peak label follows SetDistanceUnits without that
    // method touching the trace.
    PIMTrace->XUnits = DistanceInMeters ? " m" : " feet";

    // The bands and the dashed lines use the same two rows, so their edges meet.
    const int yFail = DGT_RowOf(grid, PIMTrace->Limit1, Y1Min, Y1Max);
    const int yPass = DGT_RowOf(grid, PIMTrace->Limit2, Y1Min, Y1Max);
    DGT_DrawLimitBands(p, grid, yFail, yPass, kRed, kYellow, kGreen);
    if (PIMUnits == 0)
        DGT_DrawPicture(p, AxisPicture("/pim/img/PIM_dBc.bmp"), 8);
    else if (PIMUnits == 1)
        DGT_DrawPicture(p, AxisPicture("/pim/img/PIM_dBm.bmp"), 8);

    // Comes after the bands, which would otherwise cover the grid.
    DGraph::DrawGrid(p);

    DGT_DrawLimitLines(p, grid, plot, yFail, yPass, kRed, kYellow, false);

    DrawAntenna(p);

    // The readout needs at least two points and is left out while the graph is only being laid
    // out.
    if (PIMTrace->count() > 1 && !LayingOut()) {
        double minY = 0, minX = 0, maxY = 0, maxX = 0;
        PIMTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX);
        const QString text = "Max: " + QString::number(maxY, 'f', 1) + (PIMUnits == 0 ? "dBc" : "dBm") + " @ " +
                             QString::number(maxX, 'f', 1) + (DistanceInMeters ? " meters" : " feet");
        p->setPen(QPen(PIMTrace->GetMarkColor(maxY)));
        // Right-aligned: the text ends at x = 614, so one 150 pixels wide starts at 464.
        p->drawText(614 - p->fontMetrics().horizontalAdvance(text), 412, text);
    }
    return 0;
}

int PIMvsDistanceGraph::DrawAntenna(QPainter* p)
{
    int x = 0;
    // A value that cannot be placed on the axis draws no mark and is not an error.
    if (ConvertXValueToLocation(AntennaDistance, &x) != 0)
        return 0;
    DGT_DrawAntennaMark(p, x, PlotArea.top(), PlotArea.bottom(), QColor(255, 255, 255));
    return 0;
}
