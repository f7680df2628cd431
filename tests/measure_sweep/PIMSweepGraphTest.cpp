// The PIM sweep graph painted into images: the peak trace chosen over four
// traces (ties to the lower-numbered, none when empty), the "Max: " text in
// the peak's colour, the strip rows from trace 1's limits, the axis pictures
// by units and scheme, and Clear.
#include "TestRoot.h"

#include "measure/sweep/PIMSweepGraph.h"
#include "toolkit/Artwork.h"
#include "toolkit/DGraphColorScheme.h"
#include "toolkit/DRangeTrace.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SweepGraph : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ART_WriteIconFiles(root.host("/pim/img")), 0);
        g.resize(625, 500);
        g.SetXScale(698.0, 798.0);
        g.SetYScale(1, -140.0, -60.0);
        g.YDivisions = 8;
    }
    QImage render(int scheme)
    {
        QImage img;
        EXPECT_EQ(g.RenderImage(&img, scheme, 0), 0);
        return img;
    }
    // Colours in the row of the "Max: " text (baseline 8 above the bottom).
    QSet<QRgb> textRowColours(const QImage& img)
    {
        QSet<QRgb> seen;
        for (int y = img.height() - 22; y < img.height() - 8; ++y)
            for (int x = img.width() / 2; x < img.width() - 10; ++x)
                seen.insert(img.pixel(x, y));
        return seen;
    }
    static void add(D3RangeTrace* t, double x, double y) { t->append(new DPoint(x, y)); }

    TestRoot root;
    PIMSweepGraph g{nullptr, "PIMSweepGraph"};
};

bool pictureAt(const QImage& img, const char* file)
{
    const QImage pic(QString::fromStdString(std::string(getenv("KIVARO_ROOT")) + file));
    if (pic.isNull())
        return false;
    const int y0 = (img.height() - pic.height()) / 2;
    for (int y = 0; y < pic.height(); y += 3)
        for (int x = 0; x < pic.width(); ++x)
            if (img.pixel(8 + x, y0 + y) != pic.pixel(x, y))
                return false;
    return true;
}

}  // namespace

TEST_F(SweepGraph, ConstructedAsTheScreenExpects)
{
    PIMSweepGraph fresh(nullptr, "PIMSweepGraph");
    EXPECT_EQ(fresh.PeakTrace, fresh.Trace1);
    EXPECT_DOUBLE_EQ(fresh.Y1Min, -130.0);
    EXPECT_DOUBLE_EQ(fresh.Y1Max, -70.0);
    EXPECT_EQ(fresh.YDivisions, 6);
    EXPECT_EQ(fresh.XDivisions, 10);
    EXPECT_EQ(fresh.XTitle, "Frequency (MHz)");
    for (int n = 1; n <= 4; ++n) {
        D3RangeTrace* t = fresh.TraceOf(n);
        ASSERT_NE(t, nullptr);
        EXPECT_DOUBLE_EQ(t->Limit1, -77.0);
        EXPECT_DOUBLE_EQ(t->Limit2, -97.0);
        EXPECT_EQ(t->SpecialPointMode, 5);
        EXPECT_EQ(t->Axis, 1);
    }
    EXPECT_EQ(fresh.TraceOf(0), nullptr);
    EXPECT_EQ(fresh.TraceOf(5), nullptr);
}

