// End to end through the simulated feed line: each model's distance sweeps
// taken through Generator and Receiver as the DTX screen takes them (plan,
// step direction, stored phase sign, 64 samples), calibrated on the simulated
// standards, corrected and transformed over 0 to 100 m. The peaks must lie at
// the reflector's and the PIM source's delay with their levels.
#include "FeedLine.h"
#include "HwSim.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/ModelTable.h"
#include "foundation/Receiver.h"
#include "measure/distance/FreqToTime_V3.h"
#include "measure/distance/VNA.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double C = 299792458.0;
constexpr double Velocity = 0.88;
using feedline::WindowEndM;
constexpr int TimePoints = 500;

using feedline::LossPer100m;
using feedline::ReflectorM;
using feedline::ReflectorRL;
using feedline::SourceDBm;
using feedline::SourceM;

// The per-model sweep plans of the DTX screen.
struct ModelPlan {
    int id;
    int fixedTone;
    double fixedFreq;
    int steppedTone;
    double dtpStart, dtpStep;
    int dtpSteps;
    int dtfTone;
    double dtfStart, dtfStep;
    int dtfPoints;
    bool invert;
    friend void PrintTo(const ModelPlan& p, std::ostream* out) { *out << p.id; }
};

// The model table's rows of every model with a distance plan.
ModelPlan modelPlanOf(int id)
{
    const MODSPC_DistanceRow& r = *MODSPC_FindDistance(id);
    return {r.id, r.dtpFixedTone, r.dtpFixedFreq, r.dtpSteppedTone, r.dtpStart, r.dtpStep, r.dtpSteps,
            2, r.dtfStart, r.dtfStep, r.dtfPoints, r.dtfInvertPhase};
}

const ModelPlan Plans[] = {modelPlanOf(301), modelPlanOf(302), modelPlanOf(303), modelPlanOf(304),
                      modelPlanOf(305), modelPlanOf(306), modelPlanOf(307), modelPlanOf(308)};

// Receive and stepped-tone frequency of distance-to-PIM point i.
void dtpFrequencies(const ModelPlan& p, int i, double& rx, double& tx)
{
    const MODSPC_DistanceRule& rule = *MODSPC_FindDistanceRule(p.id);
    rx = p.dtpStart + (rule.rising ? i : p.dtpSteps - i) * p.dtpStep;
    tx = rule.mirrored ? 2 * p.fixedFreq - rx : (rx + p.fixedFreq) / 2;
}

using Sweep = std::vector<float>;  // (magnitude, phase) pairs

class DistancePhysics : public testing::TestWithParam<ModelPlan> {
protected:
    CLIENT_BlockingAllowed allow{"the test drives the device itself"};
    Generator generator;
    Receiver receiver;
    std::unique_ptr<HwSim> sim;

    void start(const ModelPlan& p)
    {
        std::string cable = R"({"cable": {"model": )" + std::to_string(p.id) +
                            R"(, "velocity": 0.88, "loss_db_per_100m": 5, "reflectors": [{"distance_m": 37, "return_loss_db": 12}], "pim_sources": [{"distance_m": 61, "level_dbm": -90}]}})";
        sim = std::make_unique<HwSim>(cable);
        ASSERT_TRUE(sim->ok()) << sim->why();
        ASSERT_EQ(receiver.SetNumberOfSamples(64), 0);
    }
    void port(const char* name)
    {
        ASSERT_EQ(sim->send(std::string(R"(sim.scenario {"cable": {"port": ")") + name + "\"}}"), "OK");
    }

    // A distance-to-fault sweep: generator off, the stimulus at 40 dBm, the
    // receiver following it; phases stored as read or negated.
    Sweep dtfSweep(const ModelPlan& p, bool invert)
    {
        generator.TurnOff();
        generator.SetTxLevel(p.dtfTone, 40.0);
        Sweep out;
        double f = p.dtfStart;
        for (int i = 0; i < p.dtfPoints; ++i) {
            generator.SetFreq(p.dtfTone, f);
            receiver.SetFrequency(f);
            double mag = 0, rad = 0;
            EXPECT_EQ(receiver.GetS11_Mag_Rad(&mag, &rad), 0);
            out.push_back(float(mag));
            out.push_back(float(invert ? -rad : rad));
            f += p.dtfStep;
        }
        return out;
    }

    // A distance-to-PIM sweep: both tones at 43 dBm and on, one fixed and one
    // stepped; steps + 1 readings, phases stored negated.
    Sweep dtpSweep(const ModelPlan& p)
    {
        generator.SetTxLevel(1, 43.0);
        generator.SetTxLevel(2, 43.0);
        generator.SetFreq(p.fixedTone, p.fixedFreq);
        MEAS_IdleSwitchOn(&generator, GEN_Tones);
        Sweep out;
        for (int i = 0; i <= p.dtpSteps; ++i) {
            double rx, tx;
            dtpFrequencies(p, i, rx, tx);
            generator.SetFreq(p.steppedTone, tx);
            receiver.SetFrequency(rx);
            double mag = 0, rad = 0;
            EXPECT_EQ(receiver.GetRSSI_Mag_Rad(&mag, &rad), 0);
            out.push_back(float(mag));
            out.push_back(float(-rad));
        }
        generator.TurnOff();
        return out;
    }
};

