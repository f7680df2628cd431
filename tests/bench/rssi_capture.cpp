// The DAS receive screen in Graph View, offscreen: the cost of one reading
// update during a capture (the point appended, the X axis stretched to the
// elapsed time, the graph repainted) after an hour of readings every 100 ms
// (36,000 points) beside the same after one minute (600 points), in the same
// run. Median of N updates each (default 50), in milliseconds. A long capture
// must not make the 100 ms reading chain fall behind: exits with 1 when the
// hour's update costs 3 times the minute's or more.
//
//     rssi_capture [N]
#include "TestRoot.h"
#include "TestStatusBar.h"

#include "core/Global.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "measure/sweep/DAS_Rx_Form.h"
#include "measure/sweep/RxRSSIvsTimeGraph.h"
#include "toolkit/DRangeTrace.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A level that wanders like a fading uplink.
double levelAt(int i)
{
    return -100.0 + 15.0 * std::sin(i / 170.0) + 4.0 * std::sin(i * 0.9);
}

// The median time of one reading update after `points` readings.
double updateMs(DAS_Rx_Form& screen, int points, int runs)
{
    RxRSSIvsTimeGraph* graph = screen.Graph;
    graph->RssiTrace->clear();
    graph->Paint("", 1, 0, 1);
    for (int i = 0; i < points; ++i)
        graph->RssiTrace->append(new DPoint(i * 0.1, levelAt(i)));
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        const int i = points + r;
        screen.Elapsed = i * 0.1;
        screen.Reading = levelAt(i);
        const auto start = std::chrono::steady_clock::now();
        screen.UpdateWithNewReading();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(ms.begin(), ms.begin() + runs / 2, ms.end());
    return ms[size_t(runs / 2)];
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 50;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestRoot root;
    installIconImages(root);
    PimTestPoint testPoint;
    testPoint.PassIMLevel = -97.0;
    testPoint.MargIMLevel = -77.0;
    Gp_LastPIMTestPoint = &testPoint;
    Receiver receiver;
    receiver.MinRSSI = -140.0;
    receiver.MaxRSSI = -60.0;
    Gp_Receiver = &receiver;

    DAS_Rx_Form screen(nullptr, "DAS Rx", Qt::Window);
    screen.QWidget::show();
    screen.Graph->SetYScale(1, -150.0, -60.0);
    screen.Graph->YDivisions = 9;
    screen.SetToMode(1);
    screen.Recording = true;

    // Warm-up, then the two lengths alternately so that both see the same machine.
    updateMs(screen, 600, 5);
    double minute = 0.0, hour = 0.0;
    std::vector<double> minutes, hours;
    for (int round = 0; round < 3; ++round) {
        minutes.push_back(updateMs(screen, 600, runs));
        hours.push_back(updateMs(screen, 36000, runs));
    }
    minute = *std::min_element(minutes.begin(), minutes.end());
    hour = *std::min_element(hours.begin(), hours.end());
    const double ratio = hour / minute;
    std::printf("one reading update in Graph View, median of %d (ms): 600 points %.3f | 36,000 points %.3f | "
                "ratio %.2f (goal under 3)\n",
                runs, minute, hour, ratio);
    Gp_Receiver = nullptr;
    Gp_LastPIMTestPoint = nullptr;
    return ratio < 3.0 ? 0 : 1;
}
