// The DAS receive screen in Graph View, offscreen: the cost of one reading
// update during a capture (the point appended, the X axis stretched to the
// elapsed time, the graph repainted) after an hour of readings every 100 ms
// (36,000 points) beside the same after one minute (600 points), in the same
// run. Median of N updates each (default 50), in milliseconds. A long capture
// must not make the 100 ms reading chain fall behind: exits with 1 when the
// hour's update costs 3 times the minute's or more. The floor: a bare widget
// of the graph's size repainting the same 36,000 points as one polyline with
// a grid of the same divisions; exits with 1 when the hour's update costs 3
// times the floor's or more.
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
#include <QPainter>
#include <QWidget>
#include <QWindow>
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

// The floor: a bare widget of the graph's size that, per reading, appends
// the point and repaints itself at once, drawing the grid of the same
// divisions and the whole trace as one polyline scaled to the elapsed time.
class BareGraph : public QWidget {
public:
    std::vector<QPointF> points;
    double elapsed = 1.0;
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::lightGray);
        for (int i = 0; i <= 10; ++i)
            p.drawLine(QLineF(width() * i / 10.0, 0, width() * i / 10.0, height()));
        for (int i = 0; i <= 9; ++i)
            p.drawLine(QLineF(0, height() * i / 9.0, width(), height() * i / 9.0));
        mapped.resize(points.size());
        const double sx = width() / std::max(elapsed, 0.1), sy = height() / 90.0;
        for (size_t i = 0; i < points.size(); ++i)
            mapped[i] = QPointF(points[i].x() * sx, (-60.0 - points[i].y()) * sy);
        p.setPen(Qt::blue);
        p.drawPolyline(mapped.data(), int(mapped.size()));
    }

private:
    std::vector<QPointF> mapped;
};

double bareUpdateMs(BareGraph& bare, int points, int runs)
{
    bare.points.clear();
    for (int i = 0; i < points; ++i)
        bare.points.emplace_back(i * 0.1, levelAt(i));
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        const int i = points + r;
        const auto start = std::chrono::steady_clock::now();
        bare.points.emplace_back(i * 0.1, levelAt(i));
        bare.elapsed = i * 0.1;
        bare.repaint();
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

    BareGraph bare;
    bare.setWindowFlags(Qt::Window);
    bare.resize(screen.Graph->size());
    bare.show();
    // Painted only once its window is exposed.
    for (int i = 0; i < 100 && !bare.windowHandle()->isExposed(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);

    // Warm-up, then the lengths and the floor alternately so that all see
    // the same machine.
    updateMs(screen, 600, 5);
    bareUpdateMs(bare, 600, 5);
    std::vector<double> minutes, hours, bareHours;
    for (int round = 0; round < 3; ++round) {
        minutes.push_back(updateMs(screen, 600, runs));
        hours.push_back(updateMs(screen, 36000, runs));
        bareHours.push_back(bareUpdateMs(bare, 36000, runs));
    }
    const double minute = *std::min_element(minutes.begin(), minutes.end());
    const double hour = *std::min_element(hours.begin(), hours.end());
    const double floorHour = *std::min_element(bareHours.begin(), bareHours.end());
    const double ratio = hour / minute;
    const double floorRatio = hour / floorHour;
    std::printf("one reading update in Graph View, median of %d (ms): 600 points %.3f | 36,000 points %.3f | "
                "ratio %.2f (goal under 3)\n",
                runs, minute, hour, ratio);
    std::printf("bare widget repainting the same 36,000 points %.3f ms | ratio %.2f (goal under 3)\n", floorHour,
                floorRatio);
    Gp_Receiver = nullptr;
    Gp_LastPIMTestPoint = nullptr;
    return ratio < 3.0 && floorRatio < 3.0 ? 0 : 1;
}
