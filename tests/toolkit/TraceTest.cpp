/*
 * Exercises the trace classes as a point list, as a curve to measure and search, and as pixels
 * painted into an in-memory QImage. fill() replaces a trace's points and values() reads them back,
 * so a test can put in a small curve, call a method and compare exact numbers. Outputs are often
 * preset to odd values such as 7, 42 or 99, which shows what a call leaves alone. The drawing
 * tests call Draw() first, because it fills PixelPoints, and then look for coloured pixels around
 * those positions. Text drawing uses QFont, so a QGuiApplication has to exist before these tests
 * run.
 */
#include "toolkit/DRangeTrace.h"
#include "toolkit/DTrace.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

struct XY {
    double x, y;
};

// Replaces all points, so one trace can be refilled several times within a test. The new points
// are handed over as raw pointers and nothing here deletes them.
void fill(DTrace& t, const std::vector<XY>& points)
{
    t.clear();
    for (const XY& p : points)
        t.append(new DPoint(p.x, p.y));
}

// Copies the points out by walking with first() and next(). The walk moves the trace's own current
// point, so do not call this in the middle of another walk over the same trace.
std::vector<XY> values(DTrace& t)
{
    std::vector<XY> out;
    for (DPoint* p = t.first(); p; p = t.next())
        out.push_back({p->X, p->Y});
    return out;
}

// Lets EXPECT_EQ compare whole vectors of points. The comparison is exact, without a tolerance, so
// use it only where the expected doubles come out exactly.
bool operator==(const XY& a, const XY& b)
{
    return a.x == b.x && a.y == b.y;
}

// Four different colours, so a wrong grade cannot pass for the right one. The zero channels of
// kPass and kFail also matter: the hue test in SpecialPointModes tells the two apart by them.
const QColor kPass(0, 255, 0), kMarginal(255, 255, 0), kFail(255, 0, 0), kMark(1, 2, 3);

// Sets the colours only. A test whose result depends on the grade must set Limit1, and Limit2 for
// three ranges, itself.
template <class T>
void setGrades(T& t)
{
    t.PassColor = kPass;
    t.MarginalColor = kMarginal;
    t.FailColor = kFail;
    t.MarkColor = kMark;
}

}  // namespace

TEST(PointList, WalkRemoveAndOwnership)
{
    DTrace t;
    EXPECT_EQ(t.first(), nullptr);
    EXPECT_EQ(t.next(), nullptr);
    // Appending null only has to be survived here: fill() clears the trace before the count is
    // checked.
    t.append(nullptr);
    fill(t, {{1, 10}, {2, 20}, {3, 30}, {4, 40}});
    EXPECT_EQ(t.count(), 4);
    EXPECT_EQ(t.at(4), nullptr);
    EXPECT_EQ(t.at(-1), nullptr);
    EXPECT_EQ(t.last()->X, 4);

    // Removing the current point makes its follower current, so the usual
    // "remove or step on" walk visits every point once.
    std::vector<double> seen;
    // Traced: 20 is removed and 30 becomes current, then next() steps to 40. Removing 40, the last
    // point, must leave current() null, or the loop would go on and seen would hold more than four
    // values.
    for (DPoint* p = t.first(); p;) {
        seen.push_back(p->X);
        if (p->Y == 20 || p->Y == 40) {
            t.remove(p);
            p = t.current();
        } else {
            p = t.next();
        }
    }
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(values(t), (std::vector<XY>{{1, 10}, {3, 30}}));
    // Two points are left, so index 7 is out of range: remove() reports false and must not touch
    // the list.
    EXPECT_FALSE(t.remove(7));
    EXPECT_TRUE(t.remove(0));
    t.clear();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(t.current(), nullptr);
}

TEST(TraceGrading, LimitsTakeTheBetterGrade)
{
    D3RangeTrace pim;
    setGrades(pim);
    pim.Limit2 = -97;
    pim.Limit1 = -77;
    D2RangeTrace rloss;
    setGrades(rloss);
    rloss.Limit1 = 14;
    DTrace plain;
    setGrades(plain);

    struct Case {
        DTrace* trace;
        double y;
        QColor expected;
    } cases[] = {
        {&pim, -120.0, kPass}, {&pim, -97.0, kPass}, {&pim, -96.9, kMarginal}, {&pim, -77.0, kMarginal},
        {&pim, -76.9, kFail},  {&rloss, 14.0, kPass}, {&rloss, 30.0, kPass},   {&rloss, 13.99, kFail},
        {&plain, -500, kMark}, {&plain, 500, kMark},
    };
    // The call goes through a DTrace pointer, so the derived grading is reached only while
    // GetMarkColor() is virtual.
    for (const Case& c : cases)
        EXPECT_EQ(c.trace->GetMarkColor(c.y), c.expected) << c.y;
}

