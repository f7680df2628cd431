// One curve of a graph: an ordered list of points that it owns, its line
// styling, the colours that grade a value as pass, marginal or fail, marks on
// its lowest and highest points, statistics, lookups by X and peak/valley
// searches. D2RangeTrace and D3RangeTrace (DRangeTrace.h) grade by limits.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class QPainter;

class DPoint {
public:
    DPoint(double x, double y) : X(x), Y(y) {}
    virtual ~DPoint() = default;

    double X;
    double Y;
};

// The point list of a trace. It owns its points: clear, remove and the
// destructor delete them. Besides random access (at) it keeps a current
// position for the first/next/last walk:
//     for (DPoint* p = trace->first(); p; p = trace->next()) ...
class DPointList {
public:
    DPointList() = default;
    virtual ~DPointList() = default;
    DPointList(const DPointList&) = delete;
    DPointList& operator=(const DPointList&) = delete;

    int count() const { return static_cast<int>(points_.size()); }
    bool isEmpty() const { return points_.empty(); }

    // Takes ownership of the point and appends it; a null point is ignored.
    void append(DPoint* point);
    // Point at a position from 0, or null outside the list. Does not move the
    // current position.
    DPoint* at(int index) const;

    // The walk: each returns the new current point, or null at the end.
    DPoint* first();
    DPoint* next();
    DPoint* last();
    DPoint* current() const { return at(current_); }

    // Delete one point. After removing the current point, the point that
    // followed it becomes current (none when it was the last).
    // Return false when there is no such point.
    bool remove(int index);
    bool remove(const DPoint* point);
    // Deletes every point.
    void clear();

    // How many changes other than appends the list has had (clear, remove,
    // points changed in place by the trace): what a reader computed from the
    // points still holds while this and count() are as they were then. A new
    // point may take a deleted one's address, so addresses cannot tell.
    unsigned long Changes() const { return changes_; }

protected:
    void noteChange() { ++changes_; }

private:
    std::vector<std::unique_ptr<DPoint>> points_;
    int current_ = -1;
    unsigned long changes_ = 0;
};

class DTrace : public DPointList {
public:
    DTrace() = default;

    // Draws the curve into r for the given ranges, then the special points.
    virtual int Draw(QRect r, double xMin, double xMax, double yMin, double yMax, QPainter* p);
    // Exchanges the values end for end (first with last, ...); the point
    // objects stay in place.
    virtual int ReversTrace();
    // Reverses the trace when its last X is below its first X.
    virtual int FixOrderToXIncress();
    // The colour that grades the value y; MarkColor for a plain trace.
    virtual QColor GetMarkColor(double y);

    void SetColor(QColor color) { Color = color; }

    // Statistics; on ties the first point found wins. Each returns 0, or -1 for
    // an empty trace (outputs as documented per function).
    int GetXRange(double* min, double* max);  // empty: both 0.0
    int GetYRange(double* min, double* max);  // empty: both 0.0
    // Lowest Y and its X, highest Y and its X. Empty: both Y 0.0, X untouched.
    int GetMinMaxYPoint(double* minY, double* minX, double* maxY, double* maxX);
    // Positions of the lowest and the highest point. Empty: untouched.
    int GetMinMaxYPoint(int* minPos, int* maxPos);
    // Mean, lowest and highest Y. Empty: untouched.
    int GetAvgMinMax(double* avg, double* min, double* max);
    // Every Y in order into values (room for count() doubles) and the number
    // of points into n. Always 0.
    int GetYData(double* values, int* n);

    void AddToY(double dy);
    // Replaces the points by copies of the other trace's points; styling,
    // axis and labels stay.
    void CopyCurveXYData(DTrace* from);

    // The first point with the smallest |X - x|: its X and position. Nothing
    // happens on an empty trace.
    void FindClosestPointBasedOnX(double x, double* foundX, int* pos);
    // 1 when x lies between the first and the last point's X, ends included.
    int Contains_X_Value(double x);
    // Linear interpolation at x, clamped to the end values outside the trace.
    // 0; -1 with y untouched for an empty trace or an x that is NaN.
    int GetYFromX(double x, double* y);

    // From x, the next local maximum (Peak) or minimum (Valley) towards higher
    // (Right) or lower (Left) positions, with a hysteresis of 3.0 in Y.
    // Outputs: position, a second integer (0), X and Y of the point found.
    // 0 found; 1 end of the trace reached (the extreme held then is reported);
    // -1 empty trace; -3 the curve never turns in that direction.
    int PeakRight(double x, int* pos, int* second, double* foundX, double* foundY);
    int PeakLeft(double x, int* pos, int* second, double* foundX, double* foundY);
    int ValleyRight(double x, int* pos, int* second, double* foundX, double* foundY);
    int ValleyLeft(double x, int* pos, int* second, double* foundX, double* foundY);

    // One triangle with a label at a pixel, kept inside r (direction 1:
    // upward triangle below the point; otherwise downward, tip on the point).
    int PaintSpecialPoint(int px, int py, QString text, QColor color, QRect r, QPainter* p,
                          int direction);

    int ColorSchemeId = 0;
    QColor Color;
    int Width = 1;
    QColor MarkColor;
    QColor SpecialPointOutlineColor;
    QColor PassColor;
    QColor MarginalColor;
    QColor FailColor;
    QColor AuxColor;  // copied from the scheme; the toolkit draws nothing with it
    int Axis = 0;     // 1 left, 2 right; set by DGraph::AddTrace
    int InUse = 0;
    int ShowSpecialPoints = 0;
    // Which extreme points Draw marks: 0 lowest with label, 1 highest with
    // label, 3 both without text (lowest with an upward triangle), 4 lowest
    // upward, 5 highest downward, 6 highest upward, 7 lowest downward; other
    // values none.
    int SpecialPointMode = 0;
    QString LabelPrefix;
    QString YUnits;
    QString XUnits;
    int XPrecision = 1;
    int YPrecision = 1;
    // The points in pixels as last drawn, one per point; rebuilt by every Draw.
    std::vector<QPoint> PixelPoints;

private:
    int search(double x, int direction, int sense, int* pos, int* second, double* foundX,
               double* foundY);
};
