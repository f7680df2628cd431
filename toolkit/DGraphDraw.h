// Arithmetic and drawing shared by the graph and its traces. Values come from
// measurements and client files, so every division and every double-to-pixel
// conversion here is guarded: an empty range or a stray infinite value gives a
// pixel far off the grid, never a division by zero or an undefined conversion.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace dgraph {

// a / b; 0.0 when b is zero or not finite, or the quotient is NaN.
double ratio(double a, double b);

// Truncates toward zero to a pixel coordinate. NaN gives 0; values beyond
// +-1,000,000 are clamped there (far outside any screen or image).
int toPixel(double v);

// A triangle on the point (px, py) with a label, kept inside bounds. Direction
// 1: an upward triangle hanging below the point, label 30 pixels lower;
// anything else: a downward triangle whose tip touches the point. Near the top
// (label row 20 or above) the label moves beside the triangle.
void paintPointMark(QPainter* p, int px, int py, const QString& text, const QColor& fill,
                    const QColor& outline, const QRect& bounds, int direction);

// The grade strip beside a graph's level axis, from x 30 up to (not
// including) x end: fail from 10 pixels above gridTop down to failRow,
// marginal from failRow + 1 to passRow, pass from passRow + 1 to 10 pixels
// below gridBottom. Rows outside the grid stretch or empty the bands; nothing
// is clipped.
void paintGradeStrip(QPainter* p, int end, int gridTop, int gridBottom, int failRow, int passRow,
                     const QColor& fail, const QColor& marginal, const QColor& pass);

// A dashed limit line 1 pixel wide along row y from x1 to x2, doubled one row
// above when lineWidth is above 1 (report images).
void paintLimitLine(QPainter* p, int x1, int x2, int y, const QColor& colour, int lineWidth);

}  // namespace dgraph
