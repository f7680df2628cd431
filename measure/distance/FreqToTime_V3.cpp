/*
 * Turns N magnitude and phase readings into levels at M output times by adding, for each reading,
 * one rotating phasor to the running sum of every time point. A conversion resets the state, adds
 * the readings one by one, squares the sums and writes times and decibels into the caller's array.
 * The steps share the arrays, counts and phases below, so the initialisation has to come first,
 * and the squares are out of date until they are recomputed after the last reading.
 */
#include "measure/distance/FreqToTime_V3.h"

#include <cmath>
#include <cstdio>

// Pairs of magnitude, already divided by N, and phase in radians.
float F2T_FreqData[F2T_MaxPoints][2];
double F2T_WindowData[F2T_MaxPoints];
// Running complex sum of each time point, real part first.
float F2T_TimeComplexData[F2T_MaxPoints][2];
double F2T_TimeData[F2T_MaxPoints];
int F2T_NumberOfFreqPoints = 0, F2T_NumberOfTimePoints = 0, F2T_Window = 0;
double F2T_FreqStep = 0.0, F2T_StartTime = 0.0, F2T_EndTime = 0.0;
double F2T_StartFreq = 0.0, F2T_EndFreq = 0.0, F2T_CalcUpTo = 0.0;
double F2T_FreqIncrement = 1.0, F2T_StartPhase = 0.0, F2T_EndPhase = 0.0, F2T_PhaseIncrement = 0.0;
double F2T_WindowScaleFactor = 1.0;
int F2T_TimePointsInputPointer = 0;

namespace {

constexpr double TwoPi = 6.283185307179586;

// The counts the module's arrays hold.
bool acceptable(const _F2T_FreqToTimeConfig_* config)
{
    return config && config->NumberOfFreqPoints >= 0 && config->NumberOfFreqPoints <= F2T_MaxPoints &&
           config->NumberOfTimePoints >= 2 && config->NumberOfTimePoints <= F2T_MaxPoints;
}

bool storedIndex(int index) { return index >= 0 && index < F2T_NumberOfFreqPoints; }

}  // namespace

int F2T_Initialize(_F2T_FreqToTimeConfig_* config)
{
    if (!acceptable(config))
        return -1;
    F2T_NumberOfFreqPoints = config->NumberOfFreqPoints;
    F2T_StartFreq = config->StartFreq;
    F2T_EndFreq = config->EndFreq;
    F2T_Window = config->Window;
    F2T_NumberOfTimePoints = config->NumberOfTimePoints;
    F2T_CalcUpTo = config->CalcUpTo;
    F2T_FreqStep = config->FreqStep;
    F2T_StartTime = config->StartTime;
    F2T_EndTime = config->EndTime;
    F2T_FreqIncrement = 1.0;
    // The phase a reading turns per frequency index at the first and last output time. With a step
    // of 1 MHz and an end time of 2.5e-6 s the end phase is 2.5 turns, about 15.7 rad.
    F2T_StartPhase = F2T_StartTime * TwoPi * F2T_FreqStep;
    F2T_EndPhase = F2T_EndTime * TwoPi * F2T_FreqStep;
    F2T_TimePointsInputPointer = 0;
    // The check above guarantees M of at least 2, so the divisor is not zero.
    F2T_PhaseIncrement = (F2T_EndPhase - F2T_StartPhase) / (F2T_NumberOfTimePoints - 1);
    // Readings are added onto the sums, so whatever an earlier conversion left would leak into
    // this one.
    F2T_ClearTimeData();
    F2T_FillWindowData();
    return 0;
}

int F2T_ClearTimeData()
{
    for (auto& point : F2T_TimeComplexData)
        point[0] = point[1] = 0.0f;
    return 0;
}

int F2T_FillWindowData()
{
    const int n = F2T_NumberOfFreqPoints;
    if (F2T_Window != F2T_WindowTriangle) {
        // Codes 0 and 3, and any code no caller uses: rectangular.
        for (int i = 0; i < n; ++i)
            F2T_WindowData[i] = 1.0;
        F2T_WindowScaleFactor = 1.0;
        return 0;
    }
    // A triangle whose weights average exactly 1.
    double step = n % 2 == 0 ? 1.0 / ((n + 2) * 0.25) : 1.0 / (double((n + 1) * (n + 1)) / double(4 * n));
    double weight = 0.0;
    for (int i = 0; i < n / 2; ++i) {
        weight += step;
        F2T_WindowData[i] = F2T_WindowData[n - 1 - i] = weight;
    }
    // An odd count has a middle point without a mirror partner, one step above its neighbours.
    if (n % 2 == 1)
        F2T_WindowData[n / 2] = weight + step;
    return 0;
}

