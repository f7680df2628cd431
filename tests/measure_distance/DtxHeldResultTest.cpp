// The distance screen's finished result, held by the engines' base with its
// run's copy of its inputs: a touch start that ends before its first reading
// (its switch-on or switch-off first refused, stopped during either) leaves
// it on the screen, recordable, and answering the SCPI and JSON queries,
// while a remote start withdraws the halves it measures at once; a change of
// an input it was measured with (the window and the antenna among them)
// withdraws it from every view, whichever path changed it, while a change of
// what only shows it keeps it, every view giving its points at their own
// distances and its levels as measured, in the units of now.
#include "DtxFixture.h"
#include "SweepBoxAnswerer.h"
#include "tests/reports/ReportFixture.h"

#include "core/RemoteBridge.h"
#include "foundation/DToolBox.h"
#include "foundation/IniFile.h"
#include "foundation/MeasurementEngine.h"
#include "measure/distance/DTX_Config_X_Scale_Form.h"
#include "toolkit/DRangeTrace.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>

#include <jansson.h>

#include <cmath>
#include <future>

namespace dtxheld {

using namespace dtxtest;

// Runs f on a thread of its own (a server's), the event loop turning.
template <class F>
auto onServer(F f)
{
    auto future = std::async(std::launch::async, f);
    while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return future.get();
}

class DtxHeld : public Dtx {
protected:
    // A calibrated screen with a finished Start of both halves.
    void finishedResult()
    {
        start(P301);
        screen->show();
        screen->RegisterRemote();
        calibrateBoth();
        ASSERT_FALSE(HasFatalFailure());
        run();
        pimPoints = screen->DistanceGraph->PIMTrace->count();
        faultPoints = screen->DistanceGraph->RLossTrace->count();
        ASSERT_GT(pimPoints, 0);
        ASSERT_GT(faultPoints, 0);
        finished = remote();
    }
    // A Start that runs through: both halves' data valid again.
    void run()
    {
        dtxflow::start(*screen);
        ASSERT_TRUE(screen->DTP_HaveValidData);
        ASSERT_TRUE(screen->DTF_HaveValidData);
        ASSERT_TRUE(screen->btn_ReportPlot->isVisible());
    }
    // The result as the remote clients read it, on a server's thread: the
    // JSON valid flags and settings' flags, the SCPI data of both halves.
    std::vector<double> remote()
    {
        return onServer([this] {
            std::vector<double> out;
            for (int id : {15, 16}) {
                double v = -1;
                screen->Remote.DTX_RMT_GetParameter(id, &v);
                out.push_back(v);
            }
            std::string settings;
            screen->Remote.DTX_RMT_GetSetting(&settings);
            out.push_back(settings.find("\"DTP_HaveValidData\":true") != std::string::npos);
            out.push_back(settings.find("\"DTF_HaveValidData\":true") != std::string::npos);
            for (int id : {101, 201}) {
                std::vector<double> values(500);
                int n = -1;
                screen->Remote.GetSCPI_DoubleData(id, values.data(), &n);
                out.insert(out.end(), values.begin(), values.begin() + std::max(n, 0));
            }
            return out;
        });
    }
    // Every view shows the finished result (the transmitter known off).
    void expectFinishedResult()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return screen->btn_ReportPlot->isVisible(); }, 5000));
        EXPECT_EQ(screen->DistanceGraph->PIMTrace->count(), pimPoints);
        EXPECT_EQ(screen->DistanceGraph->RLossTrace->count(), faultPoints);
        EXPECT_TRUE(remote() == finished);
    }
    // No view shows a result.
    void expectNoResult()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !screen->btn_ReportPlot->isVisible(); }, 5000));
        screen->UpdateGraph();
        EXPECT_EQ(screen->DistanceGraph->PIMTrace->count(), 0);
        EXPECT_EQ(screen->DistanceGraph->RLossTrace->count(), 0);
        EXPECT_EQ(remote(), (std::vector<double>{0, 0, 0, 0}));
    }

    // One half's result in each remote view: the JSON valid-data parameter
    // and the settings document's flag, the SCPI head and data, and the
    // half's column of the graph document.
    struct Views {
        double param = -1;
        bool flag = false;
        std::vector<double> head, data, column;
        bool operator==(const Views& o) const
        {
            return param == o.param && flag == o.flag && head == o.head && data == o.data && column == o.column;
        }
    };
    Views views(bool pim)
    {
        root.write("/pim/reports/temp/.keep", "");
        return onServer([this, pim] {
            Views v;
            screen->Remote.DTX_RMT_GetParameter(pim ? 15 : 16, &v.param);
            std::string text;
            screen->Remote.DTX_RMT_GetSetting(&text);
            v.flag = text.find(pim ? "\"DTP_HaveValidData\":true" : "\"DTF_HaveValidData\":true") != std::string::npos;
            for (auto [id, out] : {std::pair{pim ? 102 : 202, &v.head}, std::pair{pim ? 101 : 201, &v.data}}) {
                std::vector<double> values(500);
                int n = -1;
                screen->Remote.GetSCPI_DoubleData(id, values.data(), &n);
                out->assign(values.begin(), values.begin() + std::max(n, 0));
            }
            screen->Remote.DTX_RMT_GetGraph(&text);
            json_t* doc = json_loads(root.read("/pim/reports/temp/DTXGraph.txt").c_str(), 0, nullptr);
            size_t i = 0;
            json_t* point = nullptr;
            json_array_foreach(json_object_get(doc, "Data"), i, point) {
                v.column.push_back(json_number_value(json_object_get(point, pim ? "Y1" : "Y2")));
            }
            json_decref(doc);
            return v;
        });
    }
    DTrace* trace(bool pim) const
    {
        return pim ? static_cast<DTrace*>(screen->DistanceGraph->PIMTrace)
                   : static_cast<DTrace*>(screen->DistanceGraph->RLossTrace);
    }
    // No view gives anything of the half: the graph draws none of it, and the
    // remote queries answer as before any sweep (the window of now and no
    // points in the head, no data, zeros in the graph document).
    void expectNone(bool pim)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return trace(pim)->count() == 0; }, 5000));
        const Views v = views(pim);
        const DTX_Settings& s = screen->Engine.Settings;
        const double k = s.Distance_Units == DIST_Meters ? 1.0 : DTOOL_FeetPerMetre;
        EXPECT_EQ(v.param, 0.0);
        EXPECT_FALSE(v.flag);
        EXPECT_EQ(v.head, (std::vector<double>{s.Graph_StartDistance * k, s.Graph_EndDistance * k, 0.0}));
        EXPECT_TRUE(v.data.empty());
        EXPECT_TRUE(std::all_of(v.column.begin(), v.column.end(), [](double y) { return y == 0.0; }));
    }
    // The half's held data as every view places it: the head's first and
    // last distances are the first and last point's own in the units of now
    // (printed alike), its count the points', one value a point, and the
    // graph draws each point at its own distance. Without the antenna shown
    // each point lies where a client reading the head places it (with it,
    // the points beyond the antenna lie further apart than those before).
    void expectPlaced(bool pim)
    {
        const Vector_Distance& d = pim ? screen->DTP_DistanceData : screen->DTF_DistanceData;
        const int units = screen->Engine.Settings.Distance_Units;
        const Views v = views(pim);
        ASSERT_EQ(v.head.size(), 3u);
        const int n = int(v.head[2]);
        ASSERT_GT(n, 1);
        ASSERT_EQ(n, d.NumberOfPoints);
        EXPECT_EQ(int(v.data.size()), n);
        const auto printed = [](double x) { return QString::asprintf("%.1f", x).toStdString(); };
        EXPECT_EQ(printed(v.head[0]), printed(d.Points[0].GetDistance(units)));
        EXPECT_EQ(printed(v.head[1]), printed(d.Points[n - 1].GetDistance(units)));
        const double step = (v.head[1] - v.head[0]) / (n - 1);
        for (int i = 0; i < n && !screen->Engine.Settings.DisplayAntenna; ++i)
            ASSERT_NEAR(d.Points[i].GetDistance(units), v.head[0] + i * step, 1e-3) << "point " << i;
        DTrace* t = trace(pim);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return t->count() == n && t->at(n - 1)->X == d.Points[n - 1].GetDistance(units); }, 5000));
        EXPECT_EQ(t->at(0)->X, d.Points[0].GetDistance(units));
    }
    // The distance of the half's highest point, as a client reading the
    // head places it.
    double peakByHead(bool pim)
    {
        const Vector_Distance& d = pim ? screen->DTP_DistanceData : screen->DTF_DistanceData;
        const Views v = views(pim);
        int best = 0;
        for (int i = 1; i < d.NumberOfPoints; ++i)
            if (d.Points[i].Value > d.Points[best].Value)
                best = i;
        return v.head.size() == 3 && v.head[2] > 1 ? v.head[0] + best * (v.head[1] - v.head[0]) / (v.head[2] - 1)
                                                    : NAN;
    }

    // The set-up file text loaded into the screen, as Load Setup does.
    void load(const std::string& text)
    {
        root.write(kSetup, text);
        ASSERT_EQ(INI_OpenReadFile(kSetup), 0);
        EXPECT_EQ(screen->Engine.LoadState(), 0);
        INI_CloseReadFile();
    }
    static constexpr const char* kSetup = "/pim/setups/held.state";

    int pimPoints = 0;
    int faultPoints = 0;
    std::vector<double> finished;
};

