// One point of a PIM sweep: the sweep screen (offscreen) runs model 303's
// default plan against hwsim answering each reading after 20 ms (about a
// 16-sample reading); the time of one point is taken from hwsim's request
// log, from one reading to the next. Beside it the same three requests of a
// point (reading, swept tone, receiver) sent bare through the client in the
// same run, timed the same way. Prints both medians and their ratio; exits
// with 1 when one point takes 1.2 times the bare requests or more.
//   build/tests/pim_sweep_step [runs]
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "shell/ModelSpecific_V3.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Time stamps (s) of the reading requests logged from line `from` on.
std::vector<double> readingTimes(const std::string& log, size_t from)
{
    std::vector<double> times;
    std::ifstream in(log);
    std::string line;
    for (size_t n = 0; std::getline(in, line); ++n)
        if (n >= from && line.find("get:rxmagangfwdrev") != std::string::npos)
            times.push_back(std::stod(line.substr(0, line.find(' '))));
    return times;
}

size_t logLines(const std::string& log)
{
    std::ifstream in(log);
    std::string line;
    size_t n = 0;
    while (std::getline(in, line))
        ++n;
    return n;
}

// Gaps between consecutive readings, ms.
void addGaps(const std::vector<double>& times, std::vector<double>* gaps)
{
    for (size_t i = 1; i < times.size(); ++i)
        gaps->push_back((times[i] - times[i - 1]) * 1000.0);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    if (runs <= 0)
        runs = 3;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    TestRoot root;
    HwSim sim(R"({"noise_floor_dbm": -200, "noise_jitter_db": 0})");
    if (!sim.ok()) {
        std::fprintf(stderr, "pim_sweep_step: %s\n", sim.why().c_str());
        return 1;
    }
    root.write("/dev/pwm", "");
    Buzzer buzzer;
    Gp_Buzzer = &buzzer;
    Gp_NumericKeyPad = new KeyPad;
    MSGBOX_CreateSharedBoxes();
    InstrumentObjects o;
    if (o.Load(303) != 0) {
        std::fprintf(stderr, "pim_sweep_step: model 303 not loaded\n");
        return 1;
    }
    PIMSweep2_Form::ConfigSweepFreqHook = MODSPC_PIMSweep2_ConfigSweepFreq;
    sim.send("sim.fault rxmagangfwdrev delay 20");
    PIMSweep2_Form& form = *o.sweep;
    form.show();

    std::vector<double> sweep, bare;
    int points = 0;
    for (int r = 0; r < runs; ++r) {
        size_t mark = logLines(sim.logPath());
        QSignalSpy finished(&form, &PIMSweep2_Form::RunFinished);
        form.Start();
        if (!QTest::qWaitFor([&] { return finished.count() > 0; }, 60000)) {
            std::fprintf(stderr, "pim_sweep_step: the sweep did not end\n");
            return 1;
        }
        const std::vector<double> times = readingTimes(sim.logPath(), mark);
        points = int(times.size());
        addGaps(times, &sweep);

        // The same requests without the screen: reading, swept tone, receiver.
        mark = logLines(sim.logPath());
        for (int i = 0; i < form.PointCount; ++i) {
            double dBm = 0.0;
            o.receiver->GetRSSI(&dBm);
            if (i + 1 < form.PointCount) {
                o.generator->SetFreq(form.SweptTone[0], form.ToneFreqs[i + 1]);
                o.receiver->SetFrequency(form.IMFreqs[i + 1]);
            }
        }
        o.generator->TurnOff();
        addGaps(readingTimes(sim.logPath(), mark), &bare);
    }
    form.Exit();

    const double perPoint = median(sweep), perBare = median(bare);
    const double ratio = perBare > 0 ? perPoint / perBare : 0.0;
    std::printf("model 303, %d points per sweep, %d runs, readings answered after 20 ms\n", points, runs);
    std::printf("one sweep point     median %7.2f ms\n", perPoint);
    std::printf("bare three requests median %7.2f ms\n", perBare);
    std::printf("ratio %.3f (goal under 1.2)\n", ratio);
    PIMSweep2_Form::ConfigSweepFreqHook = {};
    Gp_Buzzer = nullptr;
    return points > 1 && ratio < 1.2 ? 0 : 1;
}
