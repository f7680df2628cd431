#include "measure/sweep/FreqSweepGraph.h"

#include "core/Global.h"
#include "toolkit/DGraphDraw.h"
#include "toolkit/DRangeTrace.h"

#include <QImage>
#include <QMutexLocker>
#include <QPainter>
#include <QThread>

#include <algorithm>

namespace {

void setUpBandTrace(D3RangeTrace* t)
{
    t->ShowSpecialPoints = 0;
    t->SpecialPointMode = 5;
    t->LabelPrefix = "PEAK:";
    t->YUnits = "dBm";
    t->XUnits = "MHz";
    t->XPrecision = 1;
    t->YPrecision = 1;
}

// The axis picture of a colour scheme (1 screen, 2 report) and units (0 dBc,
// 1 dBm); null for any other combination.
const char* axisPicture(int scheme, int units)
{
    if (units == 0)
        return scheme == 1 ? "/pim/img/InterferencedBc_1.bmp" : scheme == 2 ? "/pim/img/InterferencedBc_2.bmp" : nullptr;
    if (units == 1)
        return scheme == 1 ? "/pim/img/InterferencedBm_1.bmp" : scheme == 2 ? "/pim/img/InterferencedBm_2.bmp" : nullptr;
    return nullptr;
}

}  // namespace

FreqSweepGraph::FreqSweepGraph(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : DGraph(parent, name, flags), Band1Trace(new D3RangeTrace), Band2Trace(new D3RangeTrace), PeakTrace(Band1Trace)
{
    NumberOfYAxes = 1;
    setUpBandTrace(Band1Trace);
    setUpBandTrace(Band2Trace);
    AddTrace(Band1Trace, 1);
    AddTrace(Band2Trace, 1);
    XTitle = "Frequency (MHz)";
    Band1Trace->Limit1 = -77.0;
    Band1Trace->Limit2 = -97.0;
    SetYScale(1, -135.0, -75.0);
    YDivisions = 6;
    XDivisions = 10;
}

FreqSweepGraph::~FreqSweepGraph()
{
    ClearTraces();
    delete Band1Trace;
    delete Band2Trace;
}

void FreqSweepGraph::Clear()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Band1Trace->clear();
        Band2Trace->clear();
    }
    // Only the graph's own thread paints for the screen.
    if (QThread::currentThread() == thread())
        Paint("", 1, 0, 1);
}

void FreqSweepGraph::ConfigXScale()
{
    emit ConfigXAxis();
}

void FreqSweepGraph::ConfigY1Scale()
{
    emit ConfigPIMAxis();
}

void FreqSweepGraph::ConfigY2Scale() {}

QString FreqSweepGraph::MaxText() const
{
    const QString units = DisplayUnits == 0 ? "dBc" : DisplayUnits == 1 ? "dBm" : "";
    return "Max: " + QString::number(MaxY, 'f', 1) + units + " @ " + QString::number(MaxX, 'f', 1) + " MHz";
}

int FreqSweepGraph::DrawGrid(QPainter* p)
{
    // The render's size, from the plot rectangle every paint lays out at
    // 65, 50 to width - 65, height - 55 (the widget is not read off its thread).
    const QRect plot = PlotArea;
    const int w = plot.right() + 65, h = plot.bottom() + 55;
    // 1. The grid as the base lays it out: whole-pixel divisions, centred
    // across the plot, at its top.
    const int x1 = plot.left(), y1 = plot.top(), x2 = plot.right(), y2 = plot.bottom();
    const int xDiv = std::max(1, XDivisions), yDiv = std::max(1, YDivisions);
    const int W = (x2 - x1) / xDiv * xDiv;
    const int H = (y2 - y1) / yDiv * yDiv;
    const int left = x1 + (x2 - x1 - W + 1) / 2;
    const int top = y1, bottom = y1 + H;

    // 2. Rows of band 1's limits.
    auto row = [&](double v) { return dgraph::toPixel(bottom - dgraph::ratio((v - Y1Min) * (H + 1), Y1Max - Y1Min)); };
    const int D = row(Band1Trace->Limit1);
    const int E = row(Band1Trace->Limit2);

    // 3. Colour strip from x 30 to the grid's left edge; limits outside the
    // scale stretch or empty its bands.
    dgraph::paintGradeStrip(p, left, top, bottom, D, E, Band1Trace->FailColor, Band1Trace->MarginalColor,
                            Band1Trace->PassColor);

    // 4. Axis picture, left edge at x 8, centred vertically.
    if (const QImage* img = AxisPicture(axisPicture(ColorSchemeId, DisplayUnits)))
        p->drawImage(8, (h - img->height()) / 2, *img);

    // 5. Grid, scale numbers and titles.
    DGraph::DrawGrid(p);

    // 6. Dashed limit lines, doubled for report images.
    dgraph::paintLimitLine(p, left - 3, x2 - 2, D, Band1Trace->FailColor, LimitLineWidth);
    dgraph::paintLimitLine(p, left - 3, x2 - 2, E, Band1Trace->MarginalColor, LimitLineWidth);

    // 7. The peak: band 1's highest point unless band 2 holds a higher one,
    // or band 2 alone holds points (an empty band 1 reads as 0 dBm, which
    // would hide every real reading).
    PeakTrace = Band1Trace;
    Band1Trace->ShowSpecialPoints = 1;
    Band2Trace->ShowSpecialPoints = 0;
    double minY = 0.0, minX = 0.0, maxY = 0.0, maxX = MaxX;
    Band1Trace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX);
    MaxY = maxY;
    MaxX = maxX;
    if (!Band2Trace->isEmpty()) {
        double maxY2 = 0.0, maxX2 = 0.0;
        Band2Trace->GetMinMaxYPoint(&minY, &minX, &maxY2, &maxX2);
        if (maxY2 > MaxY || Band1Trace->isEmpty()) {
            PeakTrace = Band2Trace;
            Band1Trace->ShowSpecialPoints = 0;
            Band2Trace->ShowSpecialPoints = 1;
            MaxY = maxY2;
            MaxX = maxX2;
        }
    }

    // 8. "Max:" text, right-aligned 10 pixels from the right edge, baseline 8
    // pixels above the bottom, in the grade colour of the peak.
    if (LayingOut())
        return 0;
    const QString text = MaxText();
    p->setPen(QPen(PeakTrace->GetMarkColor(MaxY)));
    p->drawText(w - 10 - p->fontMetrics().horizontalAdvance(text), h - 8, text);
    return 0;
}
