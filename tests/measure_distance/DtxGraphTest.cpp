// The DTX graph's drawing: PIM bands, scale pictures and the return-loss
// strip per layout and colour scheme, the readout line, the antenna mark,
// distance units and the axis taps.
#include "TestRoot.h"

#include "measure/distance/DTX_Graph.h"
#include "toolkit/Artwork.h"
#include "toolkit/DGraphColorScheme.h"
#include "toolkit/DRangeTrace.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Graph 625 x 500: plot (65, 50)-(560, 445), grid (68, 50)-(558, 442); on
// -140 .. -60 dBm the fail limit -77 lies on row 132 and the pass limit -97
// on row 230.
constexpr int kW = 625, kH = 500;

QImage render(DTX_Graph& g, int scheme, TestRoot& root)
{
    if (scheme == 1) {
        EXPECT_EQ(g.Paint(QString()), 0);
        return g.GraphPixmap.copy();
    }
    EXPECT_EQ(g.Paint("/pim/reports/temp/dtx.png"), 0);
    return QImage(QString::fromStdString(root.host("/pim/reports/temp/dtx.png"))).convertToFormat(QImage::Format_RGB32);
}

// Pixels of colour c inside r.
int count(const QImage& img, const QRect& r, const QColor& c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

// Pixels that differ from the background inside r.
int drawn(const QImage& img, const QRect& r, const QColor& background)
{
    return r.width() * r.height() - count(img, r, background);
}

class DtxGraph : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ART_WriteIconFiles(root.host("/pim/img")), 0);
        g.resize(kW, kH);
    }
    TestRoot root;
    DTX_Graph g;
};

}  // namespace

TEST_F(DtxGraph, BandsPicturesAndStripPerLayout)
{
    struct Case {
        bool pim, rloss;
        int scheme;
    };
    const QRect leftPicture(8, 150, 20, 200), rightPicture(kW - 24, 150, 20, 200);
    for (const Case& c : {Case{true, false, 1}, Case{true, false, 2}, Case{false, true, 1}, Case{false, true, 2},
                          Case{true, true, 1}, Case{true, true, 2}, Case{false, false, 1},
                          Case{false, false, 2}}) {
        SCOPED_TRACE(testing::Message() << c.pim << c.rloss << " scheme " << c.scheme);
        const DGraphColorScheme s(c.scheme);
        g.ShowPIM = c.pim;
        g.ShowRLoss = c.rloss;
        g.PIMUnits = 1;
        g.SetYScale(1, -140.0, -60.0);
        const QImage img = render(g, c.scheme, root);
        ASSERT_EQ(img.size(), QSize(kW, kH));
        if (c.pim) {
            EXPECT_EQ(img.pixelColor(40, 100), s.FailColor);
            EXPECT_EQ(img.pixelColor(40, 132), s.FailColor);
            EXPECT_EQ(img.pixelColor(40, 133), s.MarginalColor);
            EXPECT_EQ(img.pixelColor(40, 230), s.MarginalColor);
            EXPECT_EQ(img.pixelColor(40, 231), s.PassColor);
            EXPECT_EQ(img.pixelColor(40, 450), s.PassColor);
            // The dashed limit lines run across the grid.
            EXPECT_GT(count(img, QRect(100, 132, 400, 1), s.FailColor), 100);
            EXPECT_GT(count(img, QRect(100, 230, 400, 1), s.MarginalColor), 100);
            if (c.scheme == 2) {  // twice as thick in report images
                EXPECT_GT(count(img, QRect(100, 131, 400, 1), s.FailColor), 100);
            }
        }
        if (c.pim || (c.rloss && !c.pim))
            EXPECT_GT(drawn(img, leftPicture, s.BackgroundColor), 50);
        else
            EXPECT_EQ(drawn(img, QRect(8, 100, 20, 300), s.BackgroundColor), 0);
        if (c.rloss && !c.pim) {
            EXPECT_EQ(g.Y1Min, 40.0);
            EXPECT_EQ(g.Y1Max, 0.0);
            EXPECT_EQ(img.pixelColor(40, 300), s.AuxColor);
        }
        if (c.rloss && c.pim) {
            EXPECT_GT(drawn(img, rightPicture, s.BackgroundColor), 50);
            if (c.scheme == 1) {
                EXPECT_EQ(img.pixelColor(575, 100), s.AuxColor);
            }
        } else {
            EXPECT_EQ(drawn(img, QRect(kW - 24, 100, 20, 300), s.BackgroundColor), 0);
        }
    }
}

TEST_F(DtxGraph, PictureChoiceAndMissingPicture)
{
    g.ShowRLoss = false;
    // dBc draws the dBc picture: make the two pictures tell apart by size.
    QImage wide(30, 60, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(QString::fromStdString(root.host("/pim/img/PIMdBc_1.bmp")), "BMP"));
    g.PIMUnits = 0;
    QImage img = render(g, 1, root);
    EXPECT_EQ(img.pixelColor(36, kH / 2), QColor(Qt::red));
    g.PIMUnits = 1;
    img = render(g, 1, root);
    EXPECT_NE(img.pixelColor(36, kH / 2), QColor(Qt::red));

    // Units with no picture, and a missing file, draw nothing there.
    const DGraphColorScheme s(1);
    g.PIMUnits = 5;
    img = render(g, 1, root);
    EXPECT_EQ(drawn(img, QRect(8, 100, 20, 300), s.BackgroundColor), 0);
    g.PIMUnits = 1;
    ASSERT_TRUE(QFile::remove(QString::fromStdString(root.host("/pim/img/PIMdBm_1.bmp"))));
    img = render(g, 1, root);
    EXPECT_EQ(drawn(img, QRect(8, 100, 20, 300), s.BackgroundColor), 0);
}

