/*
 * Draws received level against time as a single trace and keeps long recordings quick to paint.
 * Points are copied from the trace into flat arrays and summarised in fixed-size blocks holding
 * the indices of their first, lowest, highest and last point. Both the curve and the Min/Max texts
 * bring that cache up to date with refreshBlocks before walking it with forEachRun, and merge
 * combines the runs they meet. Short traces are left to the base class's own drawing.
 */
#include "measure/sweep/RxRSSIvsTimeGraph.h"

#include "core/Global.h"
#include "toolkit/DGraphDraw.h"
#include "toolkit/DRangeTrace.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

RxRSSIvsTimeGraph::RxRSSIvsTimeGraph(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : DGraph(parent, name, flags), RssiTrace(new D3RangeTrace)
{
    XTitle = "Time (sec)";
    NumberOfYAxes = 1;
    RssiTrace->ShowSpecialPoints = 1;
    RssiTrace->SpecialPointMode = 3;
    RssiTrace->LabelPrefix = "PEAK:";
    RssiTrace->YUnits = "dBm";
    RssiTrace->XPrecision = 1;
    RssiTrace->YPrecision = 1;
    AddTrace(RssiTrace, 1);
    // Limit1 is the upper, fail limit and Limit2 the lower, pass limit; ConfigYAxis and the grade
    // strip keep to the same order.
    RssiTrace->Limit1 = -77.0;
    RssiTrace->Limit2 = -97.0;
    SetYScale(1, -50.0, 0.0);
    YDivisions = 6;
    XDivisions = 10;
}

RxRSSIvsTimeGraph::~RxRSSIvsTimeGraph()
{
    // The base lets go of the trace before it is deleted here, as this class owns it.
    ClearTraces();
    delete RssiTrace;
}

void RxRSSIvsTimeGraph::Clear()
{
    {
        // The inner block ends the lock before Paint, so the repaint does not start with it held.
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        RssiTrace->clear();
    }
    Paint("", 1, 0, 1);
}

void RxRSSIvsTimeGraph::ConfigYAxis(double min, double pass, double fail, double max)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    SetYScale(1, min, max);
    RssiTrace->Limit2 = pass;
    RssiTrace->Limit1 = fail;
}

void RxRSSIvsTimeGraph::ConfigXScale()
{
    emit ConfigXAxis();
}

void RxRSSIvsTimeGraph::ConfigYScale()
{
    emit ConfigYAxis();
}

void RxRSSIvsTimeGraph::merge(Run* s, const Run& r) const
{
    // A negative first marks an empty run, which simply takes over the other one.
    if (s->first < 0) {
        *s = r;
        return;
    }
    // Runs come in order: on a tie the earlier point stays.
    const double* y = ys_.data();
    if (y[r.lo] < y[s->lo])
        s->lo = r.lo;
    if (y[r.hi] > y[s->hi])
        s->hi = r.hi;
    s->last = r.last;
}

void RxRSSIvsTimeGraph::refreshBlocks()
{
    const DTrace& t = *RssiTrace;
    const int n = t.count();
    // A shorter trace or a changed count means cached points may no longer match, so everything is
    // rebuilt. Otherwise only the points past the cached ones are copied.
    if (n < int(xs_.size()) || t.Changes() != cachedChanges_) {
        xs_.clear();
        ys_.clear();
        blocks_.clear();
    }
    cachedChanges_ = t.Changes();
    for (int i = int(xs_.size()); i < n; ++i) {
        xs_.push_back(t.at(i)->X);
        ys_.push_back(t.at(i)->Y);
    }
    // Only full blocks are summarised; the remaining points stay outside until enough have
    // arrived, so a finished block needs no update when points are appended.
    for (int first = int(blocks_.size()) * kBlock; first + kBlock <= n; first += kBlock) {
        Run block{-1, -1, -1, -1};
        for (int i = first; i < first + kBlock; ++i)
            merge(&block, Run{i, i, i, i});
        blocks_.push_back(block);
    }
}

// Gives the full blocks, then the leftover points singly, in index order, which merge's tie rule
// depends on. Valid only after refreshBlocks.
template <typename F>
void RxRSSIvsTimeGraph::forEachRun(F f) const
{
    for (const Run& b : blocks_)
        f(b);
    for (int i = int(blocks_.size()) * kBlock; i < int(xs_.size()); ++i)
        f(Run{i, i, i, i});
}

