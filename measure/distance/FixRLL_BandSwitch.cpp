/*
 * Finds phase errors in a sweep by comparing each phase step with its neighbours. The repair path
 * calls FindFirstBadPoint again and again, each call mending one point so that the next can get
 * past it, and then records runs of indices or sets flags. The band-switch path unwraps the
 * phases, takes their steps and lists the spikes in member tables. Several methods change the
 * caller's phases in place. FixedRanges and DataSteps are shared between methods, so results must
 * be read before another method overwrites them.
 */
#include "measure/distance/FixRLL_BandSwitch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// About a quarter turn: a wrap counts only when the two phases lie beyond this on opposite sides,
// so noise around zero is not taken for one.
constexpr double UnwrapHysteresis = 1.57;
// Limits the repairs of one FindBadPoints2 call and the number of points listed by
// FindAndUpdateBadPointsList.
constexpr int MaxCollected = 1000;

int bounded(int n) { return std::clamp(n, 0, FixRLL_MaxPoints); }

}  // namespace

double AdjustPhaseInRangeRAD(double x)
{
    // Infinity would never leave the loops below, since taking a turn off it changes nothing.
    if (!std::isfinite(x))
        return x;
    // Far from the circle a turn at a time would take too long (or never end).
    if (std::fabs(x) > 1e6)
        x = std::fmod(x, FixRLL_TWO_PI);
    while (x > FixRLL_PI)
        x -= FixRLL_TWO_PI;
    while (x < -FixRLL_PI)
        x += FixRLL_TWO_PI;
    return x;
}

double DMATH1_MinPhaseDelta(double a, double b)
{
    double d = b - a;
    std::printf("%s[%d]: A=%.2f, B=%.2f,  d=%.2f\n", "DMATH1_MinPhaseDelta", 1443, a, b, d);
    // From a = 3 to b = -3 the difference is -6, which becomes about 0.283. One turn is enough
    // when both phases lie within -PI to PI.
    if (d > FixRLL_PI)
        d -= FixRLL_TWO_PI;
    else if (d < -FixRLL_PI)
        d += FixRLL_TWO_PI;
    return d;
}

int DVectorDTF_MagAngCorrectData(int n, const float (*a)[2], const float (*b)[2], float (*out)[2])
{
    for (int k = 0; k < n; ++k) {
        out[k][0] = a[k][0];
        out[k][1] = a[k][1] - b[k][1];
    }
    return 0;
}

void PrintData(const float (*points)[2], int n, const char* name)
{
    std::printf("====== Start of %s Data Print =======\n", name);
    for (int k = 0; k < n; ++k)
        std::printf("[%d] = %f\n", k, double(points[k][1]));
    std::printf("====== Endof  %s Data Print =======\n", name);
}

FixRLL_BandSwitch::FixRLL_BandSwitch() = default;
FixRLL_BandSwitch::~FixRLL_BandSwitch() = default;

int FixRLL_BandSwitch::AdjustPhaseInRange(float (*points)[2], int n)
{
    for (int k = 0; k < n; ++k)
        points[k][1] = float(AdjustPhaseInRangeRAD(points[k][1]));
    return 0;
}

int FixRLL_BandSwitch::FindFirstBadPoint(float (*points)[2], int n, double threshold)
{
    // A single point has no step to compare.
    if (n < 2)
        return -1;
    // The first step is taken as good, so point 1 shows no change, and an error in point 0 or 1
    // becomes the reference for point 2.
    double step = double(points[1][1] - points[0][1]);
    for (int k = 1; k < n; ++k) {
        double t = double(points[k][1] - points[k - 1][1]);
        // Wrapping the change keeps a phase that passes PI from counting as a jump: after 3.0 and
        // 3.1, a point at -3.08 has a step of -6.18, and its change from 0.1 wraps to almost 0.
        double change = AdjustPhaseInRangeRAD(t - step);
        if (std::fabs(change) > threshold) {
            std::printf("Found BadPoint %d\n", k);
            // With phases 0, 0.1, 1.5, 0.3 and threshold 0.5, point 2 changes the step by 1.3 and
            // is set to 0.2. The next call then finds the step to 0.3 in line and returns -1.
            points[k][1] = float(points[k - 1][1] + step);
            return k;
        }
        step = t;
    }
    return -1;
}

