// Drawing helpers of the distance graphs: the grid rectangle as DGraph lays
// it out (known before the base draws it), the row of a value on it, and the
// axis pictures of "/pim/img/".
#pragma once

#include <QColor>
#include <QRect>

class DGraph;
class QImage;
class QPainter;

// The grid rectangle DGraph::DrawGrid will set for the graph's plot area and
// divisions: whole-pixel steps, centred across the plot, at its top.
QRect DGT_GridRect(const DGraph& graph);

// The pixel row of y on the grid for an axis range min (bottom) to max (top),
// truncated; the grid's bottom when the range is empty.
int DGT_RowOf(const QRect& grid, double y, double min, double max);

// Draws an axis picture (DGraph::AxisPicture: read once per change of its
// file) at column x, centred vertically on the painter's device. A missing or
// unreadable picture (null) draws nothing.
void DGT_DrawPicture(QPainter* p, const QImage* picture, int x);

// The antenna mark at column x: an arrow of three 12-pixel strokes pointing
// down at row top, and a dashed line from top to bottom, in colour.
void DGT_DrawAntennaMark(QPainter* p, int x, int top, int bottom, const QColor& colour);

// The colour bar beside a PIM scale, from x = 30 to the grid's left edge:
// fail from 10 rows above the grid down to yFail, marginal down to yPass,
// pass down to 10 rows below the grid.
void DGT_DrawLimitBands(QPainter* p, const QRect& grid, int yFail, int yPass, const QColor& fail,
                        const QColor& marginal, const QColor& pass);
// Dashed limit lines at yFail and yPass from 3 columns left of the grid to
// 2 columns left of the plot's right edge; doubled one row higher when thick.
void DGT_DrawLimitLines(QPainter* p, const QRect& grid, const QRect& plot, int yFail, int yPass,
                        const QColor& fail, const QColor& marginal, bool thick);