int RxRSSIvsTimeGraph::DrawCurves(QPainter* p)
{
    const int n = RssiTrace->count();
    const int columns = std::max(1, GraphAria.width());
    // Thinning keeps up to four points per pixel column, so it gains nothing below that: at 600
    // columns, up to 2400 points go to the base class. The range test also keeps the division for
    // perX from a zero span.
    if (n <= 4 * columns || !(XMax > XMin))
        return DGraph::DrawCurves(p);
    refreshBlocks();

    const double perX = columns / (XMax - XMin);
    const double* x = xs_.data();
    // Points far outside the X range collapse into one column on either side, so the line still
    // enters and leaves the plot at its true slope.
    auto columnOf = [&](int i) { return std::clamp(static_cast<int>((x[i] - XMin) * perX), -1, columns + 1); };
    std::vector<int> keep;
    keep.reserve(static_cast<size_t>(4 * columns + 8));
    Run group{-1, -1, -1, -1};
    int groupColumn = 0;
    auto flush = [&] {
        if (group.first < 0)
            return;
        // Sorting restores time order and brings repeats together: first 10, lowest 14, highest
        // 12, last 14 keeps 10, 12, 14.
        int order[] = {group.first, group.lo, group.hi, group.last};
        std::sort(std::begin(order), std::end(order));
        for (int k = 0; k < 4; ++k)
            if (k == 0 || order[k] != order[k - 1])
                keep.push_back(order[k]);
        group = Run{-1, -1, -1, -1};
    };
    auto add = [&](const Run& r) {
        const int column = columnOf(r.first);
        if (group.first >= 0 && column != groupColumn)
            flush();
        groupColumn = column;
        merge(&group, r);
    };
    // Testing only a block's two ends is enough as long as X never decreases along the trace.
    forEachRun([&](const Run& r) {
        // A block that spans columns is taken point by point.
        if (columnOf(r.first) == columnOf(r.last)) {
            add(r);
            return;
        }
        for (int i = r.first; i <= r.last; ++i)
            add(Run{i, i, i, i});
    });
    // No later column pushes out the last group; without this the line would lose its right end.
    flush();

    // The line as the trace draws it, through the kept points.
    const QRect& r = GraphAria;
    const double sx = dgraph::ratio(r.right() + 1 - r.left(), XMax - XMin);
    const double sy = dgraph::ratio(r.bottom() + 1 - r.top(), Y1Max - Y1Min);
    auto pixel = [&](int i) {
        return QPoint(dgraph::toPixel(r.left() + (xs_[size_t(i)] - XMin) * sx),
                      dgraph::toPixel(r.bottom() - (ys_[size_t(i)] - Y1Min) * sy));
    };
    std::vector<QPoint> line;
    line.reserve(keep.size());
    for (int k : keep)
        line.push_back(pixel(k));
    D3RangeTrace& t = *RssiTrace;
    p->setPen(QPen(t.Color, t.Width, Qt::SolidLine));
    p->drawPolyline(line.data(), int(line.size()));
    // Its markers on the (first) lowest and highest point, without text.
    if (t.ShowSpecialPoints != 0) {
        // Covers the whole trace, not just the visible part, and cannot stay empty, since more
        // than four points are needed to get here.
        Run all{-1, -1, -1, -1};
        forEachRun([&](const Run& run) { merge(&all, run); });
        const QPoint lo = pixel(all.lo), hi = pixel(all.hi);
        t.PaintSpecialPoint(lo.x(), lo.y(), QString(), t.GetMarkColor(ys_[size_t(all.lo)]), r, p, 1);
        t.PaintSpecialPoint(hi.x(), hi.y(), QString(), t.GetMarkColor(ys_[size_t(all.hi)]), r, p, 0);
    }
    return 0;
}

int RxRSSIvsTimeGraph::DrawGrid(QPainter* p)
{
    RssiTrace->XUnits = " sec";
    p->setPen(QPen(GridColor));

    // The grid as the base class lays it out: whole-pixel steps, centred
    // across the plot, at its top.
    const QRect plot = PlotArea;
    const int xDiv = std::max(1, XDivisions), yDiv = std::max(1, YDivisions);
    const int xstep = (plot.right() - plot.left()) / xDiv;
    const int ystep = (plot.bottom() - plot.top()) / yDiv;
    // Half the pixels lost to whole steps: a plot 605 wide with 10 divisions has steps of 60,
    // leaving 5, so the pad is 2.
    const int pad = (plot.right() + 1 - plot.left() - xDiv * xstep) / 2;
    const QRect grid(QPoint(plot.left() + pad, plot.top()),
                     QPoint(plot.left() + pad + xDiv * xstep, plot.top() + yDiv * ystep));

    // Higher levels give smaller rows: on a -120 to -60 scale 300 high, -77 lies 215 above the
    // bottom. A flat scale gives the bottom row instead of dividing by zero.
    auto rowOf = [&](double v) {
        if (Y1Max == Y1Min)
            return grid.bottom();
        return static_cast<int>(grid.bottom() - (v - Y1Min) * grid.height() / (Y1Max - Y1Min));
    };
    const int D = rowOf(RssiTrace->Limit1);
    const int E = rowOf(RssiTrace->Limit2);

    // The strip in fixed colours, whatever the scheme.
    dgraph::paintGradeStrip(p, grid.left(), grid.top(), grid.bottom(), D, E, QColor(255, 0, 0),
                            QColor(255, 255, 0), QColor(0, 255, 0));

    if (const QImage* picture = AxisPicture("/pim/img/RSSI_dBm_1.bmp"))
        p->drawImage(8, (height() - picture->height()) / 2, *picture);

    // Drawn after the strip and before the limit lines, so those lie over the grid.
    DGraph::DrawGrid(p);

    dgraph::paintLimitLine(p, grid.left() - 3, plot.right() - 2, D, QColor(255, 0, 0), 1);
    dgraph::paintLimitLine(p, grid.left() - 3, plot.right() - 2, E, QColor(255, 255, 0), 1);

    // Needing two points also ensures the merged run holds real indices, not the -1 of an empty
    // one.
    if (RssiTrace->count() > 1 && !LayingOut()) {
        refreshBlocks();
        Run all{-1, -1, -1, -1};
        forEachRun([&](const Run& r) { merge(&all, r); });
        const double minY = ys_[size_t(all.lo)], minX = xs_[size_t(all.lo)];
        const double maxY = ys_[size_t(all.hi)], maxX = xs_[size_t(all.hi)];
        auto text = [](const char* head, double y, double x) {
            return head + QString::number(y, 'f', 1) + "dBm" + " @ " + QString::number(x, 'f', 1) + " sec";
        };
        const QString minText = text("Min: ", minY, minX);
        const QString maxText = text("Max: ", maxY, maxX);
        const int baseline = height() - 8;
        p->setPen(QPen(RssiTrace->GetMarkColor(minY)));
        p->drawText(10, baseline, minText);
        p->setPen(QPen(RssiTrace->GetMarkColor(maxY)));
        p->drawText(width() - 10 - p->fontMetrics().horizontalAdvance(maxText), baseline, maxText);
    }
    return 0;
}