// Only the first and last X are compared. 10, 5, 20 stays as it is because 10 is below 20,
// although the middle is out of order; 20, 5, 10 is reversed as a whole, not sorted.
TEST(TraceOrder, OnlyTheEndsDecide)
{
    DTrace t;
    fill(t, {{10, 1}, {5, 2}, {20, 3}});
    t.FixOrderToXIncress();
    EXPECT_EQ(values(t), (std::vector<XY>{{10, 1}, {5, 2}, {20, 3}}));
    fill(t, {{20, 1}, {5, 2}, {10, 3}});
    DPoint* firstObject = t.at(0);
    t.FixOrderToXIncress();
    EXPECT_EQ(values(t), (std::vector<XY>{{10, 3}, {5, 2}, {20, 1}}));
    // Code that holds a DPoint pointer across the reversal keeps a valid object but sees other
    // coordinates in it: this one went from (20, 1) to (10, 3).
    EXPECT_EQ(t.at(0), firstObject);  // values move, the objects stay
    t.clear();
    EXPECT_EQ(t.FixOrderToXIncress(), 0);
    EXPECT_EQ(t.ReversTrace(), 0);
}

// On an empty trace the calls differ in what they do to their outputs: the ranges are set to 0,
// GetMinMaxYPoint() zeroes only the two Y values, and the index form and GetAvgMinMax() leave
// theirs alone. Callers that ignore the -1 depend on these differences.
TEST(TraceStatistics, EmptyOneAndTies)
{
    DTrace t;
    double a = 7, b = 7, c = 7, d = 7;
    int i = 7, j = 7;
    EXPECT_EQ(t.GetXRange(&a, &b), -1);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    a = b = 7;
    EXPECT_EQ(t.GetYRange(&a, &b), -1);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    a = b = 7;
    EXPECT_EQ(t.GetMinMaxYPoint(&a, &b, &c, &d), -1);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(b, 7.0);  // the X outputs stay
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(t.GetMinMaxYPoint(&i, &j), -1);
    EXPECT_EQ(i, 7);
    a = b = c = 7;
    EXPECT_EQ(t.GetAvgMinMax(&a, &b, &c), -1);
    EXPECT_EQ(a, 7.0);
    double data[1] = {7};
    int n = 5;
    // No points is not an error here, unlike in the calls above: the result is 0 and n is set to
    // 0.
    EXPECT_EQ(t.GetYData(data, &n), 0);
    EXPECT_EQ(n, 0);

    fill(t, {{3, -80.5}});
    EXPECT_EQ(t.GetAvgMinMax(&a, &b, &c), 0);
    EXPECT_EQ(a, -80.5);
    EXPECT_EQ(b, -80.5);
    EXPECT_EQ(c, -80.5);

    // Ties: the first lowest and the first highest point win.
    fill(t, {{1, 5}, {2, -3}, {3, 9}, {4, -3}, {5, 9}, {6, 0}});
    EXPECT_EQ(t.GetMinMaxYPoint(&i, &j), 0);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 2);
    EXPECT_EQ(t.GetMinMaxYPoint(&a, &b, &c, &d), 0);
    // The outputs come as lowest Y, its X, highest Y, its X. The average below is (5 - 3 + 9 - 3 +
    // 9 + 0) / 6 = 17 / 6.
    EXPECT_EQ((std::vector<double>{a, b, c, d}), (std::vector<double>{-3, 2, 9, 3}));
    EXPECT_EQ(t.GetAvgMinMax(&a, &b, &c), 0);
    EXPECT_DOUBLE_EQ(a, 17.0 / 6);
    EXPECT_EQ(t.GetXRange(&a, &b), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 6);
    double ys[6];
    // n goes in as 0 and comes back as 6, so it is purely an output and no capacity. The array
    // must have room for count() values.
    EXPECT_EQ(t.GetYData(ys, &n), 0);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(ys[3], -3);
}

