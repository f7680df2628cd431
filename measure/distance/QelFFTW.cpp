/*
 * Turns a one-sided complex frequency sweep into a time response with FFTW, and holds the small
 * array helpers around that. QELfftwf_FrequencyToTime ties the steps together: the sweep is
 * mirrored into a two-sided spectrum, weighted by the triangular window, transformed and scaled,
 * and its first half is copied out. The array helpers keep no state between calls, and nothing
 * marks whether an array is polar or rectangular, so the caller must keep track of that.
 */
#include "measure/distance/QelFFTW.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kFftPi = 3.141592653589793;

}  // namespace

int QELfftwf_PolarToRec(int n, fftwf_complex* points)
{
    for (int i = 0; i < n; ++i) {
        // Both members are copied first, because the second result still needs the old magnitude
        // after it has been overwritten.
        float m = points[i][0], a = points[i][1];
        points[i][0] = m * std::cos(a);
        points[i][1] = m * std::sin(a);
    }
    return 0;
}

int QELfftwf_RecToPolar(int n, fftwf_complex* points)
{
    for (int i = 0; i < n; ++i) {
        float re = points[i][0], im = points[i][1];
        points[i][0] = std::sqrt(re * re + im * im);
        points[i][1] = float(std::atan2(double(im), double(re)));
    }
    return 0;
}

int QELfftwf_LimitValuesPolar(int n, fftwf_complex* points, float low, float high)
{
    for (int i = 0; i < n; ++i) {
        // A NaN magnitude fails both comparisons and passes through unchanged.
        if (points[i][0] > high)
            points[i][0] = high;
        else if (points[i][0] < low)
            points[i][0] = low;
    }
    return 0;
}

int QELfftwf_MagRadTodBDeg(int n, fftwf_complex* points)
{
    for (int i = 0; i < n; ++i) {
        // A magnitude of 0.1 becomes -20 dB, but 0 becomes minus infinity, so a caller that needs
        // finite levels has to limit the magnitudes beforehand.
        points[i][0] = float(20.0 * std::log10(double(points[i][0])));
        points[i][1] = float(points[i][1] * 180.0 / kFftPi);
    }
    return 0;
}

int Qelfftwf_DoFFT(int n, fftwf_complex* in, fftwf_complex* out)
{
    if (n < 1 || !in || !out)
        return -1;
    // FFTW_ESTIMATE plans without touching the arrays, which matters because the input is already
    // filled in here. FFTW's planner must not run in two threads at once, so calls must not
    // overlap.
    fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    if (!plan)
        return -1;
    fftwf_execute(plan);
    fftwf_destroy_plan(plan);
    return 0;
}

int QELfftwf_DoIFFT(int n, fftwf_complex* in, fftwf_complex* out)
{
    int result = Qelfftwf_DoFFT(n, in, out);
    if (result != 0)
        return result;
    // FFTW leaves its sums unscaled. Four points of value 1 add up to 4 at point 0, and the
    // division brings that back to 1.
    for (int i = 0; i < n; ++i) {
        out[i][0] /= float(n);
        out[i][1] /= float(n);
    }
    return 0;
}

int QELfftwt_ConverSingleSidded2DoubleSidded(int n, fftwf_complex* in, fftwf_complex* out)
{
    if (n < 2)
        return -1;
    for (int i = 0; i < n; ++i) {
        out[i][0] = in[i][0];
        out[i][1] = in[i][1];
    }
    // The first and last points occur once in the two-sided spectrum and are not mirrored. For n =
    // 4 the output has 6 points: the conjugate of in[2] goes to index 4 and that of in[1] to index
    // 5. The output array must have room for 2(n-1) points.
    for (int i = 1; i <= n - 2; ++i) {
        out[2 * (n - 1) - i][0] = in[i][0];
        out[2 * (n - 1) - i][1] = -in[i][1];
    }
    return 0;
}

int QELfftwt_DualSidded2SingleSidded(int n, fftwf_complex* in, fftwf_complex* out)
{
    for (int i = 0; i < n; ++i) {
        out[i][0] = in[i][0];
        out[i][1] = in[i][1];
    }
    return 0;
}

