#include "ScopedGlobal.h"
#include "TestRoot.h"
#include "core/Global.h"
#include "toolkit/DGraph.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A graph as the measurement screens derive it, counting its hooks.
class TestGraph : public DGraph {
public:
    TestGraph(int w = 800, int h = 600, QWidget* screen = nullptr)
        : DGraph(screen)
    {
        resize(w, h);
        YDivisions = 8;
        SetXScale(0, 100);
        SetYScale(1, -140, -60);
        SetYScale(2, 40, 0);
    }
    void ConfigXScale() override { ++xHook; }
    void ConfigY1Scale() override { ++y1Hook; }
    void ConfigY2Scale() override { ++y2Hook; }
    void PreDraw() override { ++renders; }
    // What a derived graph measures to place a text, in the graph's font (a
    // pixel size) and in one of a point size (which the device's resolution
    // scales).
    int DrawText(QPainter* p) override
    {
        measured.clear();
        QFont points("Helvetica");
        points.setPointSize(11);
        for (const QFont& f : {GraphFont(), points}) {
            p->setFont(f);
            const QFontMetrics m = p->fontMetrics();
            measured += QString(" %1 %2").arg(m.horizontalAdvance("Max: -97.0dBm @ 10.0sec")).arg(m.height());
        }
        p->setFont(GraphFont());
        return DGraph::DrawText(p);
    }
    int xHook = 0, y1Hook = 0, y2Hook = 0, renders = 0;
    QString measured;
};

void line(DTrace& t, double x0, double y0, double x1, double y1, int n = 11)
{
    t.clear();
    for (int i = 0; i < n; ++i)
        t.append(new DPoint(x0 + (x1 - x0) * i / (n - 1), y0 + (y1 - y0) * i / (n - 1)));
}

DGraph* g_opened = nullptr;
void recordOpen(DGraph* g)
{
    g_opened = g;
}

}  // namespace

// The schemes' colours show in the rendered images (see GraphRender and
// PaintAppliesScreenThenReportThenScreen); here only the ids' rules.
TEST(ColorScheme, UnknownIds)
{
    // 99 sets its own members and leaves the rest; other ids change nothing.
    DGraphColorScheme s(2);
    EXPECT_EQ(s.SetColorScheme(99), 0);
    EXPECT_EQ(s.BackgroundColor, QColor(0, 0, 0));
    EXPECT_EQ(s.Trace1Width, 2);
    EXPECT_EQ(s.Id, 2);
    EXPECT_EQ(s.BorderWidth, 2);
    EXPECT_EQ(s.ReadoutBackgroundColor, QColor(255, 255, 255));
    EXPECT_EQ(s.SetColorScheme(3), -1);
    EXPECT_EQ(s.BackgroundColor, QColor(0, 0, 0));
    DGraphColorScheme none(3);
    EXPECT_FALSE(none.BackgroundColor.isValid());
}

TEST(ColorScheme, PaintAppliesScreenThenReportThenScreen)
{
    TestRoot root;
    TestGraph g;
    DTrace left, right, other;
    line(left, 0, -100, 100, -80);
    left.SetColor(Qt::red);
    other.SetColor(Qt::red);
    g.AddTrace(&left, 1);
    g.AddTrace(&right, 2);
    g.AddTrace(&other, 3);

    g.Paint("", 0, 0, 1);
    EXPECT_EQ(g.BackgroundColor, QColor(0, 0, 0));
    EXPECT_EQ(left.Color, QColor(128, 255, 255));
    EXPECT_EQ(left.Width, 1);
    EXPECT_EQ(right.Color, QColor(255, 128, 0));
    EXPECT_EQ(right.PassColor, QColor(0, 255, 0));
    EXPECT_EQ(other.Color, QColor(Qt::red));  // not on a drawn axis: untouched
    EXPECT_EQ(g.GraphPixmap.pixelColor(0, 0), QColor(0, 0, 0));

    EXPECT_EQ(g.Paint("/pim/reports/temp/g.png", 1, 0, 1), 0);
    EXPECT_EQ(g.BackgroundColor, QColor(255, 255, 255));
    EXPECT_EQ(g.ColorSchemeId, 2);
    EXPECT_EQ(left.Color, QColor(128, 0, 255));
    EXPECT_EQ(left.Width, 2);
    EXPECT_EQ(left.ColorSchemeId, 2);
    EXPECT_EQ(g.BorderWidth, 2);
    // The screen image is not touched by a paint into a file.
    EXPECT_EQ(g.GraphPixmap.pixelColor(0, 0), QColor(0, 0, 0));

    g.Paint("", 0, 0, 1);
    EXPECT_EQ(g.ColorSchemeId, 1);
    EXPECT_EQ(left.Color, QColor(128, 255, 255));
    EXPECT_EQ(g.BorderWidth, 0);
}