TEST(TraceChanges, AddToYAndCopy)
{
    DTrace a, b;
    fill(a, {{1, 1}, {2, 2}});
    a.AddToY(-10);
    b.YUnits = "dB";
    b.Axis = 2;
    fill(b, {{9, 9}});
    // Only the points are replaced; units and axis of the target stay as they were set.
    b.CopyCurveXYData(&a);
    EXPECT_EQ(values(b), (std::vector<XY>{{1, -9}, {2, -8}}));
    EXPECT_EQ(b.YUnits, "dB");
    EXPECT_EQ(b.Axis, 2);
    // A copy that emptied its target before reading the source would lose everything here.
    b.CopyCurveXYData(&b);  // copying onto itself keeps the points
    EXPECT_EQ(b.count(), 2);
    a.at(0)->Y = 100;  // the copy owns separate points
    EXPECT_EQ(b.at(0)->Y, -9);
}

TEST(TraceLookup, ClosestAndContains)
{
    DTrace t;
    double x = -1;
    int pos = -1;
    t.FindClosestPointBasedOnX(3, &x, &pos);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(t.Contains_X_Value(0), 0);
    fill(t, {{0, 0}, {10, 1}, {20, 2}});
    t.FindClosestPointBasedOnX(5, &x, &pos);  // equally close: the first wins
    EXPECT_EQ(pos, 0);
    t.FindClosestPointBasedOnX(16, &x, &pos);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(t.Contains_X_Value(0), 1);
    EXPECT_EQ(t.Contains_X_Value(20), 1);
    EXPECT_EQ(t.Contains_X_Value(20.001), 0);
    // The span is taken from the first and last X, here 20 and 0, in either direction. So 10 is
    // inside, while 40 is outside even though the middle point reaches 50.
    fill(t, {{20, 0}, {50, 1}, {0, 2}});  // only the ends count
    EXPECT_EQ(t.Contains_X_Value(10), 1);
    EXPECT_EQ(t.Contains_X_Value(40), 0);
}

// Between points Y is interpolated: 12.5 lies a quarter of the way from (10, 10) to (20, 4), so Y
// is 10 - 6 * 0.25 = 8.5, whichever way the points run. Beyond the ends the nearer end's Y is
// returned, and a single point answers for every X tried. With X 5 present twice, 5.1 gives 1, the
// Y of the first of the two.
TEST(TraceLookup, YFromXInterpolatesAndClamps)
{
    struct Case {
        std::vector<XY> points;
        double x, y;
    } cases[] = {
        {{{0, 0}, {10, 10}, {20, 0}}, 5, 5},     {{{0, 0}, {10, 10}, {20, 0}}, 15, 5},
        {{{0, 0}, {10, 10}, {20, 0}}, -3, 0},    {{{0, 0}, {10, 10}, {20, 0}}, 25, 0},
        {{{0, 0}, {10, 10}, {20, 0}}, 10, 10},   {{{0, 0}, {10, 10}, {20, 4}}, 12.5, 8.5},
        {{{20, 4}, {10, 10}, {0, 0}}, 12.5, 8.5}, {{{20, 4}, {10, 10}, {0, 0}}, 25, 4},
        {{{20, 4}, {10, 10}, {0, 0}}, -1, 0},    {{{7, -90}}, -100, -90},
        {{{7, -90}}, 100, -90},                  {{{0, 0}, {5, 1}, {5, 3}, {10, 0}}, 5.1, 1},
    };
    for (const Case& c : cases) {
        DTrace t;
        fill(t, c.points);
        double y = -1;
        EXPECT_EQ(t.GetYFromX(c.x, &y), 0);
        EXPECT_DOUBLE_EQ(y, c.y) << "x=" << c.x << " first X " << c.points[0].x;
    }
    DTrace empty;
    double y = 42;
    EXPECT_EQ(empty.GetYFromX(1, &y), -1);
    EXPECT_EQ(y, 42);
    DTrace t;
    fill(t, {{0, 0}, {10, 10}});
    // NaN has no place on the curve and compares false with everything, so it has to be refused
    // explicitly instead of falling through to a clamp.
    EXPECT_EQ(t.GetYFromX(std::numeric_limits<double>::quiet_NaN(), &y), -1);
}