// ---- A start that takes no reading -------------------------------------------------

enum class Start { Touch, ScpiPim, ScpiFault, Json };
enum class Ending { SwitchOnRefused, StoppedDuringSwitchOn, SwitchOffFirstRefused, StoppedDuringSwitchOff };

struct KeptCase {
    const char* name;
    Start start;
    Ending ending;
    friend void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }
};

class DtxHeldKept : public DtxHeld, public ::testing::WithParamInterface<KeptCase> {};

// A finished result, then a start that reads nothing: tone 1's switch-on is
// refused, or answered late and stopped meanwhile; or, with a switch-off
// that could not be confirmed before, the start's switch-off first is
// refused (then retried by Stop), or answered late and stopped meanwhile. A
// touch Start leaves the finished result in every view, recordable. A remote
// start (the SCPI measurement of a half, the JSON sweep of both) took the
// data of the halves it measures from every view as it was taken: its
// queries answer only what it measured, nothing; the other half stays.
TEST_P(DtxHeldKept, AStartThatReadsNothingKeepsTheFinishedResultUnlessRemote)
{
    const KeptCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(finishedResult());
    const Views finishedViews[2] = {views(false), views(true)};
    SweepBoxAnswerer answers(*sim);
    const bool offFirst = c.ending == Ending::SwitchOffFirstRefused || c.ending == Ending::StoppedDuringSwitchOff;
    const bool stop = c.ending == Ending::StoppedDuringSwitchOn || c.ending == Ending::StoppedDuringSwitchOff;
    if (offFirst)
        MEAS_MarkMayBeOn(GEN_Tone1);
    // Tone 1's first request: its switch-on, or its off of what may be on.
    ASSERT_EQ(sim->send(stop ? "sim.fault txonoff[1]@1 delay 4000"
                             : offFirst ? "sim.fault txonoff[1] ERROR 5" : "sim.fault txonoff[1]@1 ERROR 5"),
              "OK");
    // A touch Start's Cancel ends the half under way; the Start measures
    // distance to PIM alone here, so that nothing else reads.
    const bool pimAlone = stop && c.start == Start::Touch;
    if (pimAlone)
        screen->chk_DTF_Active->setChecked(false);
    const size_t from = mark();
    switch (c.start) {
    case Start::Touch:
        screen->btn_Start_Clicked();
        break;
    case Start::ScpiPim:
        screen->Remote.SCPI_DoCMD(RMT_CMD_DTP_MEAS);
        break;
    case Start::ScpiFault:
        screen->Remote.SCPI_DoCMD(RMT_CMD_DTF_MEAS);
        break;
    case Start::Json:
        ASSERT_EQ(onServer([this] { return screen->Remote.DTX_RMT_StartSweep(); }), 0);
        break;
    }
    if (stop) {
        const char* held = offFirst ? "set:txonoff[1] 0" : "set:txonoff[1] 1";
        ASSERT_TRUE(QTest::qWaitFor([&] { return countRequests(*sim, from, held) == 1; }, 10000));
        // The progress box's Cancel, or the JSON client's abort.
        if (c.start == Start::Json)
            onServer([this] { return screen->Remote.DTX_RMT_AbortSweep(); });
        else
            screen->Engine.Cancel();
        ASSERT_EQ(sim->send("sim.release"), "OK");
    }
    ASSERT_TRUE(dtxflow::idle(*screen));
    DrainHardwareQueue();
    QCoreApplication::processEvents();
    if (MEAS_TxMayBeOn()) {
        // The switch-off first was refused: Stop, in Start's place, retries it.
        ASSERT_EQ(c.ending, Ending::SwitchOffFirstRefused);
        ASSERT_EQ(sim->send("sim.clear"), "OK");
        QTest::mouseClick(screen->btn_StopPlot, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([] { return !MEAS_TxMayBeOn(); }, 10000));
        DrainHardwareQueue();
        QCoreApplication::processEvents();
    }
    if (pimAlone)
        screen->chk_DTF_Active->setChecked(true);
    EXPECT_EQ(countRequests(*sim, from, "get:rxmagangfwdrev") + countRequests(*sim, from, "get:s11dbdeg"), 0);
    EXPECT_EQ(countRequests(*sim, from, "set:txonoff[2] 1"), 0);
    ASSERT_FALSE(MEAS_TxMayBeOn());
    EXPECT_FALSE(screen->Engine.LastRunRead());
    if (c.start == Start::Touch) {
        EXPECT_TRUE(screen->Engine.HasResult());
        EXPECT_TRUE(screen->DTP_HaveValidData);
        EXPECT_TRUE(screen->DTF_HaveValidData);
        expectFinishedResult();
        EXPECT_TRUE(views(false) == finishedViews[0]);
        EXPECT_TRUE(views(true) == finishedViews[1]);
    } else {
        const bool cleared[2] = {c.start != Start::ScpiPim, c.start != Start::ScpiFault};
        for (const bool pim : {false, true}) {
            SCOPED_TRACE(pim ? "distance to PIM" : "distance to fault");
            if (cleared[pim]) {
                expectNone(pim);
            } else {
                EXPECT_TRUE(views(pim) == finishedViews[pim]);
                EXPECT_EQ(trace(pim)->count(), pim ? pimPoints : faultPoints);
            }
        }
        EXPECT_EQ(screen->Engine.HasResult(), c.start != Start::Json);
        EXPECT_EQ(screen->btn_ReportPlot->isVisible(), c.start != Start::Json);
    }

    // A start that reads replaces it: its first reading takes the finished
    // result from every view, its own data is the result at its end.
    ASSERT_EQ(sim->send("sim.clear"), "OK");
    ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev#2 delay 4000"), "OK");
    const size_t again = mark();
    screen->btn_Start_Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return countRequests(*sim, again, "get:rxmagangfwdrev") == 2; }, 10000));
    EXPECT_TRUE(screen->Engine.LastRunRead());
    EXPECT_FALSE(screen->DTP_HaveValidData);
    EXPECT_FALSE(screen->DTF_HaveValidData);
    EXPECT_TRUE(QTest::qWaitFor([this] { return screen->DistanceGraph->PIMTrace->count() == 0; }, 2000));
    EXPECT_EQ(remote(), (std::vector<double>{0, 0, 0, 0}));
    ASSERT_EQ(sim->send("sim.release"), "OK");
    ASSERT_TRUE(dtxflow::idle(*screen));
    DrainHardwareQueue();
    EXPECT_TRUE(QTest::qWaitFor([this] { return screen->btn_ReportPlot->isVisible(); }, 5000));
    EXPECT_EQ(screen->DistanceGraph->PIMTrace->count(), pimPoints);
    EXPECT_EQ(screen->DistanceGraph->RLossTrace->count(), faultPoints);
    const std::vector<double> now = remote();
    ASSERT_EQ(now.size(), finished.size());
    EXPECT_EQ(std::vector<double>(now.begin(), now.begin() + 4), (std::vector<double>{1, 1, 1, 1}));
}

