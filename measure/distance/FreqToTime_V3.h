// Frequency-to-time transform of the distance measurements: a direct sum
// that evaluates a swept series of complex readings at any chosen output
// times (not an FFT). The caller fills one configuration record and calls
// F2T_DoConversion; the module keeps its working arrays as module state, so
// one conversion runs at a time (the callers hold the application lock).
#pragma once

constexpr int F2T_MaxPoints = 1000;

// Window codes.
constexpr int F2T_WindowRectangular = 0;
constexpr int F2T_WindowTriangle = 1;
constexpr int F2T_WindowRectangular2 = 3;

struct _F2T_FreqToTimeConfig_ {
    int NumberOfFreqPoints;    // N, 0 .. 1000
    double StartFreq;          // copied, not used
    double EndFreq;            // copied, not used
    double FreqStep;           // Hz between neighbouring points
    int Window;                // 0 or 3 rectangular, 1 triangle; other codes rectangular
    int NumberOfTimePoints;    // M, 2 .. 1000
    double StartTime;          // seconds, first output point
    double EndTime;            // seconds, last output point
    double CalcUpTo;           // copied, not used
    float (*FreqPoints)[2];    // input: N (linear magnitude, phase in radians)
    float (*TimePoints)[2];    // output: M (time in seconds, level in dB)
};

// Module state.
extern float F2T_FreqData[F2T_MaxPoints][2];
extern double F2T_WindowData[F2T_MaxPoints];
extern float F2T_TimeComplexData[F2T_MaxPoints][2];
extern double F2T_TimeData[F2T_MaxPoints];
extern int F2T_NumberOfFreqPoints, F2T_NumberOfTimePoints, F2T_Window;
extern double F2T_FreqStep, F2T_StartTime, F2T_EndTime;
extern double F2T_StartFreq, F2T_EndFreq, F2T_CalcUpTo;
extern double F2T_FreqIncrement, F2T_StartPhase, F2T_EndPhase, F2T_PhaseIncrement;
extern double F2T_WindowScaleFactor;
extern int F2T_TimePointsInputPointer;

// The whole transform. Returns 0, or -1 (nothing written) when N lies
// outside 0 .. 1000, M outside 2 .. 1000 or an array the counts need is
// missing.
int F2T_DoConversion(_F2T_FreqToTimeConfig_* config);

// The steps of the transform. F2T_Initialize refuses counts outside the
// arrays, and a point index outside the N of the last initialisation is
// refused (-1).
int F2T_Initialize(_F2T_FreqToTimeConfig_* config);
int F2T_AddFreqPoint_AndCalc_MA_Rad(int index, double magnitude, double phase);
int F2T_CalcFreqDataPoint(int index);
int F2T_MagSqrTimeData();
int F2T_FillWindowData();
int F2T_ClearTimeData();
// values[k] = 10 log10 of the squared magnitude of time point k, k < M.
int F2T_GetTimeDatadB(double* values);
// Recomputes the squared magnitudes; values is left untouched.
int F2T_GetTimeSqrData(double* values);
// One line per time point: index and level.
int F2T_PrintTimeData();