TEST(GraphGrid, GraphAriaCentredInThePlot)
{
    // Plot widths 511 and 515 (widget width - 129) with ten divisions.
    struct Case {
        int widgetWidth;
        int left, right;
    } cases[] = {{640, 65, 575}, {644, 67, 577}};
    for (const Case& c : cases) {
        TestGraph g(c.widgetWidth, 600);
        g.Paint("", 0, 0, 1);
        EXPECT_EQ(g.PlotArea, QRect(QPoint(65, 50), QPoint(c.widgetWidth - 65, 545)));
        EXPECT_EQ(g.GraphAria.left(), c.left);
        EXPECT_EQ(g.GraphAria.right(), c.right);
        EXPECT_EQ(g.GraphAria.top(), 50);
        EXPECT_EQ(g.GraphAria.bottom(), 50 + 8 * 61);
        const QImage& img = g.GraphPixmap;
        const QColor grid(0, 0, 255);
        EXPECT_EQ(img.pixelColor(c.left, 300), grid);
        EXPECT_EQ(img.pixelColor(c.right, 300), grid);
        // Horizontal lines run across the whole plot, not only the grid.
        EXPECT_EQ(img.pixelColor(65, 50 + 61), grid);
        EXPECT_EQ(img.pixelColor(c.widgetWidth - 65, 50 + 61), grid);
    }
}

TEST(GraphGrid, DegenerateSetUpDoesNotFail)
{
    TestGraph g(800, 600);
    g.YDivisions = 0;
    g.XDivisions = 0;
    g.SetXScale(5, 5);
    g.SetYScale(1, -90, -90);
    DTrace t;
    const double inf = std::numeric_limits<double>::infinity();
    t.append(new DPoint(5, -90));
    t.append(new DPoint(inf, std::nan("")));
    t.append(new DPoint(-inf, inf));
    g.AddTrace(&t, 1);
    g.Marker_1_On = 1;
    g.Marker_1_X = 400;
    EXPECT_EQ(g.Paint("", 0, 0, 1), 0);
    int px = -7, py = -7;
    EXPECT_EQ(g.ConvertXValueToLocation(5, &px), 0);
    EXPECT_EQ(px, g.GraphAria.left());
    EXPECT_EQ(g.ConvertYValueToLocation(1, -50, &py), 0);
    EXPECT_EQ(py, g.GraphAria.bottom());

    TestGraph tiny(10, 10);  // a plot area with no room
    tiny.AddTrace(&t, 1);
    EXPECT_EQ(tiny.Paint("", 0, 0, 1), 0);
    TestGraph none(0, 0);
    EXPECT_EQ(none.Paint("", 0, 0, 1), 0);
}