int F2T_CalcFreqDataPoint(int index)
{
    if (!storedIndex(index))
        return -1;
    const double a = double(F2T_FreqData[index][0]) * F2T_WindowData[index];
    const double phi = F2T_FreqData[index][1];
    // Only the index counts, not the absolute frequency: a start frequency would turn all terms of
    // one time point by the same angle, which the squared magnitude drops.
    const double k = index * F2T_FreqIncrement;
    // p is the negated phase of the current time point. Readings whose phase grows by that same
    // phase per index cancel the rotation and add up in step, which makes the peak.
    double p = -F2T_StartPhase;
    for (int t = 0; t < F2T_NumberOfTimePoints; ++t) {
        double s, c;
        ::sincos(phi + k * p, &s, &c);
        // Each accumulator member is rounded to single precision after every addition.
        F2T_TimeComplexData[t][0] = float(F2T_TimeComplexData[t][0] + a * c);
        F2T_TimeComplexData[t][1] = float(F2T_TimeComplexData[t][1] + a * s);
        p -= F2T_PhaseIncrement;
    }
    return 0;
}

int F2T_AddFreqPoint_AndCalc_MA_Rad(int index, double magnitude, double phase)
{
    if (!storedIndex(index))
        return -1;
    // Dividing by N, with weights averaging 1, lets N aligned readings of equal magnitude sum to
    // that magnitude. The index check has already ruled out N = 0.
    F2T_FreqData[index][0] = float(magnitude / F2T_NumberOfFreqPoints);
    F2T_FreqData[index][1] = float(phase);
    return F2T_CalcFreqDataPoint(index);
}

int F2T_MagSqrTimeData()
{
    for (int t = 0; t < F2T_NumberOfTimePoints; ++t) {
        float re = F2T_TimeComplexData[t][0], im = F2T_TimeComplexData[t][1];
        F2T_TimeData[t] = double(re * re + im * im);
    }
    return 0;
}

int F2T_DoConversion(_F2T_FreqToTimeConfig_* config)
{
    // Checked before the initialisation, so a refused call leaves the module state and the output
    // as they were. With N = 0 the input array may be null.
    if (!acceptable(config) || (config->NumberOfFreqPoints > 0 && !config->FreqPoints) || !config->TimePoints)
        return -1;
    const int n = config->NumberOfFreqPoints, m = config->NumberOfTimePoints;
    F2T_Initialize(config);
    for (int i = 0; i < n; ++i)
        F2T_AddFreqPoint_AndCalc_MA_Rad(i, config->FreqPoints[i][0], config->FreqPoints[i][1]);
    F2T_MagSqrTimeData();
    const double dT = (F2T_EndTime - F2T_StartTime) / (m - 1);
    for (int t = 0; t < m; ++t) {
        config->TimePoints[t][0] = float(F2T_StartTime + double(float(t)) * dT);
        // The factor is 10 because the value is already squared. With N = 0 the sums are zero and
        // the level is minus infinity.
        config->TimePoints[t][1] = float(10.0 * std::log10(F2T_TimeData[t]));
    }
    return 0;
}

// Reads the squares as last computed; values needs room for M entries.
int F2T_GetTimeDatadB(double* values)
{
    for (int t = 0; t < F2T_NumberOfTimePoints; ++t)
        values[t] = 10.0 * std::log10(F2T_TimeData[t]);
    return 0;
}

int F2T_GetTimeSqrData(double*)
{
    F2T_MagSqrTimeData();
    return 0;
}

int F2T_PrintTimeData()
{
    for (int t = 0; t < F2T_NumberOfTimePoints; ++t)
        std::printf("%2d %.3f\n", t, 20.0 * std::log10(F2T_TimeData[t]));
    return 0;
}
