// The distance screen's test fixture: a device root, the simulated hardware
// server with a feed line (a reflector and a PIM source along a cable), the
// status bar, the devices, and the screen with a model's sweep plans. Boxes
// are answered in order by answerBoxes, which runs an action (switching the
// simulated port to a calibration standard) before it presses OK.
#pragma once

#include "FeedLine.h"
#include "DtxFlows.h"
#include "TonesOff.h"
#include "foundation/ModelTable.h"

#include "HwSim.h"
#include "ModalAnswer.h"
#include "TestRoot.h"
#include "TestStatusBar.h"

#include "core/ActiveWindow.h"
#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "foundation/IniFile.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "foundation/Status.h"
#include "instrument/IconBar.h"
#include "measure/distance/DTX_Form.h"
#include "measure/distance/DTX_Graph.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "reports/SQLReport.h"
#include "reportui/RecordFlow.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/frm_WarningOK.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dtxtest {

using feedline::LossPer100m;
using feedline::ReflectorM;
using feedline::ReflectorRL;
using feedline::SourceDBm;
using feedline::SourceM;

// The per-model sweep plans (the model table's) and the distance-to-PIM
// frequency rule of each model.
struct Plan {
    int id;
    int fixedTone;
    double fixedFreq;
    int steppedTone;
    double dtpStart, dtpStep;
    int dtpSteps;
    double dtfStart, dtfStep;
    int dtfPoints;
    bool invert;
};

// The model table's row of a model.
inline Plan planOf(int id)
{
    const MODSPC_DistanceRow& r = *MODSPC_FindDistance(id);
    return {r.id, r.dtpFixedTone, r.dtpFixedFreq, r.dtpSteppedTone, r.dtpStart, r.dtpStep,
            r.dtpSteps, r.dtfStart, r.dtfStep, r.dtfPoints, r.dtfInvertPhase};
}

inline const Plan P301 = planOf(301);
inline const Plan P302 = planOf(302);
inline const Plan P308 = planOf(308);

inline int ruleFor(const Plan& p, int i, double* rx, double* tx, double start, double step, double fixedTx)
{
    const MODSPC_DistanceRule& rule = *MODSPC_FindDistanceRule(p.id);
    *rx = start + (rule.rising ? i : p.dtpSteps - i) * step;
    *tx = rule.mirrored ? 2 * fixedTx - *rx : (*rx + fixedTx) / 2;
    return 0;
}

// One box answered: its caption and text, and what ran before OK.
struct Box {
    std::string caption;
    std::string text;
};

class Dtx : public ::testing::Test {
protected:
    void start(const Plan& p, const std::string& extra = std::string())
    {
        plan = p;
        const std::string scenario =
            R"({"cable": {"model": )" + std::to_string(p.id) +
            R"(, "velocity": 0.88, "loss_db_per_100m": 5, "reflectors": [{"distance_m": 37, "return_loss_db": 12}], "pim_sources": [{"distance_m": 61, "level_dbm": -90}]})" +
            extra + "}";
        sim = std::make_unique<HwSim>(scenario);
        ASSERT_TRUE(sim->ok()) << sim->why();
        root.write("/dev/pwm", "");
        bar = std::make_unique<TestStatusBar>(root, 0);
        bar->hardware.HardwareID = p.id;
        buzzer = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer.get();
        Gp_Generator = &generator;
        Gp_Receiver = &receiver;
        generator.MinTxPower = 20.0;
        generator.MaxTxPower = 46.0;
        generator.NoCalTx = true;
        receiver.RevPowerAlarmLevel = 40.0;
        receiver.HasFwdRevPower = 1;
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        SavedSettings.DistanceUnits = 2;  // metres
        STATUS_PAsTempShutDown_Alarm = false;
        STATUS_PAsTemp = 25.0;
        bar->testPoint.PassIMLevel = -97.0;
        bar->testPoint.MargIMLevel = -77.0;
        bar->testPoint.Units = 1;
        bar->testPoint.TargetTxPower = 43.0;
        DTX_Settings::TxRxFreqRule = [p](int i, double* rx, double* tx, double s, double st, double f) {
            return ruleFor(p, i, rx, tx, s, st, f);
        };
        screen = std::make_unique<DTX_Form>(nullptr, "DTX", Qt::Window);
        DTX_Form& f = *screen;
        f.Engine.Settings.DTP_FixedTone = p.fixedTone;
        f.Engine.Settings.DTP_FixedToneFreq = p.fixedFreq;
        f.Engine.Settings.DTP_SteppedTone = p.steppedTone;
        f.Engine.Settings.DTP_StartFreq = p.dtpStart;
        f.Engine.Settings.DTP_FreqStep = p.dtpStep;
        f.Engine.Settings.DTP_NumberOfSteps = p.dtpSteps;
        f.Engine.Settings.DTF_Tone = 2;
        f.Engine.Settings.DTF_StartFreq = p.dtfStart;
        f.Engine.Settings.DTF_FreqStep = p.dtfStep;
        f.Engine.Settings.DTF_NumberOfPoints = p.dtfPoints;
        f.Engine.Settings.DTF_InvertPhase = p.invert;
        f.Engine.Settings.CableLossPer100Meters = LossPer100m;
    }
    void TearDown() override
    {
        if (screen) {
            screen->Remote.DTX_RMT_AbortSweep();
            if (screen->isVisible())
                screen->btn_Exit_Clicked();
        }
        screen.reset();
        DTX_Settings::TxRxFreqRule = nullptr;
        RPTUI_RecordLabelHook = nullptr;
        Gp_Generator = nullptr;
        Gp_Receiver = nullptr;
        Gp_Buzzer = nullptr;
        STATUS_PAsTempShutDown_Alarm = false;
        STATUS_PAsTemp = 25.0;
        DTX_ReleaseSweep();
        if (reportOpen) {
            SQLREP_CloseCurrentDataBase();
            SQLREP_CurrentReportName.clear();
        }
    }