// Levels (dB) of the time response over 0 .. 100 m, triangle window.
std::vector<float> transform(Sweep sweep, int points, double stepMHz)
{
    std::vector<float> time(2 * TimePoints);
    _F2T_FreqToTimeConfig_ config{};
    config.NumberOfFreqPoints = points;
    config.FreqStep = stepMHz * 1e6;
    config.Window = F2T_WindowTriangle;
    config.NumberOfTimePoints = TimePoints;
    config.StartTime = 0.0;
    config.EndTime = 2 * WindowEndM / (Velocity * C);
    config.FreqPoints = reinterpret_cast<float(*)[2]>(sweep.data());
    config.TimePoints = reinterpret_cast<float(*)[2]>(time.data());
    EXPECT_EQ(F2T_DoConversion(&config), 0);
    std::vector<float> levels;
    for (int k = 0; k < TimePoints; ++k)
        levels.push_back(time[2 * size_t(k) + 1]);
    return levels;
}

int peakOf(const std::vector<float>& levels)
{
    int best = 0;
    for (int k = 1; k < int(levels.size()); ++k)
        if (levels[size_t(k)] > levels[size_t(best)])
            best = k;
    return best;
}

// The time point of a distance along the cable.
int pointOf(double meters) { return int(std::lround(meters / WindowEndM * (TimePoints - 1))); }

}  // namespace

TEST_P(DistancePhysics, FaultAndPimPeaksAtTheirDistances)
{
    const ModelPlan& p = GetParam();
    start(p);

    // Distance to fault: load, open, short, then the line.
    auto calibrate = [&](bool invert) {
        auto trace = std::make_unique<S11_3TermCalTrace>();
        for (const char* standard : {"load", "open", "short"}) {
            port(standard);
            Sweep s = dtfSweep(p, invert);
            for (int i = 0; i < p.dtfPoints; ++i) {
                auto value = VNA_MagRad_To_Complex(s[2 * size_t(i)], s[2 * size_t(i) + 1]);
                S11_3TermCalPoint& point = trace->Points[i];
                (standard[0] == 'l' ? point.S11l : standard[0] == 'o' ? point.S11o : point.S11s) = value;
            }
        }
        for (int i = 0; i < p.dtfPoints; ++i)
            EXPECT_EQ(trace->Points[i].Calculate3TermCorrectionFactors(), 0) << i;
        port("line");
        return trace;
    };
    auto corrected = [&](const S11_3TermCalTrace& trace, const Sweep& raw) {
        Sweep out;
        for (int i = 0; i < p.dtfPoints; ++i) {
            std::complex<double> g;
            EXPECT_EQ(trace.Points[i].CorrectS11_3Term(
                          VNA_MagRad_To_Complex(raw[2 * size_t(i)], raw[2 * size_t(i) + 1]), &g),
                      0);
            double mag, rad;
            VNA_Complex_To_MagRad(g, &mag, &rad);
            out.push_back(float(mag));
            out.push_back(float(rad));
        }
        return out;
    };
    auto trace = calibrate(p.invert);
    Sweep line = dtfSweep(p, p.invert);
    std::vector<float> dtf = transform(corrected(*trace, line), p.dtfPoints, p.dtfStep);
    const double reflectorDB = -(ReflectorRL + 2 * ReflectorM * LossPer100m / 100);
    EXPECT_NEAR(peakOf(dtf), pointOf(ReflectorM), 1);
    EXPECT_NEAR(dtf[size_t(peakOf(dtf))], reflectorDB, 0.05);

    // Uncorrected, the instrument's own terms show through.
    std::vector<float> uncorrected = transform(line, p.dtfPoints, p.dtfStep);
    EXPECT_GT(std::fabs(uncorrected[size_t(pointOf(ReflectorM))] - reflectorDB), 0.5);
    if (p.invert) {
        // Taken with the opposite phase sign throughout, the reflection falls
        // before time 0 and leaves the window.
        auto asRead = calibrate(false);
        std::vector<float> wrong = transform(corrected(*asRead, dtfSweep(p, false)), p.dtfPoints, p.dtfStep);
        EXPECT_LT(wrong[size_t(pointOf(ReflectorM))], reflectorDB - 10);
    }

    // Distance to PIM: the reference on the PIM standard, then the line.
    port("pimstd");
    Sweep reference = dtpSweep(p);
    port("line");
    Sweep raw = dtpSweep(p);
    Sweep dtpCorrected;
    for (int i = 0; i < p.dtpSteps; ++i) {
        dtpCorrected.push_back(raw[2 * size_t(i)]);
        dtpCorrected.push_back(raw[2 * size_t(i) + 1] - reference[2 * size_t(i) + 1]);
    }
    std::vector<float> dtp = transform(dtpCorrected, p.dtpSteps, p.dtpStep);
    EXPECT_NEAR(peakOf(dtp), pointOf(SourceM), 1);
    EXPECT_NEAR(dtp[size_t(peakOf(dtp))], SourceDBm, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Models, DistancePhysics, testing::ValuesIn(Plans),
                         [](const testing::TestParamInfo<ModelPlan>& info) { return std::to_string(info.param.id); });
