// Bad-point list and repair of the older distance-to-fault screen.
#include "measure/distance/FixRLL_BandSwitch.h"
#include "measure/distance/RLossVsDistance_Form.h"

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr double BadPhaseThreshold = 1.0;  // rad

// Fills a run that touches an end of the sweep from its one neighbouring
// side: the phase goes on with the step of the last two good points there
// (or stays at the one good point), the magnitude stays at the good point's.
void continueFromOneSide(float (*p)[2], int start, int end, int n)
{
    // The caller passes only runs that touch an end, so start > 0 means the run reaches the last
    // point and the good side is on the left.
    bool fromLeft = start > 0;
    if (!fromLeft && end + 1 >= n)
        return;  // nothing good on either side
    int good = fromLeft ? start - 1 : end + 1;
    int direction = fromLeft ? 1 : -1;
    int beyond = good - direction;
    // For a run 0 to 1 the good point is 2 and the one beyond is 3. The step is p[2] - p[3], so
    // point 1 gets the phase of point 2 plus one step and point 0 plus two.
    float step = beyond >= 0 && beyond < n ? p[good][1] - p[beyond][1] : 0.0f;
    int from = fromLeft ? start : end;
    int to = fromLeft ? end : start;
    // The loop has no condition of its own because k may run either way; it ends after the point
    // at to has been written.
    for (int k = from, i = 1;; k += direction, ++i) {
        p[k][0] = p[good][0];
        p[k][1] = p[good][1] + float(i) * step;
        if (k == to)
            break;
    }
}

// Reads the points on both sides of e, so e must be neither the first nor the last point.
void fixOne(float (*p)[2], int e)
{
    std::puts("Start 1 BP Fix");
    p[e][0] = float((p[e + 1][0] + p[e - 1][0]) * 0.5);
    // The phase goes half of the shortest way round. Between 3.0 and -3.0 a plain mean would give
    // 0, while the short way across pi is about 0.28 and leads to about 3.14.
    p[e][1] = float(p[e - 1][1] + 0.5 * DMATH1_MinPhaseDelta(p[e - 1][1], p[e + 1][1]));
}

// Needs a good point on each side of the pair, so s must be at least 1 and s + 2 below n.
void fixTwo(float (*p)[2], int s, int n)
{
    const int e = s + 1;
    std::puts("Start 2 BP Fix");
    // Continuation from each side first, so that the unwrapping below sees a
    // smooth sweep; a side without a second point keeps its neighbour's phase.
    p[s][1] = s >= 2 ? p[s - 1][1] + (p[s - 1][1] - p[s - 2][1]) : p[s - 1][1];
    p[e][1] = e + 2 < n ? p[e + 1][1] - (p[e + 2][1] - p[e + 1][1]) : p[e + 1][1];
    FixRLL_BandSwitch fix;
    fix.AdjustPhaseInRange(p, n);
    std::vector<float> unwrapped(2 * size_t(n));
    auto u = reinterpret_cast<float(*)[2]>(unwrapped.data());
    fix.UnravelPhase(p, n, u);
    // The unwrapped phase replaces that of the whole sweep, not only of the two bad points, so
    // good points may also change by whole turns. The interpolation below subtracts phases
    // directly and would go wrong across a wrap.
    for (int k = 0; k < n; ++k)
        p[k][1] = u[k][1];
    float h = (p[e + 1][1] - p[s - 1][1]) * 0.5f;
    p[s][1] = p[s - 1][1] + h;
    p[e][1] = p[s][1] + h;
    h = (p[e + 1][0] - p[s - 1][0]) * 0.5f;
    p[s][0] = p[s - 1][0] + h;
    p[e][0] = p[s][0] + h;
    std::puts("End 2 BP Fix");
}

}  // namespace

void RLossVsDistance_Form::BP_ClearBadPointList(int* flags, int n)
{
    for (int k = 0; k < n; ++k)
        flags[k] = 0;
}

void RLossVsDistance_Form::BP_CopyBadPoints(int* to, const int* from, int n)
{
    for (int k = 0; k < n; ++k)
        to[k] = from[k];
}

void RLossVsDistance_Form::BP_PrintBadPoints(const int* flags, int n)
{
    std::puts("Bad Point List Start");
    for (int k = 0; k < n; ++k)
        if (flags[k])
            std::printf("Bad Point @ %d\n", k);
    std::puts("Bad Point List End");
}

void RLossVsDistance_Form::BP_FindMoreBadPoints(const float (*reference)[2], const float (*measured)[2], int n,
                                                int* flags)
{
    if (n < 1)
        return;
    std::vector<float> difference(2 * size_t(n));
    auto d = reinterpret_cast<float(*)[2]>(difference.data());
    // The search runs on the measured sweep corrected by the reference, so the phase course common
    // to both drops out and a jump at a single point stands out.
    DVectorDTF_MagAngCorrectData(n, measured, reference, d);
    auto fix = std::make_unique<FixRLL_BandSwitch>();
    fix->FindAndUpdateBadPointsList(d, n, BadPhaseThreshold, flags);
}

// Collects the runs of flagged points first and then repairs them in rising order. Only runs of
// one or two points are repaired; longer ones keep their measured values. The flags are not
// changed.
void RLossVsDistance_Form::BP_FixData(float (*points)[2], const int* flags, int n)
{
    PrintComplexVector("Orig Data [BP_FixData]", points, n);
    std::vector<std::pair<int, int>> runs;
    for (int k = 0; k < n; ++k) {
        if (!flags[k])
            continue;
        int start = k;
        // The inner loop leaves k on the last point of the run, and the outer one goes on behind
        // it. Flags 0,1,1,0,1 give the runs (1,2) and (4,4).
        while (k + 1 < n && flags[k + 1])
            ++k;
        runs.emplace_back(start, k);
    }
    for (size_t i = 0; i < runs.size(); ++i)
        std::printf("Bad Point [%d] : StartBad=%d, EndBad=%d\n", int(i), runs[i].first, runs[i].second);
    for (const auto& [start, end] : runs) {
        int length = end - start + 1;
        if (length > 4) {
            std::puts("more then 4 consecutive bad points");
            continue;
        }
        if (length > 2)
            continue;
        // The ends must be sorted out before the length is looked at, since fixOne and fixTwo read
        // a neighbour on both sides and would leave the array here.
        if (start == 0 || end == n - 1) {
            continueFromOneSide(points, start, end, n);
            continue;
        }
        if (length == 1) {
            fixOne(points, start);
            PrintComplexVector("Fix 1 Done", points, n);
            std::puts("End 1 BP Fix");
        } else {
            fixTwo(points, start, n);
        }
    }
    PrintComplexVector("Final Data [BP_FixData]", points, n);
}

void RLossVsDistance_Form::PrintComplexVector(const char* title, const float (*points)[2], int n)
{
    std::printf("Vector : %s Start\n", title);
    for (int k = 0; k < n; ++k)
        std::printf("Point : %d, A = %.4f, Phase = %.2f\n", k, double(points[k][0]), double(points[k][1]));
    std::printf("Vector : %s End\n", title);
}

void RLossVsDistance_Form::CopyComplexVector(int n, float (*to)[2], const float (*from)[2])
{
    for (int k = 0; k < n; ++k) {
        to[k][0] = from[k][0];
        to[k][1] = from[k][1];
    }
}
