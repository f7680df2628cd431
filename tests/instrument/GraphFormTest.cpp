// The full-screen graph view on a known trace: taking and giving back the
// graph and the status bar, marker selection, dragging, fine moves, and the
// peak and valley searches (swapped on an upside-down axis).
#include "TestRoot.h"
#include "TestStatusBar.h"

#include "core/Global.h"
#include "toolkit/DGraph.h"
#include "instrument/Graph_Form.h"
#include "instrument/IconBar.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QThread>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// -120 dBm with a peak of -80 at x 30, a valley of -130 at 50 and a peak of
// -90 at 70, each 10 wide; one point per unit of x from 0 to 100.
double level(double x)
{
    auto tent = [x](double at) { return std::max(0.0, 1.0 - std::abs(x - at) / 10.0); };
    return -120.0 + 40.0 * tent(30) - 10.0 * tent(50) + 30.0 * tent(70);
}

// A graph that counts what it is asked to do without the application lock
// held by the thread that asks: a drawing (a render or a layout), a marker's
// look-up of its value or of a peak, a repaint for the screen (after a
// marker change). A render into a file takes the lock itself.
class LockWatchedGraph : public DGraph {
public:
    using DGraph::DGraph;
    int Paint(QString file, int a, int b, int updateMarkers) override
    {
        if (file.isEmpty())
            watch();
        return DGraph::Paint(file, a, b, updateMarkers);
    }
    int GetXValandYValForScale(int px, int axis, int* py, double* x, double* y, int* found) override
    {
        watch();
        return DGraph::GetXValandYValForScale(px, axis, py, x, y, found);
    }
    int FindTraceContaining(int axis, double x, int* index) override
    {
        watch();
        return DGraph::FindTraceContaining(axis, x, index);
    }
    void PreDraw() override { watch(); }

    std::atomic<int> unlocked{0};

private:
    void watch()
    {
        if (!GLOBAL_AppLock.HeldByCurrentThread())
            ++unlocked;
    }
};

class GraphView : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gp_Graph_Form = &view;
        screen.resize(800, 600);
        bar->Attach(&screen, "PIM vs. Time", "PIMvsTime");
        graph.setGeometry(0, 45, 630, 540);
        graph.YDivisions = 8;
        graph.SetXScale(0, 100);
        graph.SetYScale(1, -140, -60);
        for (int x = 0; x <= 100; ++x)
            trace.append(new DPoint(x, level(x)));
        graph.AddTrace(&trace, 1);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }
    void TearDown() override
    {
        bar->Release();  // the screen goes first
        Gp_Graph_Form = nullptr;
    }

    int columnOf(double x)
    {
        int px = -1;
        EXPECT_EQ(graph.ConvertXValueToLocation(x, &px), 0);
        return px;
    }
    // A finger put down on the graph at the column of x and lifted again.
    void touch(double x)
    {
        const QPoint at(columnOf(x), graph.height() / 2);
        QTest::mousePress(&graph, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&graph, Qt::LeftButton, {}, at);
    }

    TestRoot root;
    TestStatusBar fixture{root};
    IconBar* bar = fixture.bar;
    Graph_Form view;  // outlives the graph it may hold
    QWidget screen;
    LockWatchedGraph graph{&screen};
    DTrace trace;
};

}  // namespace

