/*
 * Works out where a graph's grid and its values fall in pixels, then paints marks and limits
 * there. The grid rectangle comes first, because the row calculation and the limit drawing take it
 * as input. Rows grow downward, so a higher value has a smaller row number, and the limit bands
 * rely on that order. Nothing is kept between calls, but the line helpers leave their last pen set
 * on the painter.
 */
#include "measure/distance/DistanceGraphTools.h"

#include "toolkit/DGraph.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

QRect DGT_GridRect(const DGraph& g)
{
    const QRect plot = g.PlotArea;
    // At least one division, so a graph without any cannot cause a division by zero.
    const int xDiv = std::max(1, g.XDivisions);
    const int yDiv = std::max(1, g.YDivisions);
    const int xStep = (plot.right() - plot.left()) / xDiv;
    const int yStep = (plot.bottom() - plot.top()) / yDiv;
    // Half the columns that whole steps leave over: a plot from 0 to 509 with 10 divisions has
    // steps of 50 and pad 5, so the grid runs from 5 to 505.
    const int pad = (plot.right() + 1 - plot.left() - xDiv * xStep) / 2;
    return QRect(QPoint(plot.left() + pad, plot.top()),
                 QPoint(plot.left() + pad + xDiv * xStep, plot.top() + yDiv * yStep));
}

int DGT_RowOf(const QRect& grid, double y, double min, double max)
{
    if (max == min)
        return grid.bottom();
    // With rows 10 to 110 and a range of 0 to 100, y = 50 gives 110 - 50.5 = 59.5, cut to 59.
    const double row = grid.bottom() - (y - min) * (grid.bottom() + 1 - grid.top()) / (max - min);
    // Converting NaN or infinity to int is undefined, so such a value goes to the bottom row.
    if (!std::isfinite(row))
        return grid.bottom();
    // Limits far outside the range stay well inside int.
    return static_cast<int>(std::clamp(row, -100000.0, 100000.0));
}

void DGT_DrawPicture(QPainter* p, const QImage* picture, int x)
{
    if (!picture || picture->isNull() || !p->device())
        return;
    p->drawImage(x, (p->device()->height() - picture->height()) / 2, *picture);
}

void DGT_DrawAntennaMark(QPainter* p, int x, int top, int bottom, const QColor& colour)
{
    p->setPen(QPen(colour, 1, Qt::SolidLine));
    p->drawLine(x, top, x - 12, top - 12);
    p->drawLine(x, top, x + 12, top - 12);
    p->drawLine(x, top, x, top - 12);
    p->setPen(QPen(colour, 1, Qt::DashLine));
    p->drawLine(x, top, x, bottom);
}

void DGT_DrawLimitBands(QPainter* p, const QRect& grid, int yFail, int yPass, const QColor& fail,
                        const QColor& marginal, const QColor& pass)
{
    // Column 30 up to and including grid.left(): a left edge at 60 gives 31 columns.
    const int width = grid.left() - 29;
    auto band = [&](int top, int bottom, const QColor& c) {
        // A limit outside the drawn rows can turn a band upside down, and such a band is left out.
        if (width > 0 && bottom >= top)
            p->fillRect(30, top, width, bottom - top + 1, c);
    };
    band(grid.top() - 10, yFail, fail);
    band(yFail + 1, yPass, marginal);
    band(yPass + 1, grid.bottom() + 10, pass);
}

void DGT_DrawLimitLines(QPainter* p, const QRect& grid, const QRect& plot, int yFail, int yPass,
                        const QColor& fail, const QColor& marginal, bool thick)
{
    // The marginal line is drawn second, so it lies on top where both limits share a row.
    for (const auto& [y, c] : {std::pair<int, QColor>(yFail, fail), std::pair<int, QColor>(yPass, marginal)}) {
        p->setPen(QPen(c, 1, Qt::DashLine));
        p->drawLine(grid.left() - 3, y, plot.right() - 2, y);
        if (thick)
            p->drawLine(grid.left() - 3, y - 1, plot.right() - 2, y - 1);
    }
}
