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

}  // namespace dgraph
