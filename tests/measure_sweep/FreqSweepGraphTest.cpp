// The interference sweep graph: the peak between the two bands, the "Max:"
// text, the axis picture by units and colour scheme, the limit strip, and a
// PNG render of a parentless graph from another thread under the lock.
#include "TestRoot.h"

#include "core/Global.h"
#include "measure/sweep/FreqSweepGraph.h"
#include "toolkit/DRangeTrace.h"

#include <QImage>
#include <QMutexLocker>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Axis pictures of one solid colour each, so a render shows which was drawn.
const struct {
    const char* file;
    QRgb colour;
} kPictures[] = {
    {"/pim/img/InterferencedBc_1.bmp", qRgb(255, 0, 255)},
    {"/pim/img/InterferencedBc_2.bmp", qRgb(0, 255, 255)},
    {"/pim/img/InterferencedBm_1.bmp", qRgb(255, 128, 0)},
    {"/pim/img/InterferencedBm_2.bmp", qRgb(128, 0, 255)},
};

class FreqSweepGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QImage::save creates no missing folders, so each path is first written empty through
        // root and then overwritten with the bitmap.
        for (const auto& p : kPictures) {
            root.write(p.file, "");
            // At 20 by 200 the picture covers a probe at x 10 when its left edge is at 8, but ends
            // before the limit strip probed at x 35.
            QImage img(20, 200, QImage::Format_RGB32);
            img.fill(p.colour);
            ASSERT_TRUE(img.save(QString::fromStdString(root.host(p.file)), "BMP"));
        }
        // The fixed pixel positions probed by the tests depend on this size; the vertical centre,
        // for instance, is row 250.
        graph.resize(625, 500);
        graph.SetXScale(690.0, 800.0);
        graph.SetYScale(1, -150.0, -60.0);
        graph.YDivisions = 9;
    }
    // A fatal assertion needs a void function, so a failed render is only recorded here and the
    // image is still returned, possibly null.
    QImage render(int scheme)
    {
        QImage image;
        EXPECT_EQ(graph.RenderImage(&image, scheme, 0), 0);
        return image;
    }
    void add(D3RangeTrace* t, double x, double y) { t->append(new DPoint(x, y)); }

    // Members are built in this order and destroyed in reverse, so root exists before graph and
    // outlives it.
    TestRoot root;
    FreqSweepGraph graph{nullptr, "Graph1"};
};

}  // namespace

TEST_F(FreqSweepGraphTest, PeakGoesToBand2OnlyWhenStrictlyHigher)
{
    // Band 1 peaks at -90.0 in each case, so band 2 is tried below it, level with it and 0.1
    // above; the tie stays with band 1.
    struct Case {
        double band2Peak;
        bool band2Wins;
    } cases[] = {{-95.0, false}, {-90.0, false}, {-89.9, true}};
    // One graph serves all the cases, so both traces are emptied first. The last case's points
    // stay for the checks after the loop.
    for (const Case& c : cases) {
        graph.Band1Trace->clear();
        graph.Band2Trace->clear();
        add(graph.Band1Trace, 700.0, -120.0);
        add(graph.Band1Trace, 701.0, -90.0);
        add(graph.Band1Trace, 702.0, -90.0);  // a tie inside a band: the first counts
        add(graph.Band2Trace, 780.0, c.band2Peak);
        add(graph.Band2Trace, 781.0, -130.0);
        // Rendered for its effect on the graph: the peak trace, the markers and MaxX/MaxY are read
        // afterwards, and the image is dropped.
        render(1);
        EXPECT_EQ(graph.PeakTrace, c.band2Wins ? static_cast<DTrace*>(graph.Band2Trace) : graph.Band1Trace)
            << c.band2Peak;
        EXPECT_EQ(graph.Band1Trace->ShowSpecialPoints, c.band2Wins ? 0 : 1);
        EXPECT_EQ(graph.Band2Trace->ShowSpecialPoints, c.band2Wins ? 1 : 0);
        EXPECT_DOUBLE_EQ(graph.MaxY, c.band2Wins ? c.band2Peak : -90.0);
        EXPECT_DOUBLE_EQ(graph.MaxX, c.band2Wins ? 780.0 : 701.0);
    }
    graph.DisplayUnits = 1;
    EXPECT_EQ(graph.MaxText(), "Max: -89.9dBm @ 780.0 MHz");

    // Readings in band 2 alone (a start above band 1) still name their peak.
    graph.Band1Trace->clear();
    render(1);
    EXPECT_EQ(graph.PeakTrace, graph.Band2Trace);
    EXPECT_EQ(graph.MaxText(), "Max: -89.9dBm @ 780.0 MHz");
}

