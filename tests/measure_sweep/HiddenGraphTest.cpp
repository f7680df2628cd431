// The sweep and PIM-against-time graphs on a screen not shown: a paint lays
// out what a render sets (conversions, markers, readouts, the peak) without
// drawing, and the first show draws what a render draws.
#include "GraphLayout.h"
#include "TestRoot.h"

#include "measure/pim/PIMvsTimeGraph.h"
#include "measure/sweep/FreqSweepGraph.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "measure/sweep/RxRSSIvsTimeGraph.h"
#include "toolkit/Artwork.h"
#include "toolkit/DRangeTrace.h"

#include <cmath>

namespace {

// n points from x0 to x1 on a wave around y.
void wave(DTrace* t, double x0, double x1, double y, int n)
{
    for (int i = 0; i < n; ++i)
        t->append(new DPoint(x0 + (x1 - x0) * i / (n - 1), y + 9 * std::sin(i * 0.7)));
}

QString peak(const DTrace* peak, const QList<DTrace*>& traces, double x, double y)
{
    return QString("peak %1 at %2 %3").arg(traces.indexOf(const_cast<DTrace*>(peak))).arg(x).arg(y);
}

}  // namespace

TEST(HiddenSweepGraphs, LaysOutAsARenderAndDrawsWhenShown)
{
    TestRoot root;
    ASSERT_EQ(ART_WriteIconFiles(root.host("/pim/img")), 0);
    const graphlayout::Case cases[] = {
        {"interference sweep", graphlayout::make<FreqSweepGraph>(),
         [](DGraph& d, int step) {
             auto& g = static_cast<FreqSweepGraph&>(d);
             g.SetXScale(690, 800);
             if (step == 0)
                 wave(g.Band1Trace, 700, 740, -110, 40);
             else
                 wave(g.Band2Trace, 750, 790, -90, 40);  // the higher band takes the peak
         },
         [](DGraph& d) {
             auto& g = static_cast<FreqSweepGraph&>(d);
             return peak(g.PeakTrace, g.Traces, g.MaxX, g.MaxY) + " " + g.MaxText();
         }},
        {"PIM sweep", graphlayout::make<PIMSweepGraph>(),
         [](DGraph& d, int step) {
             auto& g = static_cast<PIMSweepGraph&>(d);
             g.SetXScale(698, 798);
             if (step == 0) {
                 wave(g.Trace1, 700, 790, -120, 60);
                 wave(g.Trace2, 700, 790, -115, 60);
             } else {
                 g.SetPIMUnits(0, -97, -77, 43, -180, -100);
                 wave(g.Trace3, 700, 790, -100, 60);
             }
         },
         [](DGraph& d) {
             auto& g = static_cast<PIMSweepGraph&>(d);
             return peak(g.PeakTrace, g.Traces, g.MaxX, g.MaxY);
         }},
        {"receive level against time", graphlayout::make<RxRSSIvsTimeGraph>(),
         [](DGraph& d, int step) {
             auto& g = static_cast<RxRSSIvsTimeGraph&>(d);
             g.SetXScale(0, 60);
             g.RssiTrace->clear();
             // The second is denser than the grid's columns.
             wave(g.RssiTrace, 0, 55, -30, step == 0 ? 50 : 3000);
         },
         nullptr},
        {"PIM against time", graphlayout::make<PIMvsTimeGraph>(),
         [](DGraph& d, int step) {
             auto& g = static_cast<PIMvsTimeGraph&>(d);
             g.SetXScale(0, 30);
             if (step == 1)
                 g.SetPIMUnits(0, -97, -77, 43);
             wave(g.PIMTrace, 10 * step, 10 * step + 9, -100, 10);
             wave(g.RLossTrace, 10 * step, 10 * step + 9, 18, 10);
         },
         nullptr},
    };
    for (const auto& c : cases)
        graphlayout::expectHiddenLayoutAsRendered(c);
}
