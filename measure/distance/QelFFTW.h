// FFT routines on FFTW (single precision) for turning a single-sided complex
// sweep into a time response, with polar/rectangular conversion, a triangular
// window, phase referencing and debug print-outs. The distance screens use the
// direct transform of FreqToTime_V3.h instead. A point is two floats:
// rectangular (real, imaginary) or polar (magnitude, angle in radians)
// depending on the routine. Every routine returns 0 unless stated and works
// in place unless an output array is named; n is the number of points.
#pragma once

#include <fftw3.h>

int QELfftwf_PolarToRec(int n, fftwf_complex* points);
int QELfftwf_RecToPolar(int n, fftwf_complex* points);
// Each magnitude into low .. high (high tested first).
int QELfftwf_LimitValuesPolar(int n, fftwf_complex* points, float low, float high);
// (m, a) -> (20 log10 m, degrees).
int QELfftwf_MagRadTodBDeg(int n, fftwf_complex* points);
// One FFTW transform of n points in its forward direction; -1 when no plan
// can be made (n < 1).
int Qelfftwf_DoFFT(int n, fftwf_complex* in, fftwf_complex* out);
// The same transform, every output member divided by n.
int QELfftwf_DoIFFT(int n, fftwf_complex* in, fftwf_complex* out);
// The 2(n-1)-point two-sided spectrum: in, then the conjugates of in[n-2] ..
// in[1]. -1 for n < 2.
int QELfftwt_ConverSingleSidded2DoubleSidded(int n, fftwf_complex* in, fftwf_complex* out);
// The first n points of in.
int QELfftwt_DualSidded2SingleSidded(int n, fftwf_complex* in, fftwf_complex* out);
// Even n: point i (i < n/2) times 2(i+1)/n times 1.98, written to points i
// and n-1-i. Odd n: unchanged.
int QELfftwf_Window_Triangle(int n, fftwf_complex* points);
// Two-sided spectrum, window, inverse transform; the first n time points
// into out. -1 for n < 2 or when the work buffers cannot be had.
int QELfftwf_FrequencyToTime(int n, fftwf_complex* in, fftwf_complex* out);
// out[k] = in[2k] for k < n/2.
int QELfftwf_ExtractOddPoints(int n, fftwf_complex* in, fftwf_complex* out);
// Subtracts the last point's second member from every second member.
int QELfftwf_ArrayRefLastPointPhase0(int n, fftwf_complex* points);
// Subtracts the second member of point n/2 from every second member.
int QELfftwf_MakeDualSidedCenterPointPhase0(int n, fftwf_complex* points);
float QELfftwf_creal(const fftwf_complex point);
float QELfftwf_cimag(const fftwf_complex point);
float QELfftwf_cabs(const fftwf_complex point);
float QELfftwf_carg(const fftwf_complex point);
int QELfftwf_PrintData_1d(int n, fftwf_complex* points, const char* name);
int Dfftwf_PrintData_1d(int n, fftwf_complex* points, const char* name);

constexpr int ComplexPIM_Points = 1000;

class ComplexPIM {
public:
    // 0 when both point sets have the same count, else -1001; changes nothing.
    int CorrectPhaseData();

    fftwf_complex Data1[ComplexPIM_Points] = {};
    int NumberOfPoints1 = 0;
    fftwf_complex Data2[ComplexPIM_Points] = {};
    int NumberOfPoints2 = 0;
};
