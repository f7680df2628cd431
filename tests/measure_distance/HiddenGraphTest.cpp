// The distance and cable loss graphs on a screen not shown: a paint lays out
// what a render sets (conversions, markers, readouts, the antenna and units)
// without drawing, and the first show draws what a render draws.
#include "GraphLayout.h"
#include "TestRoot.h"

#include "measure/distance/CableLossGraph.h"
#include "measure/distance/DTX_Graph.h"
#include "measure/distance/PIMvsDistanceGraph.h"
#include "measure/distance/RLossVsDistanceGraph.h"
#include "toolkit/Artwork.h"
#include "toolkit/DRangeTrace.h"

#include <cmath>

namespace {

// n points from x0 to x1 on a wave around y.
void wave(DTrace* t, double x0, double x1, double y, int n)
{
    t->clear();
    for (int i = 0; i < n; ++i)
        t->append(new DPoint(x0 + (x1 - x0) * i / (n - 1), y + 5 * std::sin(i * 0.7)));
}

// Both DTX kinds: PIM and return loss, the antenna in range, then return
// loss alone in metres.
void feedDtx(DGraph& d, int step)
{
    auto& g = static_cast<DTX_Graph&>(d);
    g.SetXScale(0, 200);
    wave(g.PIMTrace, 0, 190, -110 + 10 * step, 80);
    wave(g.RLossTrace, 0, 190, 20, 80);
    g.ShowAntenna = true;
    g.AntennaPosition = 40 + 60 * step;
    g.ShowPIM = step == 0;
    g.SetDistanceUnits(step);
}

}  // namespace

TEST(HiddenDistanceGraphs, LaysOutAsARenderAndDrawsWhenShown)
{
    TestRoot root;
    ASSERT_EQ(ART_WriteIconFiles(root.host("/pim/img")), 0);
    const graphlayout::Case cases[] = {
        {"distance to fault", graphlayout::make<DTX_Graph>(), feedDtx, nullptr},
        {"cable loss against distance", graphlayout::make<CLoss_Graph>(), feedDtx, nullptr},
        {"cable loss against frequency", graphlayout::make<CableLossGraph>(),
         [](DGraph& d, int step) {
             auto& g = static_cast<CableLossGraph&>(d);
             g.SetXScale(700, 800);
             wave(g.Trace, 700, 800, 4 + 3 * step, 50);
         },
         nullptr},
        {"PIM against distance", graphlayout::make<PIMvsDistanceGraph>(),
         [](DGraph& d, int step) {
             auto& g = static_cast<PIMvsDistanceGraph&>(d);
             g.SetXScale(0, 100);
             g.SetDistanceUnits(step);
             g.PIMUnits = 1 - step;
             g.AntennaDistance = 30 + 200 * step;  // off the scale at the second
             wave(g.PIMTrace, 0, 95, -30 + 8 * step, 60);
         },
         nullptr},
        {"return loss against distance", graphlayout::make<RLossVsDistanceGraph>(),
         [](DGraph& d, int step) {
             auto& g = static_cast<RLossVsDistanceGraph&>(d);
             g.SetXScale(0, 100);
             g.SetDistanceUnits(step);
             wave(g.Trace, 0, 95, -20 + 6 * step, 60);
         },
         nullptr},
    };
    for (const auto& c : cases)
        graphlayout::expectHiddenLayoutAsRendered(c);
}
