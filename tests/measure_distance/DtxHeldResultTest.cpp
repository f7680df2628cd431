// The distance screen's finished result, held by the engines' base: a start
// that ends before its first reading (its switch-on refused, stopped while a
// tone goes on) leaves it on the screen, recordable, and answering the SCPI
// and JSON queries; a change of a setting it was measured with withdraws it
// from every view, whichever path changed it, while a change of what only
// shows it keeps it.
#include "DtxFixture.h"
#include "SweepBoxAnswerer.h"

#include "core/RemoteBridge.h"
#include "foundation/IniFile.h"
#include "foundation/MeasurementEngine.h"

#include <QCoreApplication>
#include <QPushButton>

#include <jansson.h>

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

enum class Start { Touch, ScpiPim, Json };
enum class Ending { SwitchOnRefused, StoppedDuringSwitchOn };

struct KeptCase {
    const char* name;
    Start start;
    Ending ending;
    friend void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }
};

class DtxHeldKept : public DtxHeld, public ::testing::WithParamInterface<KeptCase> {};

// A finished result, then a start whose tone 1 the server does not switch on
// (or whose switch-on is answered late and stopped meanwhile): nothing is
// read, and the finished result stays in every view, recordable.
TEST_P(DtxHeldKept, AStartThatReadsNothingKeepsTheFinishedResult)
{
    const KeptCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(finishedResult());
    SweepBoxAnswerer answers(*sim);
    const bool stop = c.ending == Ending::StoppedDuringSwitchOn;
    ASSERT_EQ(sim->send(stop ? "sim.fault txonoff[1]@1 delay 4000" : "sim.fault txonoff[1]@1 ERROR 5"), "OK");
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
    case Start::Json:
        ASSERT_EQ(onServer([this] { return screen->Remote.DTX_RMT_StartSweep(); }), 0);
        break;
    }
    if (stop) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return countRequests(*sim, from, "set:txonoff[1] 1") == 1; }, 10000));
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
    if (pimAlone)
        screen->chk_DTF_Active->setChecked(true);
    EXPECT_EQ(countRequests(*sim, from, "get:rxmagangfwdrev") + countRequests(*sim, from, "get:s11dbdeg"), 0);
    EXPECT_EQ(countRequests(*sim, from, "set:txonoff[2] 1"), 0);
    ASSERT_FALSE(MEAS_TxMayBeOn());
    EXPECT_FALSE(screen->Engine.LastRunRead());
    EXPECT_TRUE(screen->Engine.HasResult());
    EXPECT_TRUE(screen->DTP_HaveValidData);
    EXPECT_TRUE(screen->DTF_HaveValidData);
    expectFinishedResult();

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

}  // namespace dtxheld