TEST_F(GraphView, TapOnTheGraphLendsGraphAndBarUntilExit)
{
    const QPoint place = graph.pos();
    QTest::mouseClick(&graph, Qt::LeftButton, {}, graph.PlotArea.center());
    ASSERT_EQ(view.ShownGraph, &graph);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(graph.parentWidget(), &view);
    EXPECT_EQ(graph.pos(), place);
    EXPECT_EQ(graph.GraphMode, 1);
    EXPECT_EQ(bar->parentWidget(), &view);
    EXPECT_EQ(bar->pos(), QPoint(0, 0));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->UpdateTimer->isActive());
    EXPECT_EQ(graph.Marker_1_On, 1);
    EXPECT_TRUE(view.btn_Marker1_Clicked->isChecked());
    EXPECT_FALSE(view.btn_Marker2_Clicked->isChecked());
    EXPECT_TRUE(graph.Marker_1_Text.startsWith("1: --- @")) << graph.Marker_1_Text.toStdString();  // column 0: left of the grid
    EXPECT_FALSE(view.rbtn_BuzzerOff->isVisibleTo(&view));

    touch(40);
    QTest::mouseClick(view.btn_Exit, Qt::LeftButton);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(graph.parentWidget(), &screen);
    EXPECT_EQ(graph.pos(), place);
    EXPECT_TRUE(graph.isVisible());
    EXPECT_EQ(graph.GraphMode, 0);
    EXPECT_EQ(bar->parentWidget(), &screen);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(graph.Marker_1_On, 1);  // the markers stay in the graph
    EXPECT_EQ(graph.Marker_1_Valid, 1);

    // Back on its screen the graph no longer reports to the view.
    const int column = graph.Marker_1_X;
    QTest::mousePress(&graph, Qt::LeftButton, {}, QPoint(column + 50, graph.height() / 2));
    EXPECT_EQ(graph.Marker_1_X, column);
}

TEST_F(GraphView, DragMovesTheActiveMarkerToTheFinger)
{
    view.show(&graph);
    const QPoint at(columnOf(40), graph.height() / 2);
    QTest::mousePress(&graph, Qt::LeftButton, {}, at);
    EXPECT_TRUE(graph.Dragging);
    EXPECT_TRUE(graph.CrossHairOn);
    EXPECT_EQ(graph.Marker_1_X, at.x());
    EXPECT_EQ(graph.Marker_1_Valid, 1);
    EXPECT_NEAR(graph.Marker_1_XValue, 40.0, 0.5);
    EXPECT_NEAR(graph.Marker_1_YValue, level(graph.Marker_1_XValue), 1e-9);
    EXPECT_EQ(graph.CrossHairX, at.x());
    EXPECT_EQ(graph.CrossHairY, graph.Marker_1_Y);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, at);
    EXPECT_FALSE(graph.Dragging);
    EXPECT_FALSE(graph.CrossHairOn);
}

TEST_F(GraphView, SelectingAMarkerParksTheOther)
{
    view.show(&graph);
    touch(40);
    QTest::mouseClick(view.btn_Marker2_Clicked, Qt::LeftButton);
    EXPECT_EQ(graph.Marker_2_On, 1);
    EXPECT_EQ(graph.Marker_1_On, 2);
    EXPECT_FALSE(view.btn_Marker1_Clicked->isChecked());
    touch(60);
    EXPECT_NEAR(graph.Marker_1_XValue, 40.0, 0.5);  // parked: stays
    EXPECT_NEAR(graph.Marker_2_XValue, 60.0, 0.5);

    QTest::mouseClick(view.btn_Marker1_Clicked, Qt::LeftButton);
    EXPECT_EQ(graph.Marker_1_On, 1);
    EXPECT_EQ(graph.Marker_2_On, 2);
    EXPECT_FALSE(view.btn_Marker2_Clicked->isChecked());

    // Fine moves act on the active marker only; the difference follows.
    const int column2 = graph.Marker_2_X;
    QTest::mouseClick(view.btn_Marker_Left_Clicked, Qt::LeftButton);
    EXPECT_EQ(graph.Marker_2_X, column2);
    EXPECT_DOUBLE_EQ(graph.Delta_XValue, graph.Marker_2_XValue - graph.Marker_1_XValue);

    QTest::mouseClick(view.btn_Marker1_Clicked, Qt::LeftButton);  // off
    EXPECT_EQ(graph.Marker_1_On, 0);
    EXPECT_EQ(graph.Marker_2_On, 2);
}