TEST(GraphConversions, EdgesOfTheGrid)
{
    TestGraph g(640, 600);  // grid columns 65..575 (511 wide), rows 50..538 (489 high)
    DTrace t;
    line(t, 0, -140, 100, -60, 101);
    g.AddTrace(&t, 1);
    g.Paint("", 0, 0, 1);
    ASSERT_EQ(g.GraphAria, QRect(QPoint(65, 50), QPoint(575, 538)));

    struct XCase {
        double x;
        int result, px;
    } xcases[] = {{0, 0, 65}, {50, 0, 320}, {100, 0, 576}, {-0.001, -1, -7}, {100.001, -2, -7}};
    for (const XCase& c : xcases) {
        int px = -7;
        EXPECT_EQ(g.ConvertXValueToLocation(c.x, &px), c.result) << c.x;
        EXPECT_EQ(px, c.px) << c.x;
    }

    struct PxCase {
        int px;
        bool snap;
        int result;
        double x;
        int index;
    } pxcases[] = {{65, false, 0, 0.0, 0},        {64, false, -1, -7, -7},  {576, false, -2, -7, -7},
                   {575, false, 0, 51000.0 / 511, 0}, {320, true, 0, 50.0, 50}, {322, true, 0, 50.0, 50}};
    for (const PxCase& c : pxcases) {
        double x = -7;
        int index = -7;
        EXPECT_EQ(g.ConvertXLocationToXValue(c.px, &x, &index, c.snap), c.result) << c.px;
        EXPECT_NEAR(x, c.x, 1e-9) << c.px;
        EXPECT_EQ(index, c.index) << c.px;
    }

    struct YCase {
        int axis;
        double y;
        int py;
    } ycases[] = {{1, -140, 538}, {1, -60, 49}, {1, -100, 293}, {2, 40, 538}, {2, 0, 49}, {1, -200, 904}};
    for (const YCase& c : ycases) {
        int py = -7;
        EXPECT_EQ(g.ConvertYValueToLocation(c.axis, c.y, &py), 0);
        EXPECT_EQ(py, c.py) << c.axis << " " << c.y;
    }

    // A curve on the left axis gives Y at a column; none on the right axis.
    int py = -7, found = -7;
    double x = 0, y = 7;
    EXPECT_EQ(g.GetXValandYValForScale(320, 1, &py, &x, &y, &found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_NEAR(y, -140 + 0.8 * x, 1e-9);
    EXPECT_EQ(py, 293);
    EXPECT_EQ(g.GetXValandYValForScale(320, 2, &py, &x, &y, &found), -1);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(py, 293);
    int index = -7;
    EXPECT_EQ(g.FindTraceContaining(1, 50, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(g.FindTraceContaining(1, 101, &index), -1);
}

TEST(GraphMarkers, ReadoutLines)
{
    TestGraph g(640, 600);
    g.NumberOfYAxes = 2;
    D3RangeTrace pim;
    pim.Limit2 = -97;
    pim.Limit1 = -77;
    pim.YUnits = "dBm";
    pim.XUnits = "sec";
    line(pim, 0, -140, 50, -90, 51);  // covers only the left half
    D2RangeTrace rloss;
    rloss.YUnits = "dB";
    line(rloss, 0, 0, 100, 20, 101);
    g.AddTrace(&pim, 1);
    g.AddTrace(&rloss, 2);

    g.Marker_1_On = 1;
    g.Marker_1_X = 65 + 511 * 10 / 100 + 1;  // just right of X 10
    g.Marker_2_On = 2;
    g.Marker_2_X = 500;  // beyond the PIM trace
    g.Paint("", 0, 0, 1);
    const QString x1 = QString::number(g.Marker_1_XValue, 'f', 2);
    EXPECT_EQ(g.Marker_1_Valid, 1);
    EXPECT_EQ(g.Marker_1_Valid2, 1);
    EXPECT_EQ(g.Marker_1_Text, "1: " + QString::number(g.Marker_1_YValue, 'f', 2) + "dBm @ " + x1 + "sec");
    EXPECT_EQ(g.Marker_1_Text2, "1: " + QString::number(g.Marker_1_Y2Value, 'f', 2) + "dB @ " + x1 + "sec");
    EXPECT_NEAR(g.Marker_1_YValue, -140 + g.Marker_1_XValue, 1e-9);
    EXPECT_EQ(g.Marker_2_Valid, 0);
    EXPECT_EQ(g.Marker_2_Valid2, 1);
    EXPECT_TRUE(g.Marker_2_Text.startsWith("2: ---dBm @ ")) << g.Marker_2_Text.toStdString();
    EXPECT_TRUE(g.Marker_2_Text2.startsWith("2: ---dB @ ")) << g.Marker_2_Text2.toStdString();
    EXPECT_TRUE(g.Delta_Text.isEmpty());
    EXPECT_EQ(g.Delta2_Text, "d: " + QString::number(g.Marker_2_Y2Value - g.Marker_1_Y2Value, 'f', 2) + "dB @ " +
                                 QString::number(g.Marker_2_XValue - g.Marker_1_XValue, 'f', 2) + "sec");

    // Both on the curve: the difference line of the left axis.
    g.Marker_2_X = 300;
    g.Paint("", 0, 0, 1);
    EXPECT_EQ(g.Marker_2_Valid, 1);
    EXPECT_NEAR(g.Delta_YValue, g.Marker_2_YValue - g.Marker_1_YValue, 1e-12);
    EXPECT_TRUE(g.Delta_Text.startsWith("d: ")) << g.Delta_Text.toStdString();

    // No traces at all: "---" with empty units.
    TestGraph empty(640, 600);
    empty.Marker_1_On = 1;
    empty.Paint("", 0, 0, 1);
    EXPECT_EQ(empty.Marker_1_Text, "1: --- @ -12.72");  // column 0 lies left of the grid
}

TEST(GraphTouch, ZonesOfTheRelease)
{
    g_opened = nullptr;
    ScopedGlobal opener(DGraph::OpenGraphView, recordOpen);
    TestGraph g;
    DTrace first, second;
    g.AddTrace(&first, 1);
    g.AddTrace(&second, 1);
    line(second, 0, -100, 100, -90);
    g.show();
    g.Paint("", 0, 0, 1);  // plot area 65..735 x 50..545

    struct Case {
        QPoint at;
        int x, y1, y2;
    } cases[] = {
        {{400, 20}, 0, 0, 0},   // strip above the plot
        {{64, 300}, 0, 1, 0},   // left of the plot
        {{30, 10}, 0, 1, 0},    // top-left corner
        {{736, 300}, 0, 0, 1},  // right of the plot
        {{400, 546}, 1, 0, 0},  // below the plot
        {{30, 580}, 0, 0, 0},   // corner under the plot
        {{65, 300}, 0, 0, 0},   // edge of the plot: inside, but the first trace is empty
    };
    for (const Case& c : cases) {
        g.xHook = g.y1Hook = g.y2Hook = 0;
        QTest::mouseClick(&g, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(g.xHook, c.x) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(g.y1Hook, c.y1) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(g.y2Hook, c.y2) << c.at.x() << "," << c.at.y();
    }
    EXPECT_EQ(g_opened, nullptr);

    // With data in the first trace, a tap on the plot's edge opens the view
    // and straightens the traces.
    line(first, 100, -100, 0, -90);
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(65, 545));
    EXPECT_EQ(g_opened, &g);
    EXPECT_EQ(g.GraphMode, 1);
    EXPECT_EQ(first.at(0)->X, 0);

    // In the view the graph only reports its events.
    QSignalSpy released(&g, &DGraph::MouseReleaseEvent);
    QSignalSpy pressed(&g, &DGraph::MousePressEvent);
    g.y1Hook = 0;
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(10, 300));
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(g.y1Hook, 0);
}

TEST(GraphOverlay, DragDrawsOverTheKeptImage)
{
    TestRoot root;
    TestGraph g;
    DTrace t;
    line(t, 0, -100, 100, -100);
    g.AddTrace(&t, 1);
    g.Paint("", 0, 0, 1);
    EXPECT_EQ(g.renders, 1);
    g.grab();  // shows the image Paint just rendered
    EXPECT_EQ(g.renders, 1);
    g.grab();  // an expose renders afresh
    EXPECT_EQ(g.renders, 2);

    g.Marker_1_On = 1;
    g.Dragging = true;
    g.SetupForMarkers();
    // A finger move, as the full-screen view handles it.
    g.Marker_1_X = 300;
    g.GetXValandYValForScale(300, 1, &g.Marker_1_Y, &g.Marker_1_XValue, &g.Marker_1_YValue, &g.Marker_1_Valid);
    g.DrawMarkerValue(nullptr);
    EXPECT_TRUE(g.Marker_1_Text.startsWith("1: -100.00 @ ")) << g.Marker_1_Text.toStdString();
    g.DrawCrossHair(300, 5000);
    EXPECT_EQ(g.CrossHairY, g.GraphAria.bottom());
    // A report render in between (a server request) leaves the report scheme
    // in the graph; the readouts drawn over the screen image stay black-backed.
    ASSERT_EQ(g.Paint("/pim/reports/temp/drag.png", 1, 0, 1), 0);
    EXPECT_EQ(g.renders, 3);
    const QImage shot = g.grab().toImage();
    EXPECT_EQ(g.renders, 3);  // no render while the cross-hair shows
    EXPECT_EQ(shot.pixelColor(300, 200), QColor(Qt::white));
    EXPECT_EQ(g.GraphPixmap.pixelColor(300, 200), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(g.PlotArea.left() + 7 + 235, 5), QColor(Qt::black));  // readout box

    g.HideCrossHair();
    g.Dragging = false;
    g.Paint("", 0, 0, 1);
    EXPECT_EQ(g.grab().toImage().pixelColor(300, 200), QColor(Qt::black));
}

TEST(GraphRender, ReportImageOfTwoTracesAndMarkers)
{
    TestRoot root;
    TestGraph g;
    g.NumberOfYAxes = 2;
    g.XTitle = "Time (Sec)";
    D3RangeTrace pim;
    line(pim, 0, -100, 100, -100);  // flat, mid-height on the left axis
    D2RangeTrace rloss;
    line(rloss, 0, 10, 100, 10);  // flat, a quarter down on the right axis
    g.AddTrace(&pim, 1);
    g.AddTrace(&rloss, 2);
    g.Marker_1_On = 1;
    g.Marker_1_X = 200;
    g.Marker_2_On = 2;
    g.Marker_2_X = 600;

    ASSERT_EQ(g.Paint("/pim/reports/temp/graph.png", 1, 0, 1), 0);
    QImage img(QString::fromStdString(root.host("/pim/reports/temp/graph.png")));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(800, 600));
    EXPECT_FALSE(img.hasAlphaChannel());
    EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 0, 0));      // frame
    EXPECT_EQ(img.pixelColor(1, 300), QColor(0, 0, 0));    // two pixels wide
    EXPECT_EQ(img.pixelColor(2, 300), QColor(255, 255, 255));  // background
    EXPECT_EQ(img.pixelColor(g.GraphAria.left(), 400), QColor(0, 0, 128));  // grid

    auto near = [&](int x, int y, QColor c) {
        for (int dy = -1; dy <= 1; ++dy)
            if (img.pixelColor(x, y + dy) == c)
                return true;
        return false;
    };
    EXPECT_TRUE(near(450, pim.PixelPoints[0].y(), QColor(128, 0, 255)));
    EXPECT_TRUE(near(450, rloss.PixelPoints[0].y(), QColor(255, 128, 0)));
    EXPECT_EQ(g.Marker_1_Valid, 1);
    EXPECT_EQ(g.Marker_2_Valid, 1);
    EXPECT_TRUE(g.Delta_Text.startsWith("d: 0.00 @ ")) << g.Delta_Text.toStdString();
    // Marker 1's triangle (scheme 2: black) stands on the curve.
    EXPECT_EQ(img.pixelColor(200, g.Marker_1_Y - 5), QColor(0, 0, 0));

    // A folder that does not exist: the failure is reported.
    EXPECT_EQ(g.Paint("/pim/missing/graph.png", 1, 0, 1), -1);
}