int FixRLL_BandSwitch::FindBadPoints2(float (*points)[2], int n, double threshold)
{
    std::vector<int> found;
    // Each call starts from the first point again, with the earlier repairs in place; the limit
    // ends the loop even if points are still being found.
    for (int k; found.size() < size_t(MaxCollected) && (k = FindFirstBadPoint(points, n, threshold)) >= 0;)
        found.push_back(k);
    // Returns before the wrapping below, which is what leaves a good sweep untouched.
    if (found.empty())
        return 0;
    std::puts("BadPoints >>>>>");
    for (int k : found)
        std::printf("Bad Point %d\n", k);
    NumberOfFixedRanges = 0;
    for (size_t i = 0; i < found.size() && NumberOfFixedRanges < FixRLL_MaxPoints;) {
        size_t last = i;
        // Joins neighbouring indices: 4, 5, 6, 9 become the ranges 4 to 6 and 9 to 9.
        while (last + 1 < found.size() && found[last + 1] == found[last] + 1)
            ++last;
        FixedRanges[NumberOfFixedRanges][0] = found[i];
        FixedRanges[NumberOfFixedRanges][1] = found[last];
        ++NumberOfFixedRanges;
        i = last + 1;
    }
    // Continuing a step can carry a repaired phase past PI, so wrapping comes after the last
    // repair.
    AdjustPhaseInRange(points, n);
    return 0;
}

int FixRLL_BandSwitch::LinFixBadPhasePoints(float (*points)[2], int n, double threshold)
{
    return FindBadPoints2(points, n, threshold);
}

int FixRLL_BandSwitch::UnravelPhase(float (*points)[2], int n, float (*out)[2])
{
    // The jump test below expects phases within -PI to PI. This changes the caller's array too.
    AdjustPhaseInRange(points, n);
    if (n < 1)
        return 0;
    out[0][0] = points[0][0];
    out[0][1] = points[0][1];
    double offset = 0.0;
    for (int k = 1; k < n; ++k) {
        // Going from -3.1 to 3.1 is a small step down across -PI: the offset drops by a turn and
        // the point becomes about -3.18. The offset stays for all later points.
        if (points[k - 1][1] < -UnwrapHysteresis && points[k][1] > UnwrapHysteresis)
            offset -= FixRLL_TWO_PI;
        if (points[k - 1][1] > UnwrapHysteresis && points[k][1] < -UnwrapHysteresis)
            offset += FixRLL_TWO_PI;
        out[k][0] = points[k][0];
        out[k][1] = float(points[k][1] + offset);
    }
    return 0;
}

int FixRLL_BandSwitch::FindAndUpdateBadPointsList(float (*points)[2], int n, double threshold, int* flags)
{
    // The unwrapped phases are only shown; the points themselves keep their
    // phases apart from the repairs.
    const int shown = std::clamp(n, 0, MaxCollected);
    // UnravelPhase wraps its input in place, so it is given a copy.
    std::vector<float> copy(2 * size_t(shown)), unwrapped(2 * size_t(shown));
    for (int k = 0; k < shown; ++k) {
        copy[2 * size_t(k)] = points[k][0];
        copy[2 * size_t(k) + 1] = points[k][1];
    }
    UnravelPhase(reinterpret_cast<float(*)[2]>(copy.data()), shown, reinterpret_cast<float(*)[2]>(unwrapped.data()));
    for (int k = 0; k < shown; ++k)
        std::printf("Point %d : OrigPhase = %.1f ==> Unraveld Phase = %.1f\n", k, double(points[k][1]),
                    double(unwrapped[2 * size_t(k) + 1]));
    // Only the entries of repaired points are written; the others keep what the caller put there,
    // and flags needs room for n entries.
    for (int k; (k = FindFirstBadPoint(points, n, threshold)) >= 0;)
        flags[k] = 1;
    return 0;
}

// Writes only the phase half of out. It must not be the input array, because each step still needs
// the previous phase.
int FixRLL_BandSwitch::CalcDrivetive(const float (*points)[2], int n, float (*out)[2])
{
    if (n < 1)
        return 0;
    // Point 0 has no step of its own and borrows that of point 1, so the first comparison sees no
    // change.
    out[0][1] = n > 1 ? points[1][1] - points[0][1] : 0.0f;
    for (int k = 1; k < n; ++k)
        out[k][1] = points[k][1] - points[k - 1][1];
    return 0;
}

int FixRLL_BandSwitch::CalcAvgABS(const float (*points)[2], int n, double* avg)
{
    double sum = 0.0;
    for (int k = 0; k < n; ++k)
        sum += std::fabs(double(points[k][1]));
    *avg = sum / n;
    return 0;
}

