/*
 * Keeps a curve as an ordered list of owned points and derives ranges, interpolated values, peaks
 * and its drawing from them. The Y statistics and the marks rest on the position form of
 * GetMinMaxYPoint, while GetYFromX and the peak and valley searches start from
 * FindClosestPointBasedOnX. Code that removes points or alters them in place calls noteChange, so
 * a reader holding earlier results can tell they are stale. Draw fills PixelPoints first, because
 * both the line and the marks take their places from it.
 */
#include "toolkit/DTrace.h"

#include "toolkit/DGraphDraw.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <utility>

// ---- DPointList --------------------------------------------------------------

void DPointList::append(DPoint* point)
{
    // Refusing null keeps every stored entry valid, so the loops here can dereference at(i) for an
    // index within count() without a check.
    if (point)
        points_.emplace_back(point);
}

DPoint* DPointList::at(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return points_[static_cast<size_t>(index)].get();
}

DPoint* DPointList::first()
{
    current_ = isEmpty() ? -1 : 0;
    return current();
}

DPoint* DPointList::next()
{
    // A finished walk has current_ at -1; without the first test a further call would step it to 0
    // and start the walk again.
    if (current_ >= 0 && current_ < count())
        ++current_;
    if (current_ >= count())
        current_ = -1;
    return current();
}

DPoint* DPointList::last()
{
    // On an empty list this gives -1, which at() answers with null.
    current_ = count() - 1;
    return current();
}

bool DPointList::remove(int index)
{
    if (index < 0 || index >= count())
        return false;
    points_.erase(points_.begin() + index);
    noteChange();
    // Keeps current_ on the same point: with 3 current, removing 1 makes it 2. Removing the
    // current point leaves the index alone, so its successor moves into place; a walk must then go
    // on with current(), as next() would skip that successor.
    if (index < current_)
        --current_;
    else if (current_ >= count())
        current_ = -1;
    return true;
}

bool DPointList::remove(const DPoint* point)
{
    for (int i = 0; i < count(); ++i)
        if (points_[static_cast<size_t>(i)].get() == point)
            return remove(i);
    return false;
}

void DPointList::clear()
{
    points_.clear();
    current_ = -1;
    noteChange();
}

// ---- DTrace: grading and order -------------------------------------------------

QColor DTrace::GetMarkColor(double)
{
    return MarkColor;
}

int DTrace::ReversTrace()
{
    noteChange();
    // Swaps values and not pointers, so a DPoint held elsewhere stays valid but carries another
    // point's values afterwards. With an odd count the middle point is left as it is.
    for (int i = 0, j = count() - 1; i < j; ++i, --j) {
        std::swap(at(i)->X, at(j)->X);
        std::swap(at(i)->Y, at(j)->Y);
    }
    return 0;
}

int DTrace::FixOrderToXIncress()
{
    // Compares the two ends only and reverses the whole list; it does not sort points that are out
    // of order in between.
    if (!isEmpty() && at(count() - 1)->X < at(0)->X)
        ReversTrace();
    return 0;
}

// ---- Statistics ----------------------------------------------------------------

int DTrace::GetXRange(double* min, double* max)
{
    *min = *max = 0.0;
    if (isEmpty())
        return -1;
    *min = *max = at(0)->X;
    for (int i = 1; i < count(); ++i) {
        *min = std::min(*min, at(i)->X);
        *max = std::max(*max, at(i)->X);
    }
    return 0;
}

int DTrace::GetYRange(double* min, double* max)
{
    *min = *max = 0.0;
    int lo = 0, hi = 0;
    if (GetMinMaxYPoint(&lo, &hi) != 0)
        return -1;
    *min = at(lo)->Y;
    *max = at(hi)->Y;
    return 0;
}

int DTrace::GetMinMaxYPoint(double* minY, double* minX, double* maxY, double* maxX)
{
    *minY = *maxY = 0.0;
    int lo = 0, hi = 0;
    if (GetMinMaxYPoint(&lo, &hi) != 0)
        return -1;
    *minY = at(lo)->Y;
    *minX = at(lo)->X;
    *maxY = at(hi)->Y;
    *maxX = at(hi)->X;
    return 0;
}

int DTrace::GetMinMaxYPoint(int* minPos, int* maxPos)
{
    if (isEmpty())
        return -1;
    int lo = 0, hi = 0;
    for (int i = 1; i < count(); ++i) {
        if (at(i)->Y < at(lo)->Y)
            lo = i;
        if (at(i)->Y > at(hi)->Y)
            hi = i;
    }
    *minPos = lo;
    *maxPos = hi;
    return 0;
}

int DTrace::GetAvgMinMax(double* avg, double* min, double* max)
{
    int lo = 0, hi = 0;
    // Also guards the division below, since an empty trace returns here before count() could be 0.
    if (GetMinMaxYPoint(&lo, &hi) != 0)
        return -1;
    double sum = 0.0;
    for (int i = 0; i < count(); ++i)
        sum += at(i)->Y;
    *avg = sum / count();
    *min = at(lo)->Y;
    *max = at(hi)->Y;
    return 0;
}