TEST_F(DtxGraph, ReadoutLine)
{
    const DGraphColorScheme s(1);
    const QColor grey(155, 155, 155);
    const QRect left(5, kH - 25, 300, 22), right(kW - 305, kH - 25, 300, 22);

    // Empty traces: both dashes readouts in grey.
    QImage img = render(g, 1, root);
    EXPECT_GT(count(img, left, grey), 10);
    EXPECT_GT(count(img, right, grey), 10);

    // A PIM peak above the fail limit reads in the fail colour.
    g.PIMTrace->append(new DPoint(10, -100));
    g.PIMTrace->append(new DPoint(20, -70));
    g.RLossTrace->append(new DPoint(5, 25));
    g.RLossTrace->append(new DPoint(30, 12));
    img = render(g, 1, root);
    EXPECT_GT(count(img, left, s.FailColor), 10);
    EXPECT_LT(count(img, left, grey), 5);  // no dashes readout (the X title may touch a pixel)
    EXPECT_GT(count(img, right, grey), 10);

    // Return loss alone: no PIM readout.
    g.ShowPIM = false;
    img = render(g, 1, root);
    EXPECT_EQ(count(img, left, s.FailColor), 0);
    EXPECT_EQ(g.PIMTrace->XUnits, " m");
    ASSERT_EQ(g.SetDistanceUnits(0), 0);
    render(g, 1, root);
    EXPECT_EQ(g.PIMTrace->XUnits, " feet");
    EXPECT_EQ(g.XTitle, "Distance (feet)");

    // Clear empties both traces.
    g.Clear();
    EXPECT_EQ(g.PIMTrace->count(), 0);
    EXPECT_EQ(g.RLossTrace->count(), 0);
}

// The return-loss readout stands out from what is behind it by 3:1 or more
// (the web's accessibility measure): on the screen's black and on the report
// picture's white, with a value and with dashes.
TEST_F(DtxGraph, ReturnLossReadoutStandsOutOnScreenAndInTheReport)
{
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const QRect right(kW - 305, kH - 25, 300, 22);
    for (const bool points : {false, true}) {
        if (points) {
            g.RLossTrace->append(new DPoint(5, 25));
            g.RLossTrace->append(new DPoint(30, 12));
        }
        for (const int scheme : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "scheme " << scheme << (points ? ", a value" : ", dashes"));
            const QColor background = DGraphColorScheme(scheme).BackgroundColor;
            const QImage img = render(g, scheme, root);
            // The text's colour: the one drawn most often there.
            std::map<QRgb, int> seen;
            for (int y = right.top(); y <= right.bottom(); ++y)
                for (int x = right.left(); x <= right.right(); ++x)
                    if (img.pixelColor(x, y) != background)
                        ++seen[img.pixel(x, y)];
            ASSERT_FALSE(seen.empty());
            const auto text = std::max_element(seen.begin(), seen.end(),
                                               [](const auto& a, const auto& b) { return a.second < b.second; });
            ASSERT_GT(text->second, 10);
            const double a = luminance(QColor(text->first)), b = luminance(background);
            EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 3.0) << QColor(text->first).name().toStdString();
        }
    }
}

TEST_F(DtxGraph, DistanceUnitsAndAntenna)
{
    EXPECT_EQ(g.SetDistanceUnits(1), 0);
    EXPECT_EQ(g.XTitle, "Distance (meters)");
    EXPECT_EQ(g.SetDistanceUnits(2), -1);
    EXPECT_EQ(g.XTitle, "Error");
    EXPECT_EQ(g.DistanceInMeters, 1);

    g.SetXScale(0.0, 100.0);
    const DGraphColorScheme s(1);
    struct Case {
        double at;
        int rc;
    };
    for (const Case& c : {Case{-1.0, -1}, Case{150.0, -2}, Case{50.0, 0}}) {
        SCOPED_TRACE(c.at);
        g.AntennaPosition = c.at;
        g.ShowAntenna = true;
        const QImage img = render(g, 1, root);
        QImage canvas(kW, kH, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        QPainter p(&canvas);
        EXPECT_EQ(g.DrawAntenna(&p), c.rc);
        p.end();
        // The arrow above the plot at the antenna's column (313 for 50 m).
        EXPECT_EQ(count(img, QRect(300, 38, 27, 12), s.ForegroundColor) > 0, c.rc == 0);
        EXPECT_EQ(count(canvas, QRect(0, 0, kW, kH), QColor(Qt::black)) < kW * kH, c.rc == 0);
    }
}

TEST_F(DtxGraph, AxisTaps)
{
    QSignalSpy x(&g, &DTX_Graph::ConfigXAxis);
    QSignalSpy pim(&g, &DTX_Graph::ConfigPIMAxis);
    QSignalSpy rloss(&g, &DTX_Graph::ConfigRLossAxis);
    render(g, 1, root);
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(300, 470));  // below the plot
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(30, 200));   // left of it
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(600, 200));  // right of it
    EXPECT_EQ(x.count(), 1);
    EXPECT_EQ(pim.count(), 1);
    EXPECT_EQ(rloss.count(), 0);
}
