/*
 * Checks the distance graph as a report uses it: the show flags decide which traces are painted
 * into the picture file, and a report element reads its maxima from the graph's traces and has the
 * picture made. Both tests write under a temporary root and read the image back to prove it loads.
 */
#include "TestRoot.h"
#include "measure/distance/DTX_Graph.h"
#include "reports/TestElements_rpt.h"
#include "toolkit/DRangeTrace.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

TEST(DtxGraphReport, PaintChoosesTracesByShowFlags)
{
    TestRoot root;
    DTX_Graph g;
    g.resize(400, 300);
    struct Case {
        bool pim, rloss;
        int layout;
        int traces;
    };
    for (const Case& c : {Case{true, false, 1, 1}, Case{false, true, 2, 1}, Case{true, true, 3, 2},
                          Case{false, false, 0, 0}}) {
        g.ShowPIM = c.pim;
        g.ShowRLoss = c.rloss;
        EXPECT_EQ(g.Paint("/pim/reports/temp/g.png"), 0);
        EXPECT_EQ(g.TraceLayout, c.layout);
        // An assertion that stops the test, since the indexing below needs this many traces.
        ASSERT_EQ(g.Traces.size(), c.traces);
        if (c.layout == 3) {
            EXPECT_EQ(g.Traces[0], g.PIMTrace);
            EXPECT_EQ(g.Traces[1], g.RLossTrace);
            EXPECT_EQ(g.RLossTrace->Axis, 2);
        }
        if (c.layout == 2) {
            EXPECT_EQ(g.Traces[0], g.RLossTrace);
            // Return loss alone takes the first Y axis, which runs inverted, from 40 up to 0.
            EXPECT_EQ(g.Y1Min, 40.0);
            EXPECT_EQ(g.Y1Max, 0.0);
        }
        EXPECT_FALSE(QImage(QString::fromStdString(root.host("/pim/reports/temp/g.png"))).isNull());
    }
}

TEST(DtxGraphReport, ElementTakesMaximaFromBothTraces)
{
    TestRoot root;
    std::filesystem::create_directories(root.host("/pim/reports/current"));
    DTX_Graph g;
    g.resize(400, 300);
    g.PIMTrace->append(new DPoint(3, -110));
    g.PIMTrace->append(new DPoint(6, -95));
    g.RLossTrace->append(new DPoint(2, 14));
    g.RLossTrace->append(new DPoint(8, 22));
    DTX_rpt e;
    e.Graph = &g;
    e.DTP_Active = 1;
    e.DTF_Active = 1;
    e.LoadInfoFromGraph();
    EXPECT_EQ(e.MaxIM, -95);
    EXPECT_EQ(e.MaxIMLocation, 6);
    EXPECT_EQ(e.MaxRLoss, 22);
    EXPECT_EQ(e.MaxRLossLocation, 8);
    // The test never calls Paint itself: loading the element painted the graph with both traces.
    EXPECT_EQ(g.TraceLayout, 3);
    EXPECT_FALSE(QImage(QString::fromStdString(root.host("/pim/reports/current/" + e.GraphFileName.toStdString())))
                     .isNull());
    // The embedded file list is static and outlives the element, so it is emptied for later tests.
    ReportElement_rpt::ClearEmbeddedFileList();
}