TEST(TraceSearch, PeaksAndValleysWithHysteresis)
{
    // Peak at 2 (10), a dip of exactly 3.0, a higher peak at 4 (12), then a fall.
    const std::vector<XY> twinPeaks = {{0, 0}, {1, 5}, {2, 10}, {3, 7}, {4, 12}, {5, 8.9}, {6, 0}};
    // As above with a dip just over 3.0: the first peak stands.
    const std::vector<XY> deepDip = {{0, 0}, {1, 5}, {2, 10}, {3, 6.99}, {4, 12}, {5, 0}};
    const std::vector<XY> falling = {{0, 10}, {1, 8}, {2, 6}, {3, 4}};
    const std::vector<XY> rising = {{0, 0}, {1, 2}, {2, 4}, {3, 6}};
    // A peak followed by ripples of less than 3.0 until the end.
    const std::vector<XY> ripple = {{0, 0}, {1, 9}, {2, 7}, {3, 8}, {4, 6.5}};
    // A single spike: found only when the walk starts one point before it.
    const std::vector<XY> spike = {{0, 0}, {1, 10}, {2, 0}};

    enum Kind { PR, PL, VR, VL };
    // Results: 0 means the peak or valley was confirmed by a move back of more than 3.0, 1 that
    // the walk reached the end of the trace first, -3 that the curve never went the wanted way. In
    // twinPeaks the drop from 10 to 7 is exactly 3.0 and is passed over; 12 to 8.9 is 3.1 and
    // confirms point 4. In ripple the largest drop is 9 to 6.5, so the peak holds with result 1.
    struct Case {
        const char* name;
        const std::vector<XY>* points;
        Kind kind;
        double from;
        int result;
        int pos;
        double x, y;
    } cases[] = {
        {"dip of exactly 3.0 passes", &twinPeaks, PR, 0, 0, 4, 4, 12},
        {"dip over 3.0 ends", &deepDip, PR, 0, 0, 2, 2, 10},
        {"never rises", &falling, PR, 0, -3, -1, 0, 0},
        {"rises to the end", &rising, PR, 0, 1, 3, 3, 6},
        {"ripple to the end holds the peak", &ripple, PR, 0, 1, 1, 1, 9},
        {"from the last point", &rising, PR, 3.2, 0, 3, 3, 6},
        {"starts one back before the closest", &spike, PR, 0.9, 0, 1, 1, 10},
        {"left starts one back after the closest", &spike, PL, 1.1, 0, 1, 1, 10},
        {"left mirror", &twinPeaks, PL, 6, 0, 4, 4, 12},
        {"left never rises", &rising, PL, 3, -3, -1, 0, 0},
        {"left from the first point", &rising, PL, -5, 0, 0, 0, 0},
        {"left rises to the start", &falling, PL, 3, 1, 0, 0, 10},
        {"valley right", &falling, VR, 0, 1, 3, 3, 4},
        {"valley right of a peak", &twinPeaks, VR, 2, 0, 3, 3, 7},
        {"valley right never falls", &rising, VR, 0, -3, -1, 0, 0},
        {"valley left", &deepDip, VL, 4, 0, 3, 3, 6.99},
        {"valley left: a rise of exactly 3.0 passes", &twinPeaks, VL, 4, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        DTrace t;
        fill(t, *c.points);
        int pos = -1, second = 99;
        double x = 0, y = 0;
        int r = 0;
        switch (c.kind) {
        case PR: r = t.PeakRight(c.from, &pos, &second, &x, &y); break;
        case PL: r = t.PeakLeft(c.from, &pos, &second, &x, &y); break;
        case VR: r = t.ValleyRight(c.from, &pos, &second, &x, &y); break;
        case VL: r = t.ValleyLeft(c.from, &pos, &second, &x, &y); break;
        }
        EXPECT_EQ(r, c.result) << c.name;
        // Rows with a negative result stop here, so their pos, x and y in the table are mere
        // fillers.
        if (r < 0)
            continue;
        EXPECT_EQ(pos, c.pos) << c.name;
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
        // The second output is 0 except for the start-on-the-end shortcut.
        const bool endShortcut = r == 0 && pos == (c.kind == PR || c.kind == VR ? t.count() - 1 : 0);
        // 99 was stored before the call, so reading it back proves the shortcut returned without
        // writing this output. With rising from 3.2, the closest point is already the last one,
        // index 3.
        EXPECT_EQ(second, endShortcut ? 99 : 0) << c.name;
    }
    DTrace empty;
    int pos = 0, second = 0;
    double x = 0, y = 0;
    EXPECT_EQ(empty.PeakRight(0, &pos, &second, &x, &y), -1);
    EXPECT_EQ(empty.ValleyLeft(0, &pos, &second, &x, &y), -1);
}

namespace {

// Rows and columns of the pixels painted in a colour.
QRect pixelsOf(const QImage& image, QColor color, QRect within = QRect())
{
    // A null rectangle stands for the whole image.
    if (within.isNull())
        within = image.rect();
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.pixelColor(x, y) == color)
                box |= QRect(x, y, 1, 1);
    // Stays a null rectangle if no pixel matches, which callers check with isNull(). The match is
    // exact, so blended edge pixels of antialiased text are not counted.
    return box;
}

}  // namespace

