/*
 * Plots PIM readings in dBm or dBc on four range traces that share one Y axis, with fail and pass
 * limits and a line of text for the highest reading. SetPIMUnits moves limits, unit labels and
 * scale together, so that they stay in one unit. PreDraw chooses the trace with the highest value
 * and stores its peak; DrawGrid then uses that choice for the text, so it relies on PreDraw having
 * run on the current points.
 */
#include "measure/sweep/PIMSweepGraph.h"

#include "core/Global.h"
#include "toolkit/DGraphDraw.h"
#include "toolkit/DRangeTrace.h"

#include <QImage>
#include <QPainter>

PIMSweepGraph::PIMSweepGraph(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : DGraph(parent, name, flags),
      Trace1(new D3RangeTrace),
      Trace2(new D3RangeTrace),
      Trace3(new D3RangeTrace),
      Trace4(new D3RangeTrace)
{
    NumberOfYAxes = 1;
    for (D3RangeTrace* t : {Trace1, Trace2, Trace3, Trace4}) {
        AddTrace(t, 1);
        t->ShowSpecialPoints = 0;
        t->SpecialPointMode = 5;
        t->LabelPrefix = "PEAK:";
        t->YUnits = "dBm";
        t->XUnits = "MHz";
        t->XPrecision = 1;
        t->YPrecision = 1;
        // Limit1 is the fail level and Limit2 the lower pass level; between them a reading is
        // marginal.
        t->Limit1 = -77.0;
        t->Limit2 = -97.0;
    }
    PeakTrace = Trace1;
    Y1Title = "PIM (dBm)";
    XTitle = "Frequency (MHz)";
    SetYScale(1, -130.0, -70.0);
    YDivisions = 6;
    XDivisions = 10;
}

PIMSweepGraph::~PIMSweepGraph()
{
    // The base is told to drop the traces while they still exist; they are deleted here, by their
    // owner, afterwards.
    ClearTraces();
    delete Trace1;
    delete Trace2;
    delete Trace3;
    delete Trace4;
}

D3RangeTrace* PIMSweepGraph::TraceOf(int number) const
{
    switch (number) {
    case 1: return Trace1;
    case 2: return Trace2;
    case 3: return Trace3;
    case 4: return Trace4;
    default: return nullptr;
    }
}

// Limits and range arrive in dBm and are shifted by the reference for dBc: with reference 43, a
// fail limit of -77 dBm becomes -120 dBc. Trace points are not converted here. Any other units
// value is stored, but limits, labels and scale keep their former state.
void PIMSweepGraph::SetPIMUnits(int units, double passDBm, double failDBm, double reference, double low,
                                double high)
{
    DisplayUnits = units;
    if (units != 0 && units != 1)
        return;
    const double offset = units == 0 ? reference : 0.0;
    for (D3RangeTrace* t : {Trace1, Trace2, Trace3, Trace4}) {
        t->Limit1 = failDBm - offset;
        t->Limit2 = passDBm - offset;
        t->YUnits = units == 0 ? "dBc" : "dBm";
    }
    SetYScale(1, low - offset, high - offset);
}

void PIMSweepGraph::Clear()
{
    {
        // Held just for the clearing and released before the repaint.
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        for (D3RangeTrace* t : {Trace1, Trace2, Trace3, Trace4})
            t->clear();
    }
    Paint("", 1, 0, 1);
}

void PIMSweepGraph::ConfigXScale()
{
    emit ConfigXAxis();
}

void PIMSweepGraph::ConfigY1Scale()
{
    emit ConfigPIMAxis();
}

void PIMSweepGraph::PreDraw()
{
    DTrace* peak = nullptr;
    double best = -1000.0;
    for (D3RangeTrace* t : {Trace1, Trace2, Trace3, Trace4}) {
        if (t->isEmpty())
            continue;
        double lo = 0.0, hi = 0.0;
        t->GetYRange(&lo, &hi);
        // Strictly greater: on equal values the lower-numbered trace keeps it.
        if (hi > best) {
            best = hi;
            peak = t;
        }
    }
    // Null when every trace is empty: MaxY and MaxX then keep old values, but DrawGrid writes no
    // text.
    PeakTrace = peak;
    for (D3RangeTrace* t : {Trace1, Trace2, Trace3, Trace4})
        t->ShowSpecialPoints = 0;
    if (PeakTrace) {
        PeakTrace->ShowSpecialPoints = 1;
        double minY = 0.0, minX = 0.0;
        PeakTrace->GetMinMaxYPoint(&minY, &minX, &MaxY, &MaxX);
    }
}

int PIMSweepGraph::DrawGrid(QPainter* p)
{
    const QRect plot = PlotArea;
    const int xDiv = XDivisions > 0 ? XDivisions : 1;
    const int yDiv = YDivisions > 0 ? YDivisions : 1;

    // The grid as the base lays it out: centred across the plot, at its top.
    p->setPen(GridColor);
    // Whole-pixel divisions can leave the grid smaller than the plot: 605 pixels in 10 divisions
    // give steps of 60, a grid of 600 and a left margin of 3.
    const int stepX = (plot.right() - plot.left()) / xDiv;
    const int stepY = (plot.bottom() - plot.top()) / yDiv;
    const int gridW = stepX * xDiv;
    const int gridH = stepY * yDiv;
    const int left = plot.left() + (plot.right() - plot.left() - gridW + 1) / 2;
    const int top = plot.top();
    const int bottom = top + gridH;

    // Pixel rows grow downwards, so Y1Min lands on bottom. With top 0, gridH 300 and a scale of
    // -130 to -70, -77 gives row 34. An empty scale would divide by zero, hence the early return.
    auto rowOf = [&](double v) {
        if (Y1Max == Y1Min)
            return bottom;
        return static_cast<int>(bottom - (v - Y1Min) * (gridH + 1) / (Y1Max - Y1Min));
    };
    // Trace1 serves for all four, which are given equal limits.
    const int rowFail = rowOf(Trace1->Limit1);
    const int rowPass = rowOf(Trace1->Limit2);

    // Strip left of the grid: fail above the fail row, marginal between, pass below.
    dgraph::paintGradeStrip(p, left, top, bottom, rowFail, rowPass, Trace1->FailColor, Trace1->MarginalColor,
                            Trace1->PassColor);

    const char* picture = nullptr;
    if (DisplayUnits == 0)
        picture = ColorSchemeId == 1 ? "/pim/img/PIM_dBc_NL_1.bmp"
                  : ColorSchemeId == 2 ? "/pim/img/PIM_dBc_NL_2.bmp" : nullptr;
    else if (DisplayUnits == 1)
        picture = ColorSchemeId == 1 ? "/pim/img/PIM_dBm_NL_1.bmp"
                  : ColorSchemeId == 2 ? "/pim/img/PIM_dBm_NL_2.bmp" : nullptr;
    if (const QImage* img = AxisPicture(picture))
        p->drawImage(8, (height() - img->height()) / 2, *img);

    DGraph::DrawGrid(p);

    // Drawn after the base's grid, so that the limit lines lie over it.
    dgraph::paintLimitLine(p, left - 3, plot.right() - 2, rowFail, Trace1->FailColor, LimitLineWidth);
    dgraph::paintLimitLine(p, left - 3, plot.right() - 2, rowPass, Trace1->MarginalColor, LimitLineWidth);

    if (PeakTrace && !LayingOut()) {
        const QString units = DisplayUnits == 0 ? "dBc" : DisplayUnits == 1 ? "dBm" : "";
        const QString text = "Max: " + QString::number(MaxY, 'f', 1) + units + " @ " +
                             QString::number(MaxX, 'f', 1) + " MHz";
        p->setPen(QPen(PeakTrace->GetMarkColor(MaxY)));
        p->drawText(width() - 10 - p->fontMetrics().horizontalAdvance(text), height() - 8, text);
    }
    return 0;
}
