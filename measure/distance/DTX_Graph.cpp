/*
 * Plots PIM level and return loss against distance on one graph, on top of DGraph. The screen
 * fills the two traces, the scales and the Show flags; Paint then picks the traces for those flags
 * under GLOBAL_AppLock and hands over to the base. DrawGrid lays limit bands and axis pictures
 * under the grid, then limit lines, the antenna mark and the worst-value readouts over it.
 * Distances must arrive already converted to the shown unit, as only the labels change here.
 */
#include "measure/distance/DTX_Graph.h"

#include "core/Global.h"
#include "measure/distance/DistanceGraphTools.h"
#include "toolkit/DRangeTrace.h"

#include <QMutexLocker>
#include <QPainter>
#include <QRecursiveMutex>

namespace {

const QColor kReadoutGrey(155, 155, 155);
// The return-loss readout on a report picture's white: the screen's grey
// would stand out by less than 3:1 there, this one by 4.5:1.
const QColor kReportReadoutGrey(118, 118, 118);

QString distanceText(double x, int inMeters)
{
    return " @ " + QString::number(x, 'f', 1) + (inMeters ? " meters" : " feet");
}

}  // namespace

DTX_Graph::DTX_Graph(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : DGraph(parent, name, flags), PIMTrace(new D3RangeTrace), RLossTrace(new D2RangeTrace)
{
    NumberOfYAxes = 2;
    YDivisions = 8;
    XDivisions = 10;
    XTitle = "Distance (feet)";
    Y1Title = "PIM (dBm)";
    Y2Title = "Return Loss (dB)";
    SetYScale(1, -140.0, -60.0);
    SetYScale(2, 40.0, 0.0);
    // Limit1 is the fail level and Limit2 the pass level; the levels between them are marginal.
    PIMTrace->Limit1 = -77.0;
    PIMTrace->Limit2 = -97.0;
    PIMTrace->ShowSpecialPoints = 1;
    PIMTrace->SpecialPointMode = 5;
    PIMTrace->XPrecision = 1;
    PIMTrace->YPrecision = 1;
    RLossTrace->Limit1 = 0.0;
    RLossTrace->ShowSpecialPoints = 1;
    RLossTrace->SpecialPointMode = 7;
}

DTX_Graph::~DTX_Graph()
{
    // Detaches both traces first, so that the base holds no pointer to a deleted one.
    ClearTraces();
    delete PIMTrace;
    delete RLossTrace;
}

void DTX_Graph::SelectTraces()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    ClearTraces();
    // PIM counts 1 and return loss 2, so both together give 3 and neither gives 0, which leaves
    // the graph without traces. DrawGrid relies on this value too.
    TraceLayout = (ShowPIM ? 1 : 0) + (ShowRLoss ? 2 : 0);
    switch (TraceLayout) {
    case 1:
        AddTrace(PIMTrace, 1);
        break;
    case 2:
        AddTrace(RLossTrace, 1);
        // Alone, return loss takes the left axis and overwrites the PIM scale there;
        // DTX_Form::UpdateGraph sets that scale again once PIM is active.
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
}

int DTX_Graph::Paint(QString file, int a, int b, int updateMarkers)
{
    // Held over the whole paint, so the data cannot change between choosing the traces and drawing
    // them. SelectTraces takes it again on the same thread, so the lock has to be recursive.
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    SelectTraces();
    return DGraph::Paint(file, a, b, updateMarkers);
}

int DTX_Graph::Paint(QString file)
{
    return Paint(file, 1, 0, 1);
}

void DTX_Graph::Clear()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        PIMTrace->clear();
        RLossTrace->clear();
    }
    Paint(QString());
}

int DTX_Graph::SetDistanceUnits(int units)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    switch (units) {
    case 0:
        DistanceInMeters = 0;
        XTitle = "Distance (feet)";
        return 0;
    case 1:
        DistanceInMeters = 1;
        XTitle = "Distance (meters)";
        return 0;
    default:
        // An unknown unit shows in the title, while DistanceInMeters keeps its last value.
        XTitle = "Error";
        return -1;
    }
}

