// The frequency-to-time transforms of one DTX Start on model 305: distance to
// PIM (137 frequency points) and distance to fault (187), 500 time points
// each, triangle window, next to a bare loop of the same 162,000 sine and
// cosine evaluations with the same arguments, timed in the same run.
//
//   dtx_transform [repetitions]
//
// Prints the median of each in milliseconds (200 repetitions unless given).
// Exits with 1 when the transforms take 1.5 times the bare loop or more.
#include "measure/distance/FreqToTime_V3.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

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

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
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
        bare.push_back(millisecondsSince(start));
    }
    const int evaluations = (halves[0].points + halves[1].points) * TimePoints;
    std::printf("%d sine/cosine evaluations, %d repetitions\n", evaluations, repetitions);
    std::printf("%-36s median %8.3f ms\n", "bare sine/cosine loop", median(bare));
    std::printf("%-36s median %8.3f ms\n", "transforms (137 + 187 points)", median(transforms));
    const double ratio = median(transforms) / median(bare);
    std::printf("ratio %.2f, under 1.5: %s\n", ratio, ratio < 1.5 ? "yes" : "NO");
    return ratio < 1.5 ? 0 : 1;
}