TEST_F(GraphView, ReopeningAfterMarker2ParksMarker2)
{
    view.show(&graph);
    touch(40);
    QTest::mouseClick(view.btn_Marker2_Clicked, Qt::LeftButton);
    touch(60);
    QTest::mouseClick(view.btn_Exit, Qt::LeftButton);
    ASSERT_EQ(graph.Marker_2_On, 1);  // left active

    view.show(&graph);
    EXPECT_TRUE(view.btn_Marker1_Clicked->isChecked());
    EXPECT_FALSE(view.btn_Marker2_Clicked->isChecked());
    EXPECT_EQ(graph.Marker_1_On, 1);
    EXPECT_EQ(graph.Marker_2_On, 2);
    touch(20);  // one touch moves marker 1 only
    EXPECT_NEAR(graph.Marker_1_XValue, 20.0, 0.5);
    EXPECT_NEAR(graph.Marker_2_XValue, 60.0, 0.5);
    QTest::mouseClick(view.btn_Exit, Qt::LeftButton);
}

// The view is the active window and a reading redraws the graph while a
// finger holds a marker button down: the tap still selects the marker, and
// the graph has the keyboard focus again once the button is up.
TEST_F(GraphView, MarkerButtonsAnswerWhenTheGraphRedrawsDuringTheTap)
{
    view.show(&graph);
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    touch(40);
    auto tap = [&](QPushButton* button) {
        QTest::mousePress(button, Qt::LeftButton);
        graph.Paint(QString(), 0, 0, 1);
        QTest::mouseRelease(button, Qt::LeftButton);
    };

    tap(view.btn_Marker2_Clicked);
    EXPECT_TRUE(view.btn_Marker2_Clicked->isChecked());
    EXPECT_EQ(graph.Marker_2_On, 1);
    touch(60);
    EXPECT_NEAR(graph.Marker_2_XValue, 60.0, 0.5);
    EXPECT_NEAR(graph.Marker_1_XValue, 40.0, 0.5);

    tap(view.btn_Marker1_Clicked);
    EXPECT_TRUE(view.btn_Marker1_Clicked->isChecked());
    EXPECT_EQ(graph.Marker_1_On, 1);
    EXPECT_TRUE(graph.hasFocus());
    touch(20);
    EXPECT_NEAR(graph.Marker_1_XValue, 20.0, 0.5);
    EXPECT_NEAR(graph.Marker_2_XValue, 60.0, 0.5);
}

TEST_F(GraphView, FineMovesStepOnePixelAndStopAtTheCurveEnd)
{
    view.show(&graph);
    touch(40);
    const int column = graph.Marker_1_X;
    const double xValue = graph.Marker_1_XValue;
    view.Right_Slow_Clicked();
    EXPECT_EQ(graph.Marker_1_X, column + 1);
    EXPECT_GT(graph.Marker_1_XValue, xValue);
    view.Left_Slow_Clicked();
    view.Left_Slow_Clicked();
    EXPECT_EQ(graph.Marker_1_X, column - 1);
    EXPECT_NEAR(graph.Marker_1_YValue, level(graph.Marker_1_XValue), 1e-9);

    touch(0);  // the first point of the curve
    const int first = graph.Marker_1_X;
    view.Left_Slow_Clicked();
    EXPECT_EQ(graph.Marker_1_X, first);
    EXPECT_DOUBLE_EQ(graph.Marker_1_XValue, 0.0);
}

TEST_F(GraphView, PeakAndValleySearchesFromTheMarker)
{
    struct Case {
        bool upsideDown;
        void (Graph_Form::*button)();
        double x, y;  // the point found from x 40
    } cases[] = {
        {false, &Graph_Form::btn_PeakRight_Clicked, 70, -90},
        {false, &Graph_Form::btn_PeakLeft_Clicked, 30, -80},
        {false, &Graph_Form::btn_ValleyRight_Clicked, 50, -130},
        {true, &Graph_Form::btn_PeakRight_Clicked, 50, -130},  // looks like a peak when drawn upside down
        {true, &Graph_Form::btn_ValleyLeft_Clicked, 30, -80},
    };
    view.show(&graph);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + (c.upsideDown ? " upside down" : ""));
        graph.SetYScale(1, c.upsideDown ? -60 : -140, c.upsideDown ? -140 : -60);
        touch(40);
        (view.*c.button)();
        EXPECT_DOUBLE_EQ(graph.Marker_1_XValue, c.x);
        EXPECT_DOUBLE_EQ(graph.Marker_1_YValue, c.y);
        EXPECT_EQ(graph.Marker_1_X, columnOf(c.x));
        int row = 0;
        graph.ConvertYValueToLocation(1, c.y, &row);
        EXPECT_EQ(graph.Marker_1_Y, row);
    }
}