TEST_F(FreqSweepGraphTest, MaxTextOnAnEmptyGraphKeepsTheLastFrequency)
{
    graph.DisplayUnits = 1;
    render(1);
    EXPECT_EQ(graph.MaxText(), "Max: 0.0dBm @ 0.0 MHz");
    add(graph.Band1Trace, 720.5, -95.3);
    add(graph.Band1Trace, 721.0, -99.0);
    render(1);
    EXPECT_EQ(graph.MaxText(), "Max: -95.3dBm @ 720.5 MHz");
    // Clearing drops the level to 0.0 at the next render, while the frequency stays at 720.5 from
    // the earlier peak.
    graph.Clear();
    EXPECT_TRUE(graph.Band1Trace->isEmpty());
    graph.DisplayUnits = 0;
    render(1);
    EXPECT_EQ(graph.MaxText(), "Max: 0.0dBc @ 720.5 MHz");
    // No render comes before the next check, so the text has to follow the units at the moment of
    // the call; a value with no known unit gives no suffix.
    graph.DisplayUnits = 5;
    EXPECT_EQ(graph.MaxText(), "Max: 0.0 @ 720.5 MHz");
}

TEST_F(FreqSweepGraphTest, AxisPictureByUnitsAndScheme)
{
    // Left edge at x 8, centred vertically.
    for (int units : {0, 1}) {
        graph.DisplayUnits = units;
        for (int scheme : {1, 2}) {
            const QImage img = render(scheme);
            // The index follows the order of kPictures: units 1 with scheme 2 gives 2 + 2 - 1 = 3,
            // the last entry.
            EXPECT_EQ(img.pixel(10, 250), kPictures[(units ? 2 : 0) + scheme - 1].colour) << units << scheme;
            // Centred in 500 rows, a picture 200 high fills rows 150 to 349, so 151 is just inside
            // it and 149 just outside.
            EXPECT_EQ(img.pixel(10, 151), kPictures[(units ? 2 : 0) + scheme - 1].colour) << units << scheme;
            EXPECT_NE(img.pixel(10, 149), kPictures[(units ? 2 : 0) + scheme - 1].colour) << units << scheme;
        }
    }
    graph.DisplayUnits = 2;
    const QImage none = render(1);
    for (const auto& p : kPictures)
        EXPECT_NE(none.pixel(10, 250), p.colour);
}

TEST_F(FreqSweepGraphTest, LimitStripFollowsTheLimitsUnclipped)
{
    graph.DisplayUnits = 2;  // no picture over the strip
    graph.Band1Trace->Limit2 = -97.0;
    graph.Band1Trace->Limit1 = -77.0;
    QImage img = render(1);
    const QColor fail = graph.Band1Trace->FailColor, marg = graph.Band1Trace->MarginalColor,
                 pass = graph.Band1Trace->PassColor;
    const int top = graph.GraphAria.top(), bottom = graph.GraphAria.bottom();
    EXPECT_EQ(img.pixelColor(35, top - 10), fail);
    EXPECT_EQ(img.pixelColor(35, bottom + 10), pass);
    // The middle of the -150 to -60 scale is -105, below the -97 limit, hence the pass colour.
    EXPECT_EQ(img.pixelColor(35, (top + bottom) / 2), pass);
    // A fail limit above the scale: no fail band, the marginal one starts above the grid.
    graph.Band1Trace->Limit1 = -50.0;
    // The top of the scale, -60, now lies between -97 and -50, so the marginal colour shows on
    // both sides of the grid's top edge.
    img = render(1);
    EXPECT_EQ(img.pixelColor(35, top - 10), marg);
    EXPECT_EQ(img.pixelColor(35, top + 10), marg);
}

TEST_F(FreqSweepGraphTest, TapsBesideThePlotAskForTheDialogs)
{
    QSignalSpy x(&graph, &FreqSweepGraph::ConfigXAxis);
    QSignalSpy y(&graph, &FreqSweepGraph::ConfigPIMAxis);
    // The spies must be connected before these calls. Together the three calls emit one signal of
    // each kind, so the two Y calls do not each ask for the PIM axis dialog.
    graph.ConfigXScale();
    graph.ConfigY1Scale();
    graph.ConfigY2Scale();
    EXPECT_EQ(x.count(), 1);
    EXPECT_EQ(y.count(), 1);
}

TEST_F(FreqSweepGraphTest, PngFromAnotherThreadUsesTheReportLook)
{
    graph.DisplayUnits = 0;
    add(graph.Band1Trace, 700.0, -120.0);
    add(graph.Band1Trace, 710.0, -100.0);
    add(graph.Band2Trace, 780.0, -110.0);
    // Starts at a value other than 0, so the check after the join passes only if Paint has
    // returned success.
    int rc = -2;
    std::thread painter([&] {
        // Held until the lambda returns. The test's own thread must not hold this lock while it
        // waits in join, or neither thread could go on.
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        graph.Clear();  // off its thread: emptied, not painted
        // Only band 1 is filled again after the clear, which is why band 2 counts 0 points below
        // and the peak is -100.0 at 710.0.
        add(graph.Band1Trace, 700.0, -120.0);
        add(graph.Band1Trace, 710.0, -100.0);
        rc = graph.Paint("/pim/reports/temp/remote.png", 1, 0, 1);
    });
    painter.join();
    ASSERT_EQ(rc, 0);
    const QImage png(QString::fromStdString(root.host("/pim/reports/temp/remote.png")));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(625, 500));
    EXPECT_EQ(png.pixel(10, 250), kPictures[1].colour);  // dBc, report picture
    EXPECT_EQ(graph.Band2Trace->count(), 0);
    EXPECT_EQ(graph.MaxText(), "Max: -100.0dBc @ 710.0 MHz");
}
