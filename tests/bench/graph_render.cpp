// Rendering an 800x600 graph with two traces of 500 points and both markers
// into a PNG file, side by side with encoding an already drawn 800x600 image
// as PNG and with the drawing alone. Median of 50 runs each, in milliseconds.
//
//     graph_render [OUTPUT.png]     (keeps the rendered graph at OUTPUT.png)
#include "toolkit/DGraph.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

double medianMs(const std::function<void()>& run)
{
    std::vector<double> ms;
    for (int i = 0; i < 50; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(ms.begin(), ms.begin() + 25, ms.end());
    return ms[25];
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = argc > 1 ? QDir().absoluteFilePath(argv[1]) : dir.filePath("graph.png");

    DGraph graph;
    graph.resize(800, 600);
    graph.NumberOfYAxes = 2;
    graph.YDivisions = 8;
    graph.XTitle = "Time (Sec)";
    graph.SetXScale(0, 100);
    graph.SetYScale(1, -140, -60);
    graph.SetYScale(2, 40, 0);
    D3RangeTrace pim;
    pim.Limit2 = -97;
    pim.Limit1 = -77;
    pim.ShowSpecialPoints = 1;
    pim.SpecialPointMode = 1;
    pim.LabelPrefix = "PEAK:";
    pim.YUnits = "dBm";
    pim.XUnits = "sec";
    D2RangeTrace rloss;
    rloss.Limit1 = 14;
    rloss.YUnits = "dB";
    for (int i = 0; i < 500; ++i) {
        const double x = i * 100.0 / 499;
        pim.append(new DPoint(x, -105 + 12 * std::sin(x / 7) + 3 * std::sin(x * 1.7)));
        rloss.append(new DPoint(x, 18 + 4 * std::cos(x / 11)));
    }
    graph.AddTrace(&pim, 1);
    graph.AddTrace(&rloss, 2);
    graph.Marker_1_On = 2;
    graph.Marker_1_X = 250;
    graph.Marker_2_On = 1;
    graph.Marker_2_X = 560;

    // The graph prints a trace line for every file it writes: keep them out of
    // the result, which is printed alone once the runs are done.
    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        dup2(devNull, STDOUT_FILENO);
        close(devNull);
    }

    QImage drawn;
    graph.RenderImage(&drawn, 2, 1);
    const double paintToFile = medianMs([&] { graph.Paint(file, 1, 0, 1); });
    const double encode = medianMs([&] { drawn.save(file, "PNG"); });
    QImage image;
    const double draw = medianMs([&] { graph.RenderImage(&image, 2, 1); });
    graph.Paint(file, 1, 0, 1);

    std::fflush(stdout);
    if (savedOut >= 0) {
        dup2(savedOut, STDOUT_FILENO);
        close(savedOut);
    }
    std::printf("median of 50, ms: graph into PNG %.2f | PNG encoding alone %.2f | drawing alone %.2f\n",
                paintToFile, encode, draw);
    return 0;
}