TEST(TraceDraw, PixelsAndDegenerateRanges)
{
    DTrace t;
    t.Color = Qt::white;
    fill(t, {{0, 0}, {50, 10}, {100, 20}, {150, -10}});
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    const QRect r(QPoint(10, 10), QPoint(209, 109));  // 200 x 100
    // X 0 to 100 spans 200 pixels from column 10, and Y 0 to 20 spans 100 pixels upwards from row
    // 109. Point (50, 10) lands at 10 + 100 = 110 and 109 - 50 = 59. A value at the upper limit
    // falls one pixel past the rectangle, at 210 and 9.
    t.Draw(r, 0, 100, 0, 20, &p);
    ASSERT_EQ(t.PixelPoints.size(), 4u);
    EXPECT_EQ(t.PixelPoints[0], QPoint(10, 109));
    EXPECT_EQ(t.PixelPoints[1], QPoint(110, 59));
    EXPECT_EQ(t.PixelPoints[2], QPoint(210, 9));
    EXPECT_EQ(t.PixelPoints[3], QPoint(310, 159));  // outside: not clipped
    // An image takes one active painter at a time, so p must end before p2 is opened on it.
    p.end();
    EXPECT_EQ(image.pixelColor(110, 59), QColor(Qt::white));

    // Equal limits, infinite and missing values: placed, never undefined.
    const double inf = std::numeric_limits<double>::infinity();
    fill(t, {{5, 5}, {inf, -inf}, {std::nan(""), 1}, {6, 6}});
    QPainter p2(&image);
    // Equal limits would divide by zero; the point goes to the lower left corner instead.
    t.Draw(r, 5, 5, 3, 3, &p2);
    EXPECT_EQ(t.PixelPoints[0], QPoint(10, 109));
    t.Draw(r, 0, 100, 0, 20, &p2);
    // Infinite positions are held at 1000000, which still fits an int. Y is minus infinity, but
    // rows grow downwards, so it too ends up at the positive bound.
    EXPECT_EQ(t.PixelPoints[1], QPoint(1000000, 1000000));
    EXPECT_EQ(t.PixelPoints.size(), 4u);
}

TEST(TraceDraw, EmptyAndOnePointDrawNothing)
{
    D3RangeTrace t;
    setGrades(t);
    t.Color = Qt::white;
    t.ShowSpecialPoints = 1;
    t.SpecialPointMode = 3;
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    const QRect r(20, 20, 160, 160);
    t.Draw(r, 0, 10, 0, 10, &p);
    fill(t, {{5, 5}});
    t.Draw(r, 0, 10, 0, 10, &p);
    p.end();
    EXPECT_TRUE(pixelsOf(image, Qt::black) == image.rect());
    // The single point still gets its pixel position, although no line or mark is painted for it.
    EXPECT_EQ(t.PixelPoints.size(), 1u);
}