const KeptCase kKept[] = {
    {"TouchSwitchOnRefused", Start::Touch, Ending::SwitchOnRefused},
    {"ScpiSwitchOnRefused", Start::ScpiPim, Ending::SwitchOnRefused},
    {"JsonSwitchOnRefused", Start::Json, Ending::SwitchOnRefused},
    {"TouchStoppedDuringSwitchOn", Start::Touch, Ending::StoppedDuringSwitchOn},
    {"ScpiStoppedDuringSwitchOn", Start::ScpiPim, Ending::StoppedDuringSwitchOn},
    {"JsonAbortedDuringSwitchOn", Start::Json, Ending::StoppedDuringSwitchOn},
    {"TouchSwitchOffFirstRefused", Start::Touch, Ending::SwitchOffFirstRefused},
    {"ScpiSwitchOffFirstRefused", Start::ScpiPim, Ending::SwitchOffFirstRefused},
    {"ScpiFaultSwitchOffFirstRefused", Start::ScpiFault, Ending::SwitchOffFirstRefused},
    {"JsonSwitchOffFirstRefused", Start::Json, Ending::SwitchOffFirstRefused},
    {"TouchStoppedDuringSwitchOff", Start::Touch, Ending::StoppedDuringSwitchOff},
    {"ScpiStoppedDuringSwitchOff", Start::ScpiPim, Ending::StoppedDuringSwitchOff},
    {"ScpiFaultStoppedDuringSwitchOff", Start::ScpiFault, Ending::StoppedDuringSwitchOff},
    {"JsonAbortedDuringSwitchOff", Start::Json, Ending::StoppedDuringSwitchOff},
};