int DTrace::GetYData(double* values, int* n)
{
    for (int i = 0; i < count(); ++i)
        values[i] = at(i)->Y;
    *n = count();
    return 0;
}

// ---- Changes ---------------------------------------------------------------------

void DTrace::AddToY(double dy)
{
    noteChange();
    for (int i = 0; i < count(); ++i)
        at(i)->Y += dy;
}

void DTrace::CopyCurveXYData(DTrace* from)
{
    // Copying from itself must stop here, because clear() would delete the source points before
    // they were read.
    if (!from || from == this)
        return;
    clear();
    for (int i = 0; i < from->count(); ++i)
        append(new DPoint(from->at(i)->X, from->at(i)->Y));
}

// ---- Lookups by X ----------------------------------------------------------------

void DTrace::FindClosestPointBasedOnX(double x, double* foundX, int* pos)
{
    if (isEmpty())
        return;
    int best = 0;
    double bestDistance = std::fabs(at(0)->X - x);
    for (int i = 1; i < count(); ++i) {
        double d = std::fabs(at(i)->X - x);
        // The strict comparison keeps the earlier point on a tie: for x = 1.5 between points at 1
        // and 2, the one at 1 stays. The scan visits the whole list, so it needs no order in X.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    *foundX = at(best)->X;
    *pos = best;
}

int DTrace::Contains_X_Value(double x)
{
    if (isEmpty())
        return 0;
    // Taking the smaller and larger end makes the test work for rising and falling traces alike.
    double a = at(0)->X, b = at(count() - 1)->X;
    return (x >= std::min(a, b) && x <= std::max(a, b)) ? 1 : 0;
}

int DTrace::GetYFromX(double x, double* y)
{
    if (isEmpty() || std::isnan(x))
        return -1;
    const DPoint* f = at(0);
    const DPoint* l = at(count() - 1);
    const bool rising = f->X < l->X;
    // For a falling trace both end tests are mirrored. When the two ends share one X, rising is
    // false and these two tests catch any x between them, so a single point answers with its own
    // Y.
    if (rising ? x <= f->X : x >= f->X) {
        *y = f->Y;
        return 0;
    }
    if (rising ? x >= l->X : x <= l->X) {
        *y = l->Y;
        return 0;
    }
    double cx = 0.0;
    int c = 0;
    FindClosestPointBasedOnX(x, &cx, &c);
    // x lies strictly between the end values, so both neighbours exist.
    const bool after = rising ? x > cx : x < cx;
    // The segment runs from the closest point towards the side x lies on. With X 0, 10, 20 and Y
    // 0, 5, 15, x = 12 finds position 1 and uses 1 to 2: 5 + 2 * 10 / 10 = 7. For x = 8 it uses 0
    // to 1 and gives 4.
    const DPoint* a = at(after ? c : c - 1);
    const DPoint* b = at(after ? c + 1 : c);
    // Repeated X values make a vertical segment: take its first value.
    *y = a->Y + dgraph::ratio((x - a->X) * (b->Y - a->Y), b->X - a->X);
    return 0;
}

// ---- Peak and valley searches ------------------------------------------------------

int DTrace::PeakRight(double x, int* pos, int* second, double* foundX, double* foundY)
{
    return search(x, +1, +1, pos, second, foundX, foundY);
}

int DTrace::PeakLeft(double x, int* pos, int* second, double* foundX, double* foundY)
{
    return search(x, -1, +1, pos, second, foundX, foundY);
}

int DTrace::ValleyRight(double x, int* pos, int* second, double* foundX, double* foundY)
{
    return search(x, +1, -1, pos, second, foundX, foundY);
}

int DTrace::ValleyLeft(double x, int* pos, int* second, double* foundX, double* foundY)
{
    return search(x, -1, -1, pos, second, foundX, foundY);
}

// direction +1 walks to higher positions, -1 to lower; sense +1 looks for a
// peak, -1 for a valley (every Y comparison reversed).
int DTrace::search(double x, int direction, int sense, int* pos, int* second, double* foundX,
                   double* foundY)
{
    constexpr double kHysteresis = 3.0;
    if (isEmpty())
        return -1;
    const int n = count();
    const int end = direction > 0 ? n - 1 : 0;
    auto inside = [&](int i) { return i >= 0 && i < n; };
    auto report = [&](int k) {
        *pos = k;
        *foundX = at(k)->X;
        *foundY = at(k)->Y;
    };
    // v lies beyond m in the searched sense (above for a peak, below for a valley).
    auto beyond = [&](double v, double m) { return sense > 0 ? v > m : v < m; };
    // v has come back from the extreme m by more than the hysteresis.
    auto fellBack = [&](double v, double m) {
        return sense > 0 ? v < m - kHysteresis : v > m + kHysteresis;
    };

    double cx = 0.0;
    int c = 0;
    FindClosestPointBasedOnX(x, &cx, &c);
    // The closest point is already the last one in the walking direction, so there is nothing to
    // search and it is reported as found.
    if (c == end) {
        report(c);
        return 0;
    }
    // Start one point back when x lies before the closest point in the walk.
    int s = c;
    // Stepping back lets the segment that contains x count as well. Walking right with points at X
    // 4 and 5, x = 4.6 is closest to 5 but starts at 4, so a rise from 4 to 5 is seen.
    if (direction > 0 && c > 0 && x < cx)
        s = c - 1;
    else if (direction < 0 && c < n - 1 && x > cx)
        s = c + 1;

    double p = at(s)->Y;
    int k = -1;
    // First phase: p follows the curve until one step goes in the searched sense, a rise for a
    // peak or a drop for a valley. Any size of step counts here; the hysteresis applies only
    // afterwards.
    for (int i = s; inside(i); i += direction) {
        double v = at(i)->Y;
        if (beyond(v, p)) {
            k = i;
            break;
        }
        p = v;
    }
    if (k < 0)
        return -3;

    double m = at(k)->Y;
    // Second phase: hold the extreme until the curve falls back by more than 3.0. Searching a peak
    // in Y 10, 12, 11, 15, 11 first holds 12; 11 is not below 9, 15 replaces it, and 11 is below
    // 12, so 15 is reported.
    for (int i = k + direction; inside(i); i += direction) {
        double v = at(i)->Y;
        if (beyond(v, m)) {
            k = i;
            m = v;
        } else if (fellBack(v, m)) {
            report(k);
            *second = 0;
            return 0;
        }
    }
    // The walk ran out before the curve fell back far enough, so the extreme may still lie on a
    // slope; the 1 tells the caller so.
    report(k);
    *second = 0;
    return 1;
}

// ---- Drawing ---------------------------------------------------------------------

int DTrace::Draw(QRect r, double xMin, double xMax, double yMin, double yMax, QPainter* p)
{
    // QRect::right() is left plus width minus 1, so the added 1 restores the full width; the
    // height works the same way. Y is later subtracted from the bottom because pixel rows grow
    // downwards.
    const double sx = dgraph::ratio(r.right() + 1 - r.left(), xMax - xMin);
    const double sy = dgraph::ratio(r.bottom() + 1 - r.top(), yMax - yMin);
    const int n = count();
    PixelPoints.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const DPoint* pt = at(i);
        PixelPoints[static_cast<size_t>(i)] =
            QPoint(dgraph::toPixel(r.left() + (pt->X - xMin) * sx),
                   dgraph::toPixel(r.bottom() - (pt->Y - yMin) * sy));
    }

    // One polyline; a point without a value (NaN) breaks it instead of being
    // drawn at an invented place.
    p->setPen(QPen(Color, Width, Qt::SolidLine));
    int runStart = 0;
    // Runs one past the last point so that the final run is drawn too. With five points and NaN at
    // position 2, i = 2 draws points 0 and 1, and i = 5 draws 3 and 4. A lone point between gaps
    // draws no line.
    for (int i = 0; i <= n; ++i) {
        if (i < n && !std::isnan(at(i)->X) && !std::isnan(at(i)->Y))
            continue;
        if (i - runStart >= 2)
            p->drawPolyline(PixelPoints.data() + runStart, i - runStart);
        runStart = i + 1;
    }

    if (ShowSpecialPoints == 0 || n < 2)
        return 0;
    int lo = 0, hi = 0;
    GetMinMaxYPoint(&lo, &hi);
    // Room for two marks, which mode 3 fills; a mode that makes more needs a larger array.
    struct Mark {
        int pos;
        int direction;
        bool withText;
    } marks[2];
    int markCount = 0;
    auto mark = [&](int pos, int direction, bool withText) { marks[markCount++] = {pos, direction, withText}; };
    switch (SpecialPointMode) {
    case 0: mark(lo, 0, true); break;
    case 1: mark(hi, 0, true); break;
    case 3: mark(lo, 1, false); mark(hi, 0, false); break;
    case 4: mark(lo, 1, false); break;
    case 5: mark(hi, 0, false); break;
    case 6: mark(hi, 1, false); break;
    case 7: mark(lo, 0, false); break;
    default: break;
    }
    for (int i = 0; i < markCount; ++i) {
        const Mark& m = marks[i];
        const DPoint* pt = at(m.pos);
        QString text;
        if (m.withText)
            text = LabelPrefix + " " + QString::number(pt->Y, 'f', YPrecision) + YUnits + " @ " +
                   QString::number(pt->X, 'f', XPrecision) + XUnits;
        const QPoint px = PixelPoints[static_cast<size_t>(m.pos)];
        // GetMarkColor is virtual, so a derived trace can colour the mark by its Y value.
        PaintSpecialPoint(px.x(), px.y(), text, GetMarkColor(pt->Y), r, p, m.direction);
    }
    return 0;
}

int DTrace::PaintSpecialPoint(int px, int py, QString text, QColor color, QRect r, QPainter* p,
                              int direction)
{
    dgraph::paintPointMark(p, px, py, text, color, SpecialPointOutlineColor, r, direction);
    return 0;
}