int DTX_Graph::DrawGrid(QPainter* p)
{
    const QRect plot = PlotArea;
    const QRect grid = DGT_GridRect(*this);
    const int W = p->device()->width();
    const bool report = ColorSchemeId == 2;

    PIMTrace->XUnits = DistanceInMeters ? " m" : " feet";

    int yFail = 0, yPass = 0;
    if (ShowPIM) {
        // The rows are computed once and used again for the limit lines after the grid.
        yFail = DGT_RowOf(grid, PIMTrace->Limit1, Y1Min, Y1Max);
        yPass = DGT_RowOf(grid, PIMTrace->Limit2, Y1Min, Y1Max);
        DGT_DrawLimitBands(p, grid, yFail, yPass, PIMTrace->FailColor, PIMTrace->MarginalColor,
                           PIMTrace->PassColor);
        const char* picture = nullptr;
        if (PIMUnits == 0 && ColorSchemeId == 1)
            picture = "/pim/img/PIMdBc_1.bmp";
        else if (PIMUnits == 0 && report)
            picture = "/pim/img/PIMdBc_2.bmp";
        else if (PIMUnits == 1 && ColorSchemeId == 1)
            picture = "/pim/img/PIMdBm_1.bmp";
        else if (PIMUnits == 1 && report)
            picture = "/pim/img/PIMdBm_2.bmp";
        if (picture)
            DGT_DrawPicture(p, AxisPicture(picture), 8);
    }

    if (TraceLayout == 2 || TraceLayout == 3) {
        const int stripX = TraceLayout == 2 ? 30 : plot.right() - 1;
        // Alone, the strip runs from x = 30 up to the grid's left edge: with the grid at 60 it is
        // 31 wide and covers 30 to 60. A grid starting at 29 or less leaves no strip.
        const int stripWidth = TraceLayout == 2 ? grid.left() - 29 : 31;
        if (stripWidth > 0)
            p->fillRect(stripX, grid.top() - 10, stripWidth, grid.height() + 20, RLossTrace->AuxColor);
        const char* picture = report ? "/pim/img/RLossdB_2.bmp"
                              : ColorSchemeId == 1 ? "/pim/img/RLossdB_1.bmp" : nullptr;
        if (picture)
            DGT_DrawPicture(p, AxisPicture(picture), TraceLayout == 2 ? 8 : W - 24);
    }

    // The grid goes over the bands and strips filled so far, which would otherwise cover it.
    DGraph::DrawGrid(p);

    if (ShowPIM) {
        DGT_DrawLimitLines(p, grid, plot, yFail, yPass, PIMTrace->FailColor, PIMTrace->MarginalColor,
                           LimitLineWidth > 1);
    }

    if (ShowAntenna)
        DrawAntenna(p);

    if (LayingOut())
        return 0;
    const int baseline = p->device()->height() - 8;
    if (ShowPIM) {
        if (PIMTrace->count() > 0) {
            double minY = 0, minX = 0, maxY = 0, maxX = 0;
            // The highest PIM level is the worst one, and its mark colour shows which limit range
            // it falls in.
            PIMTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX);
            const QString units = PIMUnits == 0 ? "dBc" : PIMUnits == 1 ? "dBm" : "";
            p->setPen(QPen(PIMTrace->GetMarkColor(maxY)));
            p->drawText(5, baseline,
                        "Max(PIM): " + QString::number(maxY, 'f', 1) + units + distanceText(maxX, DistanceInMeters));
        } else {
            p->setPen(QPen(kReadoutGrey));
            p->drawText(5, baseline, "Max(PIM): ------");
        }
    }
    if (ShowRLoss) {
        QString text = "Min(R.Loss): ------";
        if (RLossTrace->count() > 0) {
            double minY = 0, minX = 0, maxY = 0, maxX = 0;
            RLossTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX);
            // Return loss is plotted as positive dB, so the smallest value is the worst: 18 dB
            // reflects more than 25 dB.
            text = "Min(R.Loss): " + QString::number(minY, 'f', 1) + " dB" + distanceText(minX, DistanceInMeters);
        }
        p->setPen(QPen(report ? kReportReadoutGrey : kReadoutGrey));
        p->drawText(W - 5 - p->fontMetrics().horizontalAdvance(text), baseline, text);
    }
    return 0;
}

int DTX_Graph::DrawAntenna(QPainter* p)
{
    int x = 0;
    const int rc = ConvertXValueToLocation(AntennaPosition, &x);
    // A position that cannot be converted draws no mark; DrawGrid ignores the code and carries on.
    if (rc != 0)
        return rc;
    DGT_DrawAntennaMark(p, x, PlotArea.top(), PlotArea.bottom(), ForegroundColor);
    return 0;
}

void DTX_Graph::ConfigXScale()
{
    emit ConfigXAxis();
}

void DTX_Graph::ConfigY1Scale()
{
    emit ConfigPIMAxis();
}

void DTX_Graph::ConfigY2Scale() {}

// The graph keeps ownership of the trace, so the pointer is valid only as long as the graph.
DTrace* DTX_Graph::ReportPIMTrace()
{
    return PIMTrace;
}

DTrace* DTX_Graph::ReportRLossTrace()
{
    return RLossTrace;
}