int FixRLL_BandSwitch::switchPoints(float (*points)[2], int n, double threshold, float (*unwrapped)[2],
                                    float (*steps)[2], int* found, bool skipNext)
{
    // The member tables hold FixRLL_MaxPoints entries, so the rest of a longer sweep is not looked
    // at.
    n = bounded(n);
    UnravelPhase(points, n, unwrapped);
    CalcDrivetive(unwrapped, n, steps);
    int count = 0;
    for (int k = 1; k + 1 < n; ++k) {
        double g0 = steps[k - 1][1], g = steps[k][1], g1 = steps[k + 1][1];
        if (std::fabs(g - g0) > threshold && std::fabs(g - g1) > threshold) {
            found[count++] = k;
            std::printf("Found Band Switch Point %d, NOBSP = %d\n", k, count);
            // With skipNext the point after a spike is passed over, unless the step there exceeds
            // the one before the spike by threshold or more.
            if (skipNext && g1 - g0 < threshold)
                ++k;
        }
    }
    return count;
}

int FixRLL_BandSwitch::CalcRefBandSwitchPoints(float (*points)[2], int n, double threshold)
{
    RefThreshold = threshold;
    // Also wraps the caller's phases, through UnravelPhase.
    NumberOfRefSwitchPoints = switchPoints(points, n, threshold, RefUnwrapped, RefSteps, RefSwitchPoints, true);
    return 0;
}

int FixRLL_BandSwitch::CalcDataBadPoints(float (*points)[2], int n, double threshold)
{
    DataThreshold = threshold;
    NumberOfDataSwitchPoints =
        switchPoints(points, n, threshold, DataUnwrapped, DataSteps, DataSwitchPoints, false);
    return 0;
}

// Looks for short runs of displaced points, which show as a jump in the step where the run starts
// and an opposite one just after it ends. It records the runs and leaves the phases as they are.
int FixRLL_BandSwitch::FindBadPoints(float (*points)[2], int n, double threshold)
{
    n = bounded(n);
    CalcDrivetive(points, n, DataSteps);
    // Without this a phase passing PI would show as a step of nearly a whole turn.
    AdjustPhaseInRange(DataSteps, n);
    NumberOfFixedRanges = 0;
    for (int k = 1; k < n;) {
        double before = DataSteps[k - 1][1], here = DataSteps[k][1];
        if (std::fabs(here - before) <= threshold) {
            ++k;
            continue;
        }
        std::printf("Found Bad Point %d\n", k);
        bool rose = here - before > 0;
        std::puts(rose ? "Looking For nagative gooing companion" : "Looking For Positive gooing companion");
        int companion = -1;
        // The search covers four steps, so a run of at most four points is recognised.
        for (int j = k + 1; j <= k + 4 && j < n && companion < 0; ++j) {
            // Measured from the step before the run: with steps 0.1, 1.5, 0.1, -1.3 and threshold
            // 1, point 1 rose by 1.4 and point 3 lies 1.4 below 0.1, so the run is 1 to 2.
            double away = rose ? before - DataSteps[j][1] : DataSteps[j][1] - before;
            if (away > threshold)
                companion = j;
        }
        if (companion < 0) {
            ++k;
            continue;
        }
        FixedRanges[NumberOfFixedRanges][0] = k;
        FixedRanges[NumberOfFixedRanges][1] = companion - 1;
        ++NumberOfFixedRanges;
        std::printf("Got Neg Companion Point = %d\n", companion);
        // The step after the companion would differ from the companion's own and look like a new
        // jump, so it is passed over. As k moves on by at least 3 per run, FixedRanges cannot
        // overflow.
        k = companion + 2;
    }
    return 0;
}

int FixRLL_BandSwitch::FindAndFixBadPointsPhase(float (*points)[2], int n, double threshold)
{
    // Only records the runs; the phases are not changed.
    return FindBadPoints(points, n, threshold);
}

int FixRLL_BandSwitch::CorrectData(float (*)[2], int, float (*)[2]) { return 0; }

int FixRLL_BandSwitch::PrintBadPoints()
{
    std::puts("==== Bad Points ==========================");
    if (NumberOfFixedRanges == 0)
        std::puts("No Bad Points Found");
    for (int i = 0; i < NumberOfFixedRanges; ++i)
        std::printf("[%d] = %d -> %d \n", i, FixedRanges[i][0], FixedRanges[i][1]);
    return 0;
}

int FixRLL_BandSwitch::PrintSwitchPoints()
{
    // The print-out ends at the first empty list.
    auto list = [](const char* title, const int* points, int count) {
        std::puts(title);
        if (count == 0)
            std::puts("No Band Switch points Found");
        for (int i = 0; i < count; ++i)
            std::printf("[%d] = %d\n", i, points[i]);
        // Tells the caller whether the list had entries, which decides if the data list is
        // printed.
        return count > 0;
    };
    std::puts("====== Band SwitchPoints ======");
    if (list("====== Ref ======", RefSwitchPoints, NumberOfRefSwitchPoints))
        list("====== Data ======", DataSwitchPoints, NumberOfDataSwitchPoints);
    return 0;
}