int QELfftwf_Window_Triangle(int n, fftwf_complex* points)
{
    if (n % 2 != 0)
        return 0;
    // For n = 4 the step is 0.5, so w runs 0.5, 1.0 and the factors with 1.98 are 0.99 and 1.98.
    const float step = 2.0f / float(n);
    float w = step;
    for (int i = 0; i < n / 2; ++i) {
        float re = points[i][0] * w * 1.98f;
        float im = points[i][1] * w * 1.98f;
        points[i][0] = points[n - 1 - i][0] = re;
        points[i][1] = points[n - 1 - i][1] = im;
        w += step;
    }
    return 0;
}

int QELfftwf_FrequencyToTime(int n, fftwf_complex* in, fftwf_complex* out)
{
    if (n < 2)
        return -1;
    // This length is even for every n, so the window, which skips odd lengths, is always applied.
    const int two = 2 * (n - 1);
    fftwf_complex* spectrum = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * size_t(two)));
    fftwf_complex* time = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * size_t(two)));
    // A failed allocation leaves this value standing and falls through to the common release. As
    // the work happens in the two buffers, out is written only on success and may be the same
    // array as in.
    int result = -1;
    if (spectrum && time) {
        QELfftwt_ConverSingleSidded2DoubleSidded(n, in, spectrum);
        QELfftwf_Window_Triangle(two, spectrum);
        result = QELfftwf_DoIFFT(two, spectrum, time);
        if (result == 0)
            QELfftwt_DualSidded2SingleSidded(n, time, out);
    }
    fftwf_free(spectrum);
    fftwf_free(time);
    return result;
}

int QELfftwf_ExtractOddPoints(int n, fftwf_complex* in, fftwf_complex* out)
{
    // For n = 5 this copies points 0 and 2; point 4 is left out, as n/2 rounds down.
    for (int k = 0; k < n / 2; ++k) {
        out[k][0] = in[2 * k][0];
        out[k][1] = in[2 * k][1];
    }
    return 0;
}

int QELfftwf_ArrayRefLastPointPhase0(int n, fftwf_complex* points)
{
    if (n < 1)
        return 0;
    const float reference = points[n - 1][1];
    for (int i = 0; i < n; ++i)
        points[i][1] -= reference;
    return 0;
}

int QELfftwf_MakeDualSidedCenterPointPhase0(int n, fftwf_complex* points)
{
    if (n < 1)
        return 0;
    // The copy is needed because the loop sets this very point to 0 on its way, and the points
    // after it would then have nothing subtracted.
    const float reference = points[n / 2][1];
    for (int i = 0; i < n; ++i)
        points[i][1] -= reference;
    return 0;
}

float QELfftwf_creal(const fftwf_complex point) { return point[0]; }

float QELfftwf_cimag(const fftwf_complex point) { return point[1]; }

float QELfftwf_cabs(const fftwf_complex point)
{
    // Squaring in double keeps large float members, above about 1.8e19, from overflowing.
    double re = point[0], im = point[1];
    return float(std::sqrt(re * re + im * im));
}

float QELfftwf_carg(const fftwf_complex point) { return float(std::atan2(double(point[1]), double(point[0]))); }

int QELfftwf_PrintData_1d(int n, fftwf_complex* points, const char* name)
{
    std::printf("Data Set: %s, size=%d\n", name ? name : "", n);
    std::puts("Point  Re      Im     Mag     Ang     Mag(dB)");
    for (int i = 0; i < n; ++i) {
        float magnitude = QELfftwf_cabs(points[i]);
        // The 1e-27 keeps the logarithm finite: a zero magnitude prints as -540 dB.
        std::printf("%d: [%p],  %5.10f,  %5.10f,   %5.10f,   %5.10f     %5.10f\n", i, static_cast<void*>(points + i),
                    double(points[i][0]), double(points[i][1]), double(magnitude),
                    QELfftwf_carg(points[i]) * 360.0 / (2.0 * kFftPi), 20.0 * std::log10(magnitude + 1e-27));
    }
    return 0;
}

int Dfftwf_PrintData_1d(int n, fftwf_complex*, const char* name)
{
    std::printf("Data Set: %s, size=%d\n", name ? name : "", n);
    std::puts("Point  Re      Im     Mag     Ang");
    return 0;
}

int ComplexPIM::CorrectPhaseData() { return NumberOfPoints1 == NumberOfPoints2 ? 0 : -1001; }