INSTANTIATE_TEST_SUITE_P(Cases, DtxHeldKept, ::testing::ValuesIn(kKept),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Setting changes ---------------------------------------------------------------

// A JSON settings request, as its server's thread takes it: its code.
int jsonSet(DTX_Form& screen, const char* text)
{
    json_t* settings = json_loads(text, 0, nullptr);
    std::string reply;
    const int rc = onServer([&] { return screen.Remote.DTX_RMT_SetSetting(settings, &reply); });
    json_decref(settings);
    return rc;
}

// Each change after a finished result: one that shapes what was measured
// withdraws it from every view at once (the screen hears of it on its own
// thread); one that only shows it keeps it. Rows in turn over one screen: a
// withdrawn result is measured again before the next row.
TEST_F(DtxHeld, ASettingChangeWithdrawsTheResultInEveryViewWhateverThePath)
{
    ASSERT_NO_FATAL_FAILURE(finishedResult());
    DTX_Engine& engine = screen->Engine;
    DTX_Settings& settings = engine.Settings;
    const auto touch = [&](std::function<void()> change) { ASSERT_TRUE(engine.Change(change)); };
    const auto scpi = [&](int id, double value) {
        EXPECT_EQ(onServer([&] { return screen->Remote.SetSCPI_Parameter(id, value); }), 0);
    };
    const struct {
        const char* name;
        std::function<void()> change;
        bool withdraws;
    } rows[] = {
        {"touch power", [&] { touch([&] { settings.DTP_TxPowerLevel = 40.0; }); }, true},
        {"touch cable velocity", [&] { touch([&] { settings.CableRelVolocity = 0.8; }); }, true},
        {"touch cable", [&] { touch([&] { settings.CablePartNumber = "LDF4-50A"; }); }, true},
        {"touch distance-to-PIM off and on",
         [&] {
             screen->chk_DTP_Active->setChecked(false);
             screen->chk_DTP_Active->setChecked(true);
         },
         false},
        {"touch units", [&] { touch([&] { settings.Distance_Units = DIST_Feet; }); }, false},
        {"SCPI power", [&] { scpi(16, 41.0); }, true},
        {"SCPI loss", [&] { scpi(21, 7.0); }, true},
        {"SCPI velocity", [&] { scpi(23, 0.85); }, true},
        {"SCPI the same power", [&] { scpi(16, 43.0); }, false},
        {"JSON power", [&] { EXPECT_EQ(jsonSet(*screen, R"({"DTP_TxPowerLevel": 39})"), 0); }, true},
        {"JSON units", [&] { EXPECT_EQ(jsonSet(*screen, R"({"DTX_DistUnits": 7, "DTP_PIMUnits": 2})"), 0); }, false},
        {"JSON refused", [&] { EXPECT_EQ(jsonSet(*screen, R"({"DTP_TxPowerLevel": 60})"), -1); }, false},
        {"set-up load of another power", [&] { load("\n[DTXTest]\nDTP_TxPowerLevel = 38.000000\n"); }, true},
        {"set-up load of the units", [&] { load("\n[DTXTest]\nDistance_Units = 2\n"); }, false},
        {"set-up load of the calibration",
         [&] {
             std::string text;
             ASSERT_EQ(saveState(kSetup, &text), 0);
             load(text);
         },
         true},
        {"JSON IM order", [&] { EXPECT_EQ(jsonSet(*screen, R"({"DTP_IM": 5})"), 0); }, false},
        // Last: the receiver's sample count as the JSON GEN-SetSettings
        // request sets it ("RX_NOS"), then tells the engines.
        {"receiver's sample count",
         [&] {
             onServer([&] { return receiver.SetSettingsSamples(receiver.SettingsSamples() == 128 ? 256 : 128); });
             MEAS_SettingsChanged();
             QCoreApplication::processEvents();
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row from the settings of the finished result.
        touch([&] {
            settings.DTP_TxPowerLevel = 43.0;
            settings.CableRelVolocity = 0.88;
            settings.Distance_Units = DIST_Meters;
        });
        if (!screen->DTP_HaveValidData) {
            ASSERT_NO_FATAL_FAILURE(run());
            pimPoints = screen->DistanceGraph->PIMTrace->count();
            faultPoints = screen->DistanceGraph->RLossTrace->count();
            finished = remote();
        }
        row.change();
        ASSERT_FALSE(HasFatalFailure());
        if (row.withdraws) {
            EXPECT_FALSE(screen->Engine.HasResult());
            expectNoResult();
        } else {
            EXPECT_TRUE(screen->Engine.HasResult());
            screen->UpdateScreen();
            expectFinishedResult();
        }
    }
}

// ---- The window and the antenna ------------------------------------------------------

// The window and the antenna set the time points the data is computed at.
// A change of them after a finished result, by SCPI, by touch (the distance
// axis dialog), by JSON or a set-up load, keeps the data, as does one of the
// units: every view places each point at its own distance, the heads
// describing the held data (no view places a point where it was not
// measured). Rows in turn over one screen, each from its own set-up.
TEST_F(DtxHeld, NoViewPlacesAPointWhereItWasNotMeasured)
{
    ASSERT_NO_FATAL_FAILURE(finishedResult());
    root.write("/pim/setups/global.settings", "");
    DTX_Engine& engine = screen->Engine;
    DTX_Settings& settings = engine.Settings;
    const auto scpi = [&](int id, double value) {
        EXPECT_EQ(onServer([&] { return screen->Remote.SetSCPI_Parameter(id, value); }), 0);
    };
    const auto axisDialog = [&](std::function<void(DTX_Config_X_Scale_Form&)> set) {
        return [this, set] {
            answerModal("frm_DTX_Config_X_Scale", [set](QWidget* w) {
                auto* d = static_cast<DTX_Config_X_Scale_Form*>(w);
                set(*d);
                clickButton(d, "btn_OK");
            });
            emit screen->DistanceGraph->ConfigXAxis();
        };
    };
    const struct {
        const char* name;
        bool antenna;  // the result is measured with the antenna shown
        std::function<void()> change;
    } rows[] = {
        {"SCPI end distance", false, [&] { scpi(18, 200.0); }},
        {"SCPI the same end distance", false, [&] { scpi(18, 100.0); }},
        {"SCPI antenna shown", false, [&] { scpi(24, 1.0); }},
        {"SCPI antenna place, not shown", false, [&] { scpi(26, 30.0); }},
        {"SCPI antenna place, shown", true, [&] { scpi(26, 30.0); }},
        {"SCPI the same antenna place, shown", true, [&] { scpi(26, 50.0); }},
        {"touch end distance", false, axisDialog([](DTX_Config_X_Scale_Form& d) { d.EndDistance = 150.0; })},
        {"touch antenna shown", false,
         axisDialog([](DTX_Config_X_Scale_Form& d) { d.chk_AntLocation->setChecked(true); })},
        {"touch antenna place, shown", true,
         axisDialog([](DTX_Config_X_Scale_Form& d) { d.AntennaDistance = 70.0; })},
        {"touch feet", true,
         axisDialog([](DTX_Config_X_Scale_Form& d) { d.rbtn_Units_Feet->setChecked(true); })},
        {"JSON start distance", false, [&] { EXPECT_EQ(jsonSet(*screen, R"({"DTX_StartDist": 10})"), 0); }},
        // A JSON set does not redraw the screen: its next refresh shows it.
        {"JSON the same window and feet", false,
         [&] {
             EXPECT_EQ(jsonSet(*screen, R"({"DTX_StartDist": 0, "DTX_EndDist": 100, "DTX_AntDist": 50, "DTX_DistUnits": 7})"),
                       0);
             screen->UpdateScreen();
         }},
        {"set-up load of another window", false,
         [&] { load("\n[DTXTest]\nGraph_StartDistance = 0.000000\nGraph_EndDistance = 150.000000\n"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(engine.Change([&] {
            settings.Graph_StartDistance = 0.0;
            settings.Graph_EndDistance = 100.0;
            settings.DisplayAntenna = row.antenna;
            settings.AntennaDistance = 50.0;
            settings.Distance_Units = DIST_Meters;
        }));
        SavedSettings.DistanceUnits = 2;
        if (!engine.HasResult()) {
            ASSERT_NO_FATAL_FAILURE(run());
        }
        screen->UpdateScreen();
        row.change();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(engine.HasResult());
        for (const bool pim : {true, false}) {
            SCOPED_TRACE(pim ? "distance to PIM" : "distance to fault");
            expectPlaced(pim);
        }
    }

    // Measured again over a window twice as long, the heads place the PIM
    // source and the fault where the line has them.
    ASSERT_TRUE(engine.Change([&] {
        settings.Graph_EndDistance = 200.0;
        settings.DisplayAntenna = false;
        settings.Distance_Units = DIST_Meters;
    }));
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_NEAR(peakByHead(true), SourceM, 2.0);
    EXPECT_NEAR(peakByHead(false), ReflectorM, 2.0);
    EXPECT_NO_FATAL_FAILURE(expectPlaced(true));
}

// ---- Units ----------------------------------------------------------------------------

// The units changed after a finished distance-to-PIM result (measured in dBm
// and metres, 43 dBm), by touch (the axis dialogs), by SCPI (what the server
// does for MEAS:UNIT:PIM and MEAS:UNIT:DIST) and by JSON: the result stays,
// and the screen, its peak text, the record and the remote queries give the
// level measured and the points' own distances in the units of now, each
// from what it gave in the units it was measured in.
TEST_F(DtxHeld, EveryViewGivesTheMeasuredLevelInTheUnitsOfNow)
{
    ASSERT_NO_FATAL_FAILURE(finishedResult());
    openReport(kActive);
    root.write("/pim/setups/global.settings", "");
    PimTestPoint& tp = *Gp_LastPIMTestPoint;
    ASSERT_EQ(tp.Units, 1);
    ASSERT_EQ(screen->Engine.Settings.Distance_Units, DIST_Meters);
    const double power = 43.0;

    // What each view gives in dBm and metres.
    struct Given {
        std::vector<std::pair<double, double>> drawn;  // the PIM trace
        double peak = 0, peakAt = 0;                   // its highest point (the peak text's)
        std::vector<double> head, data, column;        // SCPI head and data, the graph document
        std::string recorded;                          // PIM_Max, its place, return loss and its place
    };
    int records = 0;
    const auto given = [&] {
        Given g;
        DTrace* t = screen->DistanceGraph->PIMTrace;
        for (int i = 0; i < t->count(); ++i)
            g.drawn.emplace_back(t->at(i)->X, t->at(i)->Y);
        double minY = 0, minX = 0;
        t->GetMinMaxYPoint(&minY, &minX, &g.peak, &g.peakAt);
        const Views v = views(true);
        g.head = v.head;
        g.data = v.data;
        g.column = v.column;
        const std::string label = "record " + std::to_string(++records);
        EXPECT_EQ(onServer([&] { return screen->Remote.DTX_RMT_RecoredReading(label.c_str(), ""); }), 0);
        const std::vector<std::string> row = Look(root.host(kActive)).rows(
            "SELECT printf('%.6f|%.6f|%.6f|%.6f|%.1f', PIM_Max, PIM_MaxLocation, RLoss_Max, RLoss_MaxLocation, "
            "PowerLevel) FROM DTX WHERE TestPoint = '" + label + "'");
        g.recorded = row.size() == 1 ? row[0] : "rows: " + std::to_string(row.size());
        return g;
    };
    const Given measured = given();
    ASSERT_EQ(measured.drawn.size(), size_t(pimPoints));
    ASSERT_EQ(measured.data.size(), size_t(pimPoints));

    const auto scpiUnits = [&](int pimUnits, int distanceUnits) {
        return [&, pimUnits, distanceUnits] {
            {
                QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
                tp.Units = pimUnits;
                SavedSettings.DistanceUnits = distanceUnits == DIST_Meters ? 2 : 1;
            }
            QCoreApplication::postEvent(screen.get(), new RemoteCommandEvent(RMT_CMD_DTX_UNITS));
            QCoreApplication::processEvents();
        };
    };
    const auto pimDialog = [&](const char* button) {
        return [this, button] {
            answerModal("ConfigPimSCale", [button](QWidget* d) {
                d->findChild<QRadioButton*>(button)->setChecked(true);
                clickButton(d, "btn_OK");
            });
            emit screen->DistanceGraph->ConfigPIMAxis();
        };
    };
    const auto distanceDialog = [&](const char* button) {
        return [this, button] {
            answerModal("frm_DTX_Config_X_Scale", [button](QWidget* d) {
                d->findChild<QRadioButton*>(button)->setChecked(true);
                clickButton(d, "btn_OK");
            });
            emit screen->DistanceGraph->ConfigXAxis();
        };
    };
    const struct {
        const char* name;
        std::function<void()> change;
        bool dBc;
        int distanceUnits;
    } rows[] = {
        {"touch dBc", pimDialog("rbtn_dBc"), true, DIST_Meters},
        {"touch feet", distanceDialog("rbtn_Units_Feet"), true, DIST_Feet},
        {"touch dBm and metres",
         [&] {
             pimDialog("rbtn_dBm")();
             distanceDialog("rbtn_Units_Meters")();
         },
         false, DIST_Meters},
        {"SCPI dBc", scpiUnits(0, DIST_Meters), true, DIST_Meters},
        {"SCPI feet", scpiUnits(0, DIST_Feet), true, DIST_Feet},
        {"SCPI dBm", scpiUnits(1, DIST_Feet), false, DIST_Feet},
        // A JSON set does not redraw the screen: its next refresh shows it.
        {"JSON metres",
         [&] {
             EXPECT_EQ(jsonSet(*screen, R"({"DTX_DistUnits": 6})"), 0);
             screen->UpdateScreen();
         },
         false, DIST_Meters},
        {"JSON feet, dBc to the client",
         [&] {
             EXPECT_EQ(jsonSet(*screen, R"({"DTX_DistUnits": 7, "DTP_PIMUnits": 2})"), 0);
             screen->UpdateScreen();
         },
         false, DIST_Feet},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(tp.Units, row.dBc ? 0 : 1);
        ASSERT_EQ(screen->Engine.Settings.Distance_Units, row.distanceUnits);
        EXPECT_TRUE(screen->Engine.HasResult());
        EXPECT_TRUE(screen->btn_ReportPlot->isVisible());
        const double k = row.distanceUnits == DIST_Meters ? 1.0 : DTOOL_FeetPerMetre;
        const Given now = given();
        // The screen and its peak text: each point at its own distance, the
        // level against the power it was measured at.
        ASSERT_EQ(now.drawn.size(), measured.drawn.size());
        for (size_t i = 0; i < now.drawn.size(); ++i) {
            ASSERT_DOUBLE_EQ(now.drawn[i].first, measured.drawn[i].first * k) << i;
            ASSERT_DOUBLE_EQ(now.drawn[i].second, measured.drawn[i].second - (row.dBc ? power : 0.0)) << i;
        }
        EXPECT_DOUBLE_EQ(now.peak, measured.peak - (row.dBc ? power : 0.0));
        EXPECT_DOUBLE_EQ(now.peakAt, measured.peakAt * k);
        // The remote queries: the data against the power rounded, the head
        // in the distance units of now, the graph document as measured.
        ASSERT_EQ(now.data.size(), measured.data.size());
        for (size_t i = 0; i < now.data.size(); ++i)
            ASSERT_DOUBLE_EQ(now.data[i], measured.data[i] - (row.dBc ? power : 0.0)) << i;
        EXPECT_EQ(now.head, (std::vector<double>{measured.head[0] * k, measured.head[1] * k, measured.head[2]}));
        EXPECT_EQ(now.column, measured.column);
        // The record files the level measured, in dBm at metres.
        EXPECT_EQ(now.recorded, measured.recorded);
    }
    std::string settings;
    onServer([&] { return screen->Remote.DTX_RMT_GetSetting(&settings); });
    EXPECT_NE(settings.find("\"DTP_PIMUnits\":2"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"DTX_DistUnits\":7"), std::string::npos) << settings;
}

// ---- What a run measures with ----------------------------------------------------------

// The text of what a run measures with follows each of its inputs, and no
// setting that only shows, records or judges its result; a run's own copy
// gives the text the settings of now give.
TEST_F(DtxHeld, TheMeasuredWithTextFollowsEveryInputOfTheRun)
{
    ASSERT_NO_FATAL_FAILURE(finishedResult());
    DTX_Engine& engine = screen->Engine;
    DTX_Settings& s = engine.Settings;
    const auto text = [&] { return engine.MeasuredText(&receiver); };
    // A run's own copy: the finished result holds the text of now.
    EXPECT_FALSE(engine.ResultSettings().empty());
    EXPECT_EQ(engine.ResultSettings(), text());
    const std::shared_ptr<const DTX_RunCopy> copy = engine.ResultCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->MeasuredText(), text());
    EXPECT_EQ(copy->Params.dtpSamples, receiver.SettingsSamples());

    const struct {
        const char* name;
        std::function<void()> change;
        bool input;
    } rows[] = {
        {"fixed tone", [&] { s.DTP_FixedTone = 3 - s.DTP_FixedTone; }, true},
        {"fixed tone's frequency", [&] { s.DTP_FixedToneFreq += 0.1; }, true},
        {"stepped tone", [&] { s.DTP_SteppedTone = 3 - s.DTP_SteppedTone; }, true},
        {"receive start", [&] { s.DTP_StartFreq += 0.1; }, true},
        {"receive step", [&] { s.DTP_FreqStep += 0.1; }, true},
        {"distance-to-PIM steps", [&] { s.DTP_NumberOfSteps += 1; }, true},
        {"power", [&] { s.DTP_TxPowerLevel += 0.1; }, true},
        {"receiver's sample count",
         [&] { onServer([&] { return receiver.SetSettingsSamples(receiver.SettingsSamples() + 64); }); }, true},
        {"distance-to-fault tone", [&] { s.DTF_Tone = 3 - s.DTF_Tone; }, true},
        {"distance-to-fault start", [&] { s.DTF_StartFreq += 0.1; }, true},
        {"distance-to-fault step", [&] { s.DTF_FreqStep += 0.1; }, true},
        {"distance-to-fault points", [&] { s.DTF_NumberOfPoints += 1; }, true},
        {"phase sign", [&] { s.DTF_InvertPhase = !s.DTF_InvertPhase; }, true},
        {"cable velocity", [&] { s.CableRelVolocity -= 0.01; }, true},
        {"cable loss", [&] { s.CableLossPer100Meters += 0.5; }, true},
        {"cable", [&] { s.CablePartNumber += "x"; }, true},
        {"calibration", [&] { engine.ComputeFaultTerms(); }, true},
        {"window start", [&] { s.Graph_StartDistance += 1.0; }, false},
        {"window end", [&] { s.Graph_EndDistance += 1.0; }, false},
        {"time points", [&] { s.NumberOfTimePoints += 1; }, false},
        {"antenna's place, not shown", [&] { s.AntennaDistance += 1.0; }, false},
        {"antenna shown", [&] { s.DisplayAntenna = true; }, false},
        {"antenna's place, shown", [&] { s.AntennaDistance += 1.0; }, false},
        {"distance units", [&] { s.Distance_Units = 3 - s.Distance_Units; }, false},
        {"PIM units to the JSON client", [&] { s.PIM_Units = 1 - s.PIM_Units; }, false},
        {"return-loss units", [&] { s.VSWR_Units = 1 - s.VSWR_Units; }, false},
        {"PIM units of the test point", [&] { Gp_LastPIMTestPoint->Units = 1 - Gp_LastPIMTestPoint->Units; }, false},
        {"limits", [&] { Gp_LastPIMTestPoint->SetLimits(-100.0, -80.0); }, false},
        {"distance to PIM checked", [&] { s.DTP_Active = !s.DTP_Active; }, false},
        {"distance to fault checked", [&] { s.DTF_Active = !s.DTF_Active; }, false},
        {"IM order", [&] { s.DTP_PIM = 5; }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = text();
        row.change();
        EXPECT_EQ(text() != before, row.input);
    }
}

}  // namespace dtxheld
