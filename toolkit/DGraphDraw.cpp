/*
 * Turns measured values into bounded pixel numbers and paints the marks, grade strips and limit
 * lines that sit on a graph. The painting functions take finished pixel positions and change the
 * painter's pen or brush without restoring it, so a caller sets its own before drawing on.
 */
#include "toolkit/DGraphDraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace dgraph {

double ratio(double a, double b)
{
    if (b == 0.0 || !std::isfinite(b))
        return 0.0;
    double r = a / b;
    // Infinity passes through, for toPixel to clamp.
    return std::isnan(r) ? 0.0 : r;
}

int toPixel(double v)
{
    constexpr double kLimit = 1000000.0;
    if (std::isnan(v))
        return 0;
    if (v > kLimit)
        return static_cast<int>(kLimit);
    if (v < -kLimit)
        return static_cast<int>(-kLimit);
    return static_cast<int>(v);
}

void paintPointMark(QPainter* p, int px, int py, const QString& text, const QColor& fill,
                    const QColor& outline, const QRect& bounds, int direction)
{
    const int tw = p->fontMetrics().horizontalAdvance(text);
    int tx = px - tw / 2;
    if (tx < bounds.left())
        tx = bounds.left() + 4;
    // Tested after the left edge, so a label too wide for bounds is aligned to the right.
    if (px + tw / 2 + 3 >= bounds.right())
        tx = bounds.right() - 5 - tw;

    QPolygon triangle;
    if (direction == 1)
        triangle << QPoint(0, 4) << QPoint(4, 12) << QPoint(-4, 12) << QPoint(0, 4);
    else
        triangle << QPoint(-4, -4) << QPoint(4, -4) << QPoint(0, 4) << QPoint(-4, -4);
    // The tip lands on py either way: for py 100 the triangle spans rows 100 to 108 in direction
    // 1, otherwise 92 to 100.
    triangle.translate(px, py - 4);
    p->setPen(QPen(outline));
    p->setBrush(QBrush(fill));
    p->drawPolygon(triangle);
    p->setBrush(Qt::NoBrush);

    int ty = py - 10;
    if (ty <= 20) {
        tx = (px + 8 + tw + 3 >= bounds.right()) ? px - tw - 8 : px + 8;
        ty = 20;
    }
    p->setPen(QPen(fill));
    p->drawText(QPoint(tx, direction == 1 ? ty + 30 : ty), text);
}

void paintGradeStrip(QPainter* p, int end, int gridTop, int gridBottom, int failRow, int passRow,
                     const QColor& fail, const QColor& marginal, const QColor& pass)
{
    const int width = end - 30;
    auto band = [&](int from, int to, const QColor& c) {
        // Both rows are inclusive: failRow 50 and passRow 80 give a marginal band of 30 rows, 51
        // to 80. Equal rows leave it empty.
        if (width > 0 && to >= from)
            p->fillRect(30, from, width, to - from + 1, c);
    };
    band(gridTop - 10, failRow, fail);
    band(failRow + 1, passRow, marginal);
    band(passRow + 1, gridBottom + 10, pass);
}

void paintLimitLine(QPainter* p, int x1, int x2, int y, const QColor& colour, int lineWidth)
{
    p->setPen(QPen(colour, 1, Qt::DashLine));
    p->drawLine(x1, y, x2, y);
    if (lineWidth > 1)
        p->drawLine(x1, y - 1, x2, y - 1);
}

}  // namespace dgraph
