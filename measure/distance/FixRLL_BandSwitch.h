// Phase repair of swept data before the transform: wrapping and unwrapping
// of phases, the detection of bad points by a jump in the phase step, and
// their repair by linear continuation. A swept point is two floats: a
// magnitude (or another value carried along) and the phase in radians; the
// routines work on the phase only. Also a band-switch analysis (reference and
// data phase-step spikes with a companion search) that nothing calls; its
// tables bound it to sweeps of FixRLL_MaxPoints points.
#pragma once

constexpr double FixRLL_PI = 3.141592654;
constexpr double FixRLL_TWO_PI = 6.283185307;
constexpr int FixRLL_MaxPoints = 500;

// x moved into -PI .. PI by whole turns; PI and -PI stay. A value that is not
// finite is returned as it is.
double AdjustPhaseInRangeRAD(double x);
// b - a taken the shorter way round (one correction by a whole turn).
double DMATH1_MinPhaseDelta(double a, double b);
// out[k] = (a[k] magnitude, a[k] phase - b[k] phase).
int DVectorDTF_MagAngCorrectData(int n, const float (*a)[2], const float (*b)[2], float (*out)[2]);
// The phases, one line each, between a start and an end line.
void PrintData(const float (*points)[2], int n, const char* name);

class FixRLL_BandSwitch {
public:
    FixRLL_BandSwitch();
    virtual ~FixRLL_BandSwitch();

    // Wraps every phase into -PI .. PI.
    int AdjustPhaseInRange(float (*points)[2], int n);
    // The first point whose phase step changes by more than threshold
    // (radians, the change wrapped) from the step before it, after setting it
    // on the continuation of that step; -1 when there is none.
    int FindFirstBadPoint(float (*points)[2], int n, double threshold);
    // Repairs every bad point, records the runs of repaired indices and
    // wraps the phases; a sweep without bad points is left exactly as given.
    int FindBadPoints2(float (*points)[2], int n, double threshold);
    int LinFixBadPhasePoints(float (*points)[2], int n, double threshold);
    // Wraps the input phases, then writes them unwrapped into out.
    int UnravelPhase(float (*points)[2], int n, float (*out)[2]);
    // Repairs every bad point and sets flags[k] = 1 for each.
    int FindAndUpdateBadPointsList(float (*points)[2], int n, double threshold, int* flags);

    // The band-switch analysis.
    int CalcDrivetive(const float (*points)[2], int n, float (*out)[2]);
    int CalcAvgABS(const float (*points)[2], int n, double* avg);
    int CalcRefBandSwitchPoints(float (*points)[2], int n, double threshold);
    int CalcDataBadPoints(float (*points)[2], int n, double threshold);
    int FindBadPoints(float (*points)[2], int n, double threshold);
    int FindAndFixBadPointsPhase(float (*points)[2], int n, double threshold);
    int CorrectData(float (*points)[2], int n, float (*out)[2]);
    int PrintBadPoints();
    int PrintSwitchPoints();

    float RefUnwrapped[FixRLL_MaxPoints][2] = {};
    float RefSteps[FixRLL_MaxPoints][2] = {};
    int RefSwitchPoints[FixRLL_MaxPoints] = {};
    int NumberOfRefSwitchPoints = 0;
    double RefThreshold = 0.0;
    float DataUnwrapped[FixRLL_MaxPoints][2] = {};
    float DataSteps[FixRLL_MaxPoints][2] = {};
    int DataSwitchPoints[FixRLL_MaxPoints] = {};
    int NumberOfDataSwitchPoints = 0;
    double DataThreshold = 0.0;
    int FixedRanges[FixRLL_MaxPoints][2] = {};  // (first, last) of each run of repaired points
    int NumberOfFixedRanges = 0;

private:
    int switchPoints(float (*points)[2], int n, double threshold, float (*unwrapped)[2], float (*steps)[2],
                     int* found, bool skipNext);
};
