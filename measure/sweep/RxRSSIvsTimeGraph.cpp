#include "measure/sweep/RxRSSIvsTimeGraph.h"

#include "core/Global.h"
#include "platform/DevicePath.h"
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
    RssiTrace->Limit1 = -77.0;
    RssiTrace->Limit2 = -97.0;
    SetYScale(1, -50.0, 0.0);
    YDivisions = 6;
    XDivisions = 10;
}

RxRSSIvsTimeGraph::~RxRSSIvsTimeGraph()
{
    ClearTraces();
    delete RssiTrace;
}

void RxRSSIvsTimeGraph::Clear()
{
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        RssiTrace->clear();
    }
    Paint("", 1, 0, 1);
}

void RxRSSIvsTimeGraph::ConfigYAxis(double min, double pass, double fail, double max)
{
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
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
    const int pad = (plot.right() + 1 - plot.left() - xDiv * xstep) / 2;
    const QRect grid(QPoint(plot.left() + pad, plot.top()),
                     QPoint(plot.left() + pad + xDiv * xstep, plot.top() + yDiv * ystep));

    auto rowOf = [&](double v) {
        if (Y1Max == Y1Min)
            return grid.bottom();
        return static_cast<int>(grid.bottom() - (v - Y1Min) * grid.height() / (Y1Max - Y1Min));
    };
    const int D = rowOf(RssiTrace->Limit1);
    const int E = rowOf(RssiTrace->Limit2);

    // The strip in fixed colours, whatever the scheme.
    const int stripWidth = grid.left() - 30;
    if (stripWidth > 0) {
        auto band = [&](int top, int bottom, const QColor& c) {
            if (bottom >= top)
                p->fillRect(30, top, stripWidth, bottom - top + 1, c);
        };
        band(grid.top() - 10, D, QColor(255, 0, 0));
        band(D + 1, E, QColor(255, 255, 0));
        band(E + 1, grid.bottom() + 10, QColor(0, 255, 0));
    }

    const QImage picture(QString::fromStdString(platform::devicePath("/pim/img/RSSI_dBm_1.bmp")));
    if (!picture.isNull())
        p->drawImage(8, (height() - picture.height()) / 2, picture);

    DGraph::DrawGrid(p);

    auto limitLine = [&](int y, const QColor& c) {
        p->setPen(QPen(c, 1, Qt::DashLine));
        p->drawLine(grid.left() - 3, y, plot.right() - 2, y);
    };
    limitLine(D, QColor(255, 0, 0));
    limitLine(E, QColor(255, 255, 0));

    if (RssiTrace->count() > 1) {
        double minY = 0, minX = 0, maxY = 0, maxX = 0;
        RssiTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX);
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

int RxRSSIvsTimeGraph::DrawCurves(QPainter* p)
{
    const int n = RssiTrace->count();
    const int columns = std::max(1, GraphAria.width());
    if (n <= 4 * columns || !(XMax > XMin))
        return DGraph::DrawCurves(p);

    const D3RangeTrace& t = *RssiTrace;
    D3RangeTrace shown;
    shown.ColorSchemeId = t.ColorSchemeId;
    shown.Color = t.Color;
    shown.Width = t.Width;
    shown.MarkColor = t.MarkColor;
    shown.SpecialPointOutlineColor = t.SpecialPointOutlineColor;
    shown.PassColor = t.PassColor;
    shown.MarginalColor = t.MarginalColor;
    shown.FailColor = t.FailColor;
    shown.AuxColor = t.AuxColor;
    shown.Axis = t.Axis;
    shown.ShowSpecialPoints = t.ShowSpecialPoints;
    shown.SpecialPointMode = t.SpecialPointMode;
    shown.LabelPrefix = t.LabelPrefix;
    shown.YUnits = t.YUnits;
    shown.XUnits = t.XUnits;
    shown.XPrecision = t.XPrecision;
    shown.YPrecision = t.YPrecision;
    shown.Limit1 = t.Limit1;
    shown.Limit2 = t.Limit2;

    const double perX = columns / (XMax - XMin);
    auto columnOf = [&](const DPoint* pt) {
        return std::clamp(static_cast<int>((pt->X - XMin) * perX), -1, columns + 1);
    };
    std::vector<int> keep;
    keep.reserve(static_cast<size_t>(4 * columns + 8));
    int i = 0;
    while (i < n) {
        const int column = columnOf(t.at(i));
        int lo = i, hi = i, last = i;
        for (int j = i + 1; j < n && columnOf(t.at(j)) == column; ++j) {
            const double y = t.at(j)->Y;
            if (y < t.at(lo)->Y)
                lo = j;
            if (y > t.at(hi)->Y)
                hi = j;
            last = j;
        }
        int group[] = {i, lo, hi, last};
        std::sort(std::begin(group), std::end(group));
        for (int k = 0; k < 4; ++k)
            if (k == 0 || group[k] != group[k - 1])
                keep.push_back(group[k]);
        i = last + 1;
    }
    for (int k : keep)
        shown.append(new DPoint(t.at(k)->X, t.at(k)->Y));
    shown.Draw(GraphAria, XMin, XMax, Y1Min, Y1Max, p);
    return 0;
}
