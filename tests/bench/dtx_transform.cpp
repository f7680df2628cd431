// The frequency-to-time transforms of one DTX Start on model 305: distance to
// PIM (137 frequency points) and distance to fault (187), 500 time points
// each, triangle window, next to a bare loop of the same 162,000 sine and
// cosine evaluations with the same arguments, timed in the same run.
//
//   dtx_transform [repetitions]
//
// Prints the median of each in milliseconds (200 repetitions unless given).
// Exits with 1 when the transforms take 1.5 times the bare loop or more.
//
// Then the whole start as a user waits for it: a distance-to-fault half
// started over SCPI on a running kivaro (offscreen, with hwsim, after the
// calibration) until its status reads 0, beside the hardware-server requests
// the half made sent bare, one connection each as the client makes them;
// three halves, medians. Exits with 1 when the half takes 3 times the bare
// requests or more.
#include "KivaroProcess.h"
#include "measure/distance/FreqToTime_V3.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kproc::Clock;
using kproc::millisecondsSince;

constexpr double C = 299792458.0;
constexpr int TimePoints = 500;
constexpr double EndTime = 2 * 100.0 / (0.88 * C);  // 0 .. 100 m at Vp 0.88

struct Half {
    int points;
    double stepMHz;
    std::vector<float> freq;
    std::vector<float> time = std::vector<float>(2 * TimePoints);
};

_F2T_FreqToTimeConfig_ configOf(Half& h)
{
    _F2T_FreqToTimeConfig_ config{};
    config.NumberOfFreqPoints = h.points;
    config.FreqStep = h.stepMHz * 1e6;
    config.Window = F2T_WindowTriangle;
    config.NumberOfTimePoints = TimePoints;
    config.StartTime = 0.0;
    config.EndTime = EndTime;
    config.FreqPoints = reinterpret_cast<float(*)[2]>(h.freq.data());
    config.TimePoints = reinterpret_cast<float(*)[2]>(h.time.data());
    return config;
}

// The transform's arguments, evaluated alone.
double bareLoop(const Half& h)
{
    const double increment = 2 * M_PI * EndTime * h.stepMHz * 1e6 / (TimePoints - 1);
    double sum = 0;
    for (int i = 0; i < h.points; ++i) {
        const double phi = h.freq[2 * size_t(i) + 1];
        double p = -0.0;
        for (int t = 0; t < TimePoints; ++t) {
            double s, c;
            ::sincos(phi + i * p, &s, &c);
            sum += s + c;
            p -= increment;
        }
    }
    return sum;
}

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The end-to-end start; 0 met, 1 missed, 2 could not be measured.
int endToEnd()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TestRoot root;
    kproc::writeModel301(root);
    HwSim sim;
    if (!sim.ok()) {
        std::fprintf(stderr, "dtx_transform: hwsim: %s\n", sim.why().c_str());
        return 2;
    }
    kproc::Kivaro kivaro;
    if (!kivaro.start(root.host("/kivaro.log")) || !kivaro.waitForPorts(30000))
        return 2;
    const int fd = kproc::connectWithin(kivaro.scpiPort, 30000);
    if (fd < 0) {
        std::fprintf(stderr, "dtx_transform: no SCPI server\n");
        return 2;
    }
    if (!kproc::calibrateFault(fd, sim, std::chrono::microseconds(500), 60000))
        return 2;

    std::vector<double> halves, bare;
    size_t requests = 0;
    for (int run = 0; run < 3; ++run) {
        const size_t mark = sim.requests().size();
        const double ms = kproc::runStep(fd, "INIT:PIM:MEAS DTF", "DTF:MEAS:STAT?", std::chrono::microseconds(500), 60000);
        const std::vector<std::string> made = sim.requests(mark);
        // The status queries make no hardware-server request: what was
        // logged is the half's own.
        if (ms < 0 || made.empty()) {
            std::fprintf(stderr, "dtx_transform: the half did not end (%zu requests)\n", made.size());
            return 2;
        }
        halves.push_back(ms);
        requests = made.size();
        const auto start = Clock::now();
        for (const std::string& r : made)
            sim.exchange(r);
        bare.push_back(kproc::millisecondsSince(start));
    }
    close(fd);
    const double half = median(halves), floor = median(bare);
    std::printf("%-36s median %8.1f ms\n", "DTF half over SCPI to status 0", half);
    std::printf("%-36s median %8.1f ms (%zu requests)\n", "the same requests sent bare", floor, requests);
    const double ratio = half / floor;
    std::printf("ratio %.2f, under 3: %s\n", ratio, ratio < 3.0 ? "yes" : "NO");
    return ratio < 3.0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    Half halves[2] = {{137, 0.4, {}}, {187, 0.4, {}}};
    for (Half& h : halves)
        for (int i = 0; i < h.points; ++i) {
            h.freq.push_back(float(0.01 + 0.001 * (i % 7)));
            h.freq.push_back(float(std::remainder(2 * M_PI * i * h.stepMHz * 1e6 * 400e-9 + 0.3, 2 * M_PI)));
        }

    std::vector<double> transforms, bare;
    volatile double sink = 0;
    for (int r = 0; r < repetitions; ++r) {
        auto start = Clock::now();
        for (Half& h : halves) {
            _F2T_FreqToTimeConfig_ config = configOf(h);
            if (F2T_DoConversion(&config) != 0) {
                std::fprintf(stderr, "the transform refused its configuration\n");
                return 2;
            }
        }
        transforms.push_back(millisecondsSince(start));
        start = Clock::now();
        for (const Half& h : halves)
            sink = sink + bareLoop(h);
        bare.push_back(kproc::millisecondsSince(start));
    }
    const int evaluations = (halves[0].points + halves[1].points) * TimePoints;
    std::printf("%d sine/cosine evaluations, %d repetitions\n", evaluations, repetitions);
    std::printf("%-36s median %8.3f ms\n", "bare sine/cosine loop", median(bare));
    std::printf("%-36s median %8.3f ms\n", "transforms (137 + 187 points)", median(transforms));
    const double ratio = median(transforms) / median(bare);
    std::printf("ratio %.2f, under 1.5: %s\n", ratio, ratio < 1.5 ? "yes" : "NO");
    std::fflush(stdout);
    const int whole = endToEnd();
    if (whole == 2)
        return 2;
    return ratio < 1.5 && whole == 0 ? 0 : 1;
}