TEST_F(SweepGraph, PeakChoiceTiesAndEmpty)
{
    // All empty: no peak trace, no marker, no text; MaxY stays.
    g.MaxY = 12.5;
    QImage img = render(1);
    EXPECT_EQ(g.PeakTrace, nullptr);
    EXPECT_DOUBLE_EQ(g.MaxY, 12.5);
    const DGraphColorScheme s(1);
    for (QRgb c : textRowColours(img))
        EXPECT_TRUE(c != s.PassColor.rgb() && c != s.MarginalColor.rgb() && c != s.FailColor.rgb());

    add(g.Trace2, 780.0, -101.0);
    add(g.Trace2, 790.0, -99.0);
    add(g.Trace1, 700.0, -99.0);  // equal to trace 2's highest: trace 1 keeps it
    add(g.Trace1, 709.0, -120.0);
    add(g.Trace1, 715.0, -99.0);  // a later equal point does not move it
    render(1);
    EXPECT_EQ(g.PeakTrace, g.Trace1);
    EXPECT_DOUBLE_EQ(g.MaxY, -99.0);
    EXPECT_DOUBLE_EQ(g.MaxX, 700.0);
    EXPECT_EQ(g.Trace1->ShowSpecialPoints, 1);
    EXPECT_EQ(g.Trace2->ShowSpecialPoints, 0);

    add(g.Trace4, 795.0, -98.4);
    img = render(1);
    EXPECT_EQ(g.PeakTrace, g.Trace4);
    EXPECT_DOUBLE_EQ(g.MaxX, 795.0);
    EXPECT_EQ(g.Trace1->ShowSpecialPoints, 0);
    EXPECT_EQ(g.Trace4->ShowSpecialPoints, 1);
    // "Max: " in the pass colour of the peak's own trace.
    EXPECT_TRUE(textRowColours(img).contains(s.PassColor.rgb()));

    // A fail peak writes it in the fail colour.
    add(g.Trace3, 760.0, -70.0);
    img = render(1);
    EXPECT_EQ(g.PeakTrace, g.Trace3);
    EXPECT_TRUE(textRowColours(img).contains(s.FailColor.rgb()));
    EXPECT_FALSE(textRowColours(img).contains(s.PassColor.rgb()));
}

TEST_F(SweepGraph, StripRowsFollowTraceOnesLimits)
{
    g.Trace1->Limit1 = -77.0;
    g.Trace1->Limit2 = -97.0;
    g.Trace2->Limit1 = -130.0;  // other traces' limits do not move the strip
    const QImage img = render(1);
    const DGraphColorScheme s(1);
    const QRect grid = g.GraphAria;
    const int gridH = grid.bottom() - grid.top();
    const int rowFail = int(grid.bottom() - (-77.0 + 140.0) * (gridH + 1) / 80.0);
    const int rowPass = int(grid.bottom() - (-97.0 + 140.0) * (gridH + 1) / 80.0);
    const int x = 32;
    EXPECT_EQ(QColor(img.pixel(x, grid.top() - 10)), s.FailColor);
    EXPECT_EQ(QColor(img.pixel(x, rowFail)), s.FailColor);
    EXPECT_EQ(QColor(img.pixel(x, rowFail + 1)), s.MarginalColor);
    EXPECT_EQ(QColor(img.pixel(x, rowPass)), s.MarginalColor);
    EXPECT_EQ(QColor(img.pixel(x, rowPass + 1)), s.PassColor);
    EXPECT_EQ(QColor(img.pixel(x, grid.bottom() + 10)), s.PassColor);

    // A fail limit above the scale: no fail band, marginal from above the grid.
    g.Trace1->Limit1 = -50.0;
    const QImage high = render(1);
    EXPECT_EQ(QColor(high.pixel(x, grid.top() - 10)), s.MarginalColor);
}

TEST_F(SweepGraph, AxisPictureByUnitsAndScheme)
{
    const struct {
        int units, scheme;
        const char* file;
    } cases[] = {
        {0, 1, "/pim/img/PIM_dBc_NL_1.bmp"},
        {0, 2, "/pim/img/PIM_dBc_NL_2.bmp"},
        {1, 1, "/pim/img/PIM_dBm_NL_1.bmp"},
        {1, 2, "/pim/img/PIM_dBm_NL_2.bmp"},
    };
    for (const auto& c : cases) {
        g.DisplayUnits = c.units;
        EXPECT_TRUE(pictureAt(render(c.scheme), c.file)) << c.file;
    }
    g.DisplayUnits = 2;  // no picture for other units
    EXPECT_FALSE(pictureAt(render(1), "/pim/img/PIM_dBm_NL_1.bmp"));
    QFile::remove(QString::fromStdString(root.host("/pim/img/PIM_dBm_NL_1.bmp")));
    g.DisplayUnits = 1;
    EXPECT_FALSE(render(1).isNull());
}

TEST_F(SweepGraph, TapsBesideThePlotAndClear)
{
    QSignalSpy x(&g, &PIMSweepGraph::ConfigXAxis);
    QSignalSpy y(&g, &PIMSweepGraph::ConfigPIMAxis);
    g.ConfigXScale();
    g.ConfigY1Scale();
    g.ConfigY2Scale();
    EXPECT_EQ(x.count(), 1);
    EXPECT_EQ(y.count(), 1);

    add(g.Trace1, 700.0, -100.0);
    add(g.Trace3, 705.0, -100.0);
    g.Clear();
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(g.TraceOf(n)->isEmpty());
}