    // A new active report with a sector, its site and sector known: a
    // record goes in without a dialog. Closed at the test's end.
    void openReport(const char* path)
    {
        SQLREP_EditorRunning = 0;
        ASSERT_EQ(SQLREP_CreateNewReportDB(path), 0);
        reportOpen = true;
        _Sector_ sector{};
        std::strcpy(sector.Sector, "Alpha");
        ASSERT_EQ(SQLREP_Add_NewSector(&sector, nullptr), 0);
        SQLREP_HaveSiteInfo = 1;
        SQLREP_HaveSectorInfo = 1;
    }

    void port(const std::string& name)
    {
        ASSERT_EQ(sim->send(R"(sim.scenario {"cable": {"port": ")" + name + "\"}}"), "OK");
    }

    // Answers the next shared warning boxes in turn: each records its caption
    // and text, runs its action (may be empty) and presses OK.
    void answerBoxes(std::vector<std::function<void()>> actions)
    {
        pending = std::move(actions);
        armNextBox();
    }
    // Waits until the boxes answerBoxes was given are answered.
    bool boxesAnswered()
    {
        return QTest::qWaitFor([this] { return pending.empty() && !Gp_WarningOK->isVisible(); }, 5000);
    }
    void armNextBox()
    {
        if (pending.empty())
            return;
        answerModal("Warining OK", [this](QWidget* box) {
            auto* label = box->findChild<QLabel*>("lbl_Message");
            boxes.push_back({box->windowTitle().toStdString(), label ? label->text().toStdString() : ""});
            auto action = pending.front();
            pending.erase(pending.begin());
            if (action)
                action();
            clickButton(box, "btn_OK");
            armNextBox();
        });
    }

    // Both halves calibrated through their prompts, the port on the line after.
    // Through the calibration dialog (left with Calibrate, both halves on).
    void calibrateBoth()
    {
        screen->chk_DTP_Active->setChecked(true);
        screen->chk_DTF_Active->setChecked(true);
        answerModal("frm_DTX_Config_Cal", [](QWidget* d) { clickButton(d, "btn_Cal"); });
        answerBoxes({[this] { port("pimstd"); }, [this] { port("load"); }, [this] { port("open"); },
                     [this] { port("short"); }});
        screen->btn_Calibrate_Clicked();
        ASSERT_TRUE(dtxflow::idle(*screen));
        port("line");
        ASSERT_TRUE(screen->DTP_Calibrated);
        ASSERT_TRUE(screen->DTF_Calibrated);
    }

    // Distance (metres) and value of the highest point of a response.
    static std::pair<double, double> peak(const Vector_Distance& v)
    {
        int best = 0;
        for (int i = 1; i < v.NumberOfPoints; ++i)
            if (v.Points[i].Value > v.Points[best].Value)
                best = i;
        return {v.Points[best].Distance, v.Points[best].Value};
    }

    // Saves the screen's set-up into the state file as Save Setup does (the
    // global section, then the screen's): the close's code, the file's text
    // in *text.
    int saveState(const std::string& file, std::string* text)
    {
        EXPECT_EQ(INI_OpenWriteFile(file.c_str()), 0);
        INI_WriteSection("GLOBAL");
        INI_WriteKeyValueInt("Rev", 302);
        screen->Engine.SaveState();
        const int rc = INI_CloseWriteFile();
        *text = root.read(file);
        return rc;
    }
    // Writes text into the state file and loads it into a new screen with
    // the plan's counts, as Load Setup does.
    void loadState(const std::string& file, const std::string& text)
    {
        root.write(file, text);
        screen = std::make_unique<DTX_Form>(nullptr, "DTX", Qt::Window);
        screen->Engine.Settings.DTP_NumberOfSteps = plan.dtpSteps;
        screen->Engine.Settings.DTF_NumberOfPoints = plan.dtfPoints;
        EXPECT_EQ(INI_OpenReadFile(file.c_str()), 0);
        screen->Engine.LoadState();
        INI_CloseReadFile();
    }

    size_t mark() const { return sim->requests().size(); }
    // The last generator on/off request of a tone since the mark (its read
    // "get:txonoff[n]" is none).
    std::string lastOnOff(size_t from, int tone) const
    {
        const std::string key = "set:txonoff[" + std::to_string(tone) + "]";
        std::string last;
        for (const std::string& r : sim->requests(from))
            if (r.rfind(key, 0) == 0)
                last = r;
        return last;
    }
    // The requests since the mark end with both tones off and read back.
    bool endsWithTonesOff(size_t from) const { return tonesoff::endsOffAndReadBack(sim->requests(from)); }

    TestRoot root;
    std::unique_ptr<HwSim> sim;
    std::unique_ptr<TestStatusBar> bar;
    std::unique_ptr<Buzzer> buzzer;
    Generator generator;
    Receiver receiver;
    std::unique_ptr<DTX_Form> screen;
    Plan plan{};
    std::vector<Box> boxes;
    std::vector<std::function<void()>> pending;  // actions of the boxes still to come
    bool reportOpen = false;
};

}  // namespace dtxtest