TEST_F(GraphView, SearchesActOnMarkerTwoAndIgnoreMisses)
{
    view.show(&graph);
    QTest::mouseClick(view.btn_Marker2_Clicked, Qt::LeftButton);
    touch(40);
    view.btn_PeakLeft_Clicked();
    EXPECT_DOUBLE_EQ(graph.Marker_2_XValue, 30.0);

    // Right of 90 the curve stays flat: no peak, nothing moves.
    touch(95);
    const double x = graph.Marker_2_XValue;
    view.btn_PeakRight_Clicked();
    EXPECT_DOUBLE_EQ(graph.Marker_2_XValue, x);
}

TEST_F(GraphView, ReportRenderOnAnotherThreadWhileTheViewMovesAMarker)
{
    // A server thread renders the graph into a report image while the finger
    // drags marker 1, steps it and searches peaks. Every change and every
    // render holds the application lock: the graph counts what comes without
    // it, and the sanitizers see an unguarded change of the markers' texts
    // as a use after free. The thread renders as each of the view's actions
    // starts, unless its last render still runs, so the two meet at the lock
    // on every action and the test lasts its actions and at most a render
    // for each, whatever the scheduler does.
    view.show(&graph);
    graph.unlocked = 0;
    QSemaphore handed, idle(1);
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    QThread* server = QThread::create([&] {
        for (handed.acquire(); !stop; handed.acquire()) {
            if (graph.Paint("/pim/reports/temp/live.png", 1, 0, 1) != 0)
                ++failures;
            idle.release();
        }
    });
    server->start();

    // One round of the view's actions, played three times.
    const int y = graph.height() / 2;
    std::vector<std::function<void()>> actions{
        [&] { QTest::mousePress(&graph, Qt::LeftButton, {}, QPoint(columnOf(10), y)); }};
    for (double x = 10; x <= 90; x += 4)
        actions.push_back([&, x] { QTest::mouseMove(&graph, QPoint(columnOf(x), y)); });
    actions.insert(actions.end(), {
        [&] { QTest::mouseMove(&graph, QPoint(columnOf(40), y)); },
        [&] { QTest::mouseRelease(&graph, Qt::LeftButton, {}, QPoint(columnOf(40), y)); },
        [&] { view.Right_Slow_Clicked(); },
        [&] { view.btn_PeakLeft_Clicked(); },
        [&] { QTest::mouseClick(view.btn_Marker2_Clicked, Qt::LeftButton); },
        [&] { touch(60); },
        [&] { QTest::mouseClick(view.btn_Marker1_Clicked, Qt::LeftButton); },
        [&] { QCoreApplication::processEvents(); },  // paint events of the screen
    });
    for (int round = 0; round < 3; ++round) {
        for (const auto& action : actions) {
            if (idle.tryAcquire())  // a render as the action starts
                handed.release();
            action();
        }
    }
    idle.acquire();  // the last render
    stop = true;
    handed.release();
    server->wait();
    delete server;

    EXPECT_EQ(failures, 0);
    EXPECT_EQ(graph.unlocked, 0);
    // The last search left marker 1 on the peak at 30, marker 2 parked at 60.
    EXPECT_NEAR(graph.Marker_1_XValue, 30.0, 0.5);
    EXPECT_EQ(graph.Marker_1_On, 1);
    EXPECT_EQ(graph.Marker_2_On, 2);
    EXPECT_NEAR(graph.Marker_2_XValue, 60.0, 0.5);
    const QImage image(QString::fromStdString(root.host("/pim/reports/temp/live.png")));
    EXPECT_EQ(image.size(), graph.size());
}