TEST(GraphRender, ScreenPaintWaitsForTheApplicationLock)
{
    TestGraph g;
    std::atomic<bool> locked{false}, released{false};
    QThread* holder = QThread::create([&] {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        locked = true;
        QThread::msleep(50);  // a server render in progress
        released = true;
    });
    holder->start();
    while (!locked)
        QThread::yieldCurrentThread();
    g.Paint("", 0, 0, 1);
    EXPECT_TRUE(released);
    holder->wait();
    delete holder;
}

TEST(GraphRender, IntoAFileFromAnotherThread)
{
    TestRoot root;
    TestGraph g;
    DTrace t;
    line(t, 0, -100, 100, -80);
    g.AddTrace(&t, 1);
    int result = -7;
    QThread* worker = QThread::create([&] { result = g.Paint("/pim/reports/temp/w.png", 1, 0, 1); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(root.exists("/pim/reports/temp/w.png"));
    EXPECT_TRUE(g.GraphPixmap.isNull());
}

// A graph on a screen not shown yet lays out without a screen image: its
// areas, conversions, markers, readouts and text measures are those of a
// render, and its first paint on the shown screen draws what a render would
// have; hidden again, it lays out again and the next show draws the change.
TEST(GraphRender, HiddenScreenLaysOutAndDrawsWhenShown)
{
    TestRoot root;
    QWidget screen;
    screen.resize(640, 600);
    TestGraph alone(640, 600);
    auto* onScreen = new TestGraph(640, 600, &screen);
    DTrace t1, t2;
    line(t1, 0, -140, 100, -60, 101);
    line(t2, 0, -140, 100, -60, 101);
    alone.AddTrace(&t1, 1);
    onScreen->AddTrace(&t2, 1);
    for (TestGraph* g : {&alone, onScreen}) {
        g->Marker_1_On = 1;
        g->Marker_1_X = 320;
        g->Paint("", 0, 0, 1);
    }
    EXPECT_TRUE(onScreen->GraphPixmap.isNull());
    EXPECT_EQ(onScreen->renders, 1);  // the layout ran the whole drawing
    EXPECT_EQ(onScreen->PlotArea, alone.PlotArea);
    EXPECT_EQ(onScreen->GraphAria, alone.GraphAria);
    EXPECT_EQ(onScreen->ColorSchemeId, 1);
    EXPECT_EQ(onScreen->Marker_1_Y, alone.Marker_1_Y);
    EXPECT_FALSE(alone.Marker_1_Text.isEmpty());
    EXPECT_EQ(onScreen->Marker_1_Text, alone.Marker_1_Text);
    int px = -7, alonePx = -7;
    EXPECT_EQ(onScreen->ConvertXValueToLocation(50, &px), 0);
    alone.ConvertXValueToLocation(50, &alonePx);
    EXPECT_EQ(px, alonePx);
    // Text measures as in a render (the layout's device has an image's resolution).
    EXPECT_FALSE(alone.measured.isEmpty());
    EXPECT_EQ(onScreen->measured.toStdString(), alone.measured.toStdString());

    screen.show();
    const QImage shown = onScreen->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, alone.GraphPixmap.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(onScreen->GraphPixmap.size(), QSize(640, 600));
    // Shown, a paint renders its image at once, as before.
    onScreen->Paint("", 0, 0, 1);
    EXPECT_EQ(onScreen->GraphPixmap, shown);

    // Hidden again, a paint lays out only, and the next show draws the change.
    screen.hide();
    for (TestGraph* g : {&alone, onScreen}) {
        g->Marker_1_X = 200;
        g->SetXScale(0, 50);
        g->Paint("", 0, 0, 1);
    }
    EXPECT_EQ(onScreen->GraphPixmap, shown);
    EXPECT_EQ(onScreen->Marker_1_Text, alone.Marker_1_Text);
    EXPECT_EQ(onScreen->ConvertXValueToLocation(25, &px), 0);
    alone.ConvertXValueToLocation(25, &alonePx);
    EXPECT_EQ(px, alonePx);
    screen.show();
    EXPECT_EQ(onScreen->grab().toImage().convertToFormat(QImage::Format_RGB32),
              alone.GraphPixmap.convertToFormat(QImage::Format_RGB32));
}