TEST(TraceDraw, SpecialPointLabels)
{
    D3RangeTrace t;
    setGrades(t);
    t.Limit2 = -97;
    t.Limit1 = -77;
    t.Color = Qt::white;
    t.ShowSpecialPoints = 1;
    t.SpecialPointMode = 1;
    t.LabelPrefix = "PEAK:";
    t.YUnits = "dBm";
    t.XUnits = "sec";
    fill(t, {{0, -120}, {12, -95.34}, {20, -120}});

    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    QFont font("Helvetica");
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    const QRect r(QPoint(0, 0), QPoint(399, 299));
    t.Draw(r, 0, 40, -130, -60, &p);
    p.end();
    const QPoint peak = t.PixelPoints[1];
    // The expected label shows both numbers with one decimal: -95.34 becomes -95.3 and 12 becomes
    // 12.0. A space follows the prefix.
    const int tw = QFontMetrics(font).horizontalAdvance("PEAK: -95.3dBm @ 12.0sec");
    // Above the point, centred on it, in the point's grade (marginal).
    const QRect text = pixelsOf(image, kMarginal, QRect(0, 0, 400, peak.y() - 8));
    ASSERT_FALSE(text.isNull());
    EXPECT_NEAR(text.center().x(), peak.x(), 4);
    EXPECT_GE(text.bottom(), peak.y() - 14);
    EXPECT_GE(text.width(), tw - 4);
    EXPECT_EQ(image.pixelColor(peak.x(), peak.y() - 4), kMarginal);  // the triangle

    // Near the top edge the label moves to row 20 beside the point, on the side
    // with room. The triangle starts at row 20, so rows above it hold only text.
    for (int px : {100, 390}) {
        // Wiped for each position, or the first label would be found again in the second search.
        // At 390 only 9 columns remain to the right, so that label has to go left.
        image.fill(Qt::black);
        QPainter q(&image);
        q.setFont(font);
        t.PaintSpecialPoint(px, 28, "PEAK", kFail, r, &q, 0);
        q.end();
        const QRect label = pixelsOf(image, kFail, QRect(0, 0, 400, 20));
        ASSERT_FALSE(label.isNull()) << px;
        if (px == 100)
            EXPECT_GE(label.left(), px + 8 - 1);
        else
            EXPECT_LE(label.right(), px - 8);
    }
}

TEST(TraceDraw, SpecialPointModes)
{
    // Lowest point graded pass (green), highest fail (red).
    D3RangeTrace t;
    setGrades(t);
    t.Limit2 = 1;
    t.Limit1 = 8;
    t.Color = Qt::white;
    t.ShowSpecialPoints = 1;
    t.LabelPrefix = "P";
    fill(t, {{0, 0}, {5, 10}, {10, 5}});

    // Down is a triangle above the point, Up one below it, and DownText a Down triangle with a
    // label.
    enum Shape { None, Down, Up, DownText };
    struct Case {
        int mode;
        Shape lowest, highest;
    } cases[] = {{0, DownText, None}, {1, None, DownText}, {2, None, None}, {3, Up, Down},  {4, Up, None},
                 {5, None, Down},     {6, None, Up},       {7, Down, None}, {8, None, None}};
    QFont font("Helvetica");
    font.setPixelSize(14);
    for (const Case& c : cases) {
        t.SpecialPointMode = c.mode;
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setFont(font);
        // The ranges are wider than the data, which keeps both marked points well inside the
        // rectangle and the label clear of its top edge.
        t.Draw(QRect(50, 100, 200, 100), -1, 11, -5, 15, &p);
        p.end();
        auto check = [&](int pos, QColor color, Shape shape) {
            const QPoint at = t.PixelPoints[static_cast<size_t>(pos)];
            // Pixels in the colour's hue, antialiased text edges included.
            auto hue = [&](QColor px) {
                const int want[] = {color.red(), color.green(), color.blue()};
                const int got[] = {px.red(), px.green(), px.blue()};
                bool lit = false;
                for (int i = 0; i < 3; ++i) {
                    // A channel the colour lacks must stay dark, and at least one it has must be
                    // lit. For green, (0, 120, 0) counts as a text edge, while the white trace
                    // line is refused for its red and blue.
                    if (want[i] == 0 && got[i] >= 40)
                        return false;
                    lit = lit || (want[i] != 0 && got[i] >= 40);
                }
                return lit;
            };
            int painted = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    painted += hue(image.pixelColor(x, y));
            // Comparing two truths checks both ways: the mark must be there when expected and
            // absent otherwise.
            EXPECT_EQ(image.pixelColor(at.x(), at.y() - 5) == color, shape == Down || shape == DownText)
                << "mode " << c.mode << " pos " << pos;
            EXPECT_EQ(image.pixelColor(at.x(), at.y() + 5) == color, shape == Up) << "mode " << c.mode;
            // A triangle alone paints a few dozen pixels; a label many more.
            EXPECT_EQ(painted > 80, shape == DownText) << "mode " << c.mode << " painted " << painted;
        };
        // Index 0 is the lowest point and index 1 the highest. Their grades must differ, because
        // the pixel count covers the whole image and would otherwise mix both marks.
        check(0, kPass, c.lowest);
        check(1, kFail, c.highest);
    }
}
