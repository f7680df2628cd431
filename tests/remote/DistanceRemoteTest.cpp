// The distance screen behind the real SCPI and JSON servers: the refusals of
// "DTX-Do", of a distance window without width and of settings changes while
// a distance sweep runs; the mailbox free while an SCPI step's run lasts;
// negative zeros read back as zero.
#include "DtxFlows.h"
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "RemoteClient.h"
#include "ScpiRig.h"
#include "TestRoot.h"
#include "TonesOff.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "files/ManageState_Form.h"
#include "instrument/Hardware.h"
#include "measure/distance/DTX_Form.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "remote/JsonServer.h"
#include "remote/SCPIServer.h"
#include "reports/SQLReport.h"
#include "shell/RemoteEventLoop.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QApplication>

#include <QElapsedTimer>
#include <QTest>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <future>
#include <sstream>

namespace {

int dtxRows(const std::string& file)
{
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM DTX", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

class DistanceRemote : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        ASSERT_EQ(objects.Load(301), 0);
        G_SN = "A1/23";
        objects.hardware->FirmwareRev = "1.2/3";
        MSGBOX_CreateSharedBoxes();
        takeBox();
        GLOBAL_RemoteHooks = RemoteHooks{};
        dtx().RegisterRemote();
        loop = std::make_unique<RemoteEventLoop>();
        loop->Start(0);
        SCPISERV_SetReceiveTimeout(60000);
        ASSERT_EQ(SCPISERV_Initialize(0), 0);
        scpiPort = SCPISERV_ServerPort;
        ASSERT_TRUE(client.connect(scpiPort));
        ASSERT_EQ(REPSERV_Initialize(0), 0);
        jsonPort = REPSERV_Port();
    }
    void TearDown() override
    {
        dtx().Remote.DTX_RMT_AbortSweep();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dtx().SweepRunning(); }, 10000));
        REPSERV_Shutdown();
        client.close();
        SCPISERV_Close();
        loop.reset();
        GLOBAL_RemoteMailbox.Clear();
        GLOBAL_RemoteHooks = RemoteHooks{};
        takeBox();
        SQLREP_CloseCurrentDataBase();
        SQLREP_CurrentReportName.clear();
    }

    DTX_Form& dtx() { return *objects.dtx; }
    // The distance screen calibrated for distance to PIM, that sweep alone on.
    DTX_Form& calibratedDtp()
    {
        DTX_Form& s = dtx();
        s.DTP_Calibrated = true;
        s.DTP_CalData.NumberOfPoints = s.Engine.Settings.DTP_NumberOfSteps;
        s.Engine.Settings.DTF_Active = false;
        return s;
    }

    // The commands followed by an identity query: what came before it.
    std::string ask(const std::string& commands)
    {
        client.send(commands + ";*IDN?\n");
        std::string text = client.readUntil(kIdent);
        if (text.size() < strlen(kIdent))
            return "<no identity>" + text;
        return text.substr(0, text.size() - strlen(kIdent));
    }
    std::string json(const std::string& text) { return jsonRequestPumping(jsonPort, text); }

    TestRoot root;
    HwSim sim;
    InstrumentObjects objects;
    std::unique_ptr<RemoteEventLoop> loop;
    ScpiClient client;
    int scpiPort = 0;
    int jsonPort = 0;
};

}  // namespace

TEST_F(DistanceRemote, DoAnswersOnlyTheNamedRequests)
{
    ASSERT_EQ(SQLREP_CreateNewReportDB("/pim/reports/Active.report"), 0);
    root.write("/pim/reports/temp/.keep", "");
    ASSERT_EQ(json(R"({"CMD":"RPT-Do","Do":"AddNewSector","Sector":"Alpha","Feeder":"F1"})"), "OK");
    const std::string file = root.host("/pim/reports/Active.report");
    const struct {
        const char* request;
        const char* reply;
        int rows;  // DTX rows afterwards
    } cases[] = {
        {R"({"CMD":"DTX-Do","Do":"Other"})", "", 0},
        {R"({"CMD":"DTX-Do","Do":"RecoredReading","Label":"A"})", "", 0},
        {R"({"CMD":"DTX-Do","Do":"RecoredReading","Comment":"B"})", "", 0},
        {R"({"CMD":"DTX-Do","Do":"RecoredReading","Label":"A","Comment":5})", "", 0},
        {R"({"CMD":"DTX-Do","Do":"RecoredReading","Label":"A","Comment":"B"})", "OK", 1},
        {R"({"CMD":"DTX-Do","Do":"AbortSweep"})", "OK", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json(c.request), c.reply) << c.request;
        EXPECT_EQ(dtxRows(file), c.rows) << c.request;
    }
    EXPECT_FALSE(dtx().SweepRunning());
}

TEST_F(DistanceRemote, WindowWithoutWidthIsRefused)
{
    const double end = dtx().Engine.Settings.Graph_EndDistance;
    for (const char* line : {"DTX:MEAS:DIS:MET 0", "DTX:MEAS:DIS:FEET 0", "DTX:MEAS:DIS 0"}) {
        EXPECT_EQ(ask(line), "") << line;
        EXPECT_EQ(takeBox(), errorBox(line)) << line;
    }
    EXPECT_EQ(json(R"({"CMD":"DTX-SetSettings","Settings":{"DTX_EndDist":0}})"), "");
    EXPECT_DOUBLE_EQ(dtx().Engine.Settings.Graph_EndDistance, end);
    // A window with width is taken.
    EXPECT_EQ(ask("DTX:MEAS:DIS:MET 0.5;DTX:MEAS:DIS:MET?"), "0.5\n");
    EXPECT_EQ(takeBox(), BoxSeen{});
}

// A set-up value that no keypad or client may set is skipped like a missing
// key, and the key beside it still loads; the commands that follow store and
// read back what they are given.
TEST_F(DistanceRemote, SetUpValuesTheSettersRefuseAreSkipped)
{
    DTX_Form& s = dtx();
    const char* const sections[] = {
        "Distance_Units = 7\n",
        "Distance_Units = 1.5\n",
        "CableLossPer100Meters = 1e300\n",
        "CableLossPer100Meters = -0.5\n",
        "CableLossPer100Meters = nan\n",
        "Graph_StartDistance = 80\nGraph_EndDistance = 20\n",  // backwards
        "Graph_StartDistance = 150\n",                         // beyond the end kept
        "Graph_StartDistance = 10\nGraph_EndDistance = 1e308\n",
        "Graph_EndDistance = -inf\n",
        "PIM_Units = 5\n",
        "VSWR_Units = -1\n",
        // Found by fuzzing: unit choices far outside an int, IM orders the IM
        // choice does not offer.
        "PIM_Units = 1e10\n",
        "VSWR_Units = -1e10\n",
        "Distance_Units = 4294967297\n",
        "DTP_PIM = 6\n",
        "DTP_PIM = 1e10\n",
        "DTP_PIM = 4.5\n",
    };
    for (const char* section : sections) {
        SCOPED_TRACE(section);
        s.Engine.Settings.DTP_PIM = 3;
        s.Engine.Settings.Graph_StartDistance = 0.0;
        s.Engine.Settings.Graph_EndDistance = 100.0;
        s.Engine.Settings.CableLossPer100Meters = 10.0;
        s.Engine.Settings.Distance_Units = DIST_Meters;
        s.Engine.Settings.PIM_Units = 1;
        s.Engine.Settings.VSWR_Units = 0;
        s.Engine.Settings.AntennaDistance = 50.0;
        root.write("/pim/setups/bad.set",
                   std::string("\n[GLOBAL]\nRev = 302\n\n[DTXTest]\n") + section + "AntennaDistance = 30\n");
        testing::internal::CaptureStdout();
        ASSERT_TRUE(STATE_ReadFile("/pim/setups/bad.set"));
        const std::string trace = testing::internal::GetCapturedStdout();
        // Each key of the section is refused with the loaders' trace line.
        std::istringstream lines(section);
        for (std::string line; std::getline(lines, line);) {
            const std::string key = line.substr(0, line.find(' '));
            EXPECT_NE(trace.find("DTX_Form::LoadSetUpData(): " + key + " refused\n"), std::string::npos) << key;
        }
        EXPECT_EQ(s.Engine.Settings.DTP_PIM, 3);
        EXPECT_DOUBLE_EQ(s.Engine.Settings.Graph_StartDistance, 0.0);
        EXPECT_DOUBLE_EQ(s.Engine.Settings.Graph_EndDistance, 100.0);
        EXPECT_DOUBLE_EQ(s.Engine.Settings.CableLossPer100Meters, 10.0);
        EXPECT_EQ(s.Engine.Settings.Distance_Units, DIST_Meters);
        EXPECT_EQ(s.Engine.Settings.PIM_Units, 1);
        EXPECT_EQ(s.Engine.Settings.VSWR_Units, 0);
        EXPECT_DOUBLE_EQ(s.Engine.Settings.AntennaDistance, 30.0);
    }
    EXPECT_EQ(ask("DTX:MEAS:DIS 300;DTX:MEAS:DIS?;DTX:CAB:LOSS 50;DTX:CAB:LOSS?"), "300.0\n50.00\n");
    EXPECT_EQ(takeBox(), BoxSeen{});

    // The widest values the setters give load: a window in feet and the
    // largest loss per 100 ft, as a set-up file stores them.
    root.write("/pim/setups/good.set", "\n[DTXTest]\nGraph_StartDistance = 10.000000\nGraph_EndDistance = "
                                       "1000.000000\nCableLossPer100Meters = 328.083990\nDistance_Units = 2\n");
    ASSERT_TRUE(STATE_ReadFile("/pim/setups/good.set"));
    EXPECT_DOUBLE_EQ(s.Engine.Settings.Graph_StartDistance, 10.0);
    EXPECT_DOUBLE_EQ(s.Engine.Settings.Graph_EndDistance, 1000.0);
    EXPECT_DOUBLE_EQ(s.Engine.Settings.CableLossPer100Meters, 328.08399);
    EXPECT_EQ(ask("DTX:MEAS:DIS:MET?;DTX:CAB:LOSS?"), "1000.0\n100.00\n");
}

TEST_F(DistanceRemote, SettingsStayWhileARemoteSweepRuns)
{
    DTX_Form& s = calibratedDtp();
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev delay 20"), "OK");
    ASSERT_EQ(json(R"({"CMD":"DTX-Do","Do":"StartSweep"})"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.RMT_DTP_Point.load() >= 2; }, 10000));
    const double end = s.Engine.Settings.Graph_EndDistance, velocity = s.Engine.Settings.CableRelVolocity, power = s.Engine.Settings.DTP_TxPowerLevel;
    for (const char* line : {"DTX:MEAS:DIS:MET 50", "DTX:CAB:VEL 0.7", "DTX:OUT:POW 40"}) {
        EXPECT_EQ(ask(line), "") << line;
        EXPECT_EQ(takeBox(), errorBox(line)) << line;
    }
    EXPECT_EQ(json(R"({"CMD":"DTX-SetSettings","Settings":{"DTX_EndDist":50,"DTX_AntActive":true}})"), "");
    ASSERT_TRUE(s.SweepRunning());
    EXPECT_DOUBLE_EQ(s.Engine.Settings.Graph_EndDistance, end);
    EXPECT_DOUBLE_EQ(s.Engine.Settings.CableRelVolocity, velocity);
    EXPECT_DOUBLE_EQ(s.Engine.Settings.DTP_TxPowerLevel, power);
    EXPECT_FALSE(s.Engine.Settings.DisplayAntenna);

    ASSERT_EQ(json(R"({"CMD":"DTX-Do","Do":"AbortSweep"})"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.RMT_Status.load() == 4; }, 10000));
    // Once it has ended the same change is taken.
    EXPECT_EQ(ask("DTX:MEAS:DIS:MET 50;DTX:MEAS:DIS:MET?"), "50.0\n");
    EXPECT_EQ(json(R"({"CMD":"DTX-SetSettings","Settings":{"DTX_AntActive":true}})"), "");
    EXPECT_TRUE(s.Engine.Settings.DisplayAntenna);
}

// "AbortSweep" while a remote sweep switches off what may be on first (tone
// 1's off held by the simulator meanwhile) is final: the switch-off is
// finished and read back, no tone goes on, nothing is read, and the status
// reads aborted.
TEST_F(DistanceRemote, AnAbortDuringTheSwitchOffFirstSwitchesNoToneOn)
{
    DTX_Form& s = calibratedDtp();
    MEAS_MarkMayBeOn(GEN_Tones);
    ASSERT_EQ(sim.send("sim.fault txonoff[1]#1 delay 60000"), "OK");
    const size_t from = sim.requests().size();
    const auto sent = [&](const std::string& request) {
        const std::vector<std::string> r = sim.requests(from);
        return int(std::count(r.begin(), r.end(), request));
    };
    ASSERT_EQ(json(R"({"CMD":"DTX-Do","Do":"StartSweep"})"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("set:txonoff[1] 0\n") >= 1; }, 10000));
    const size_t abort = sim.requests().size();
    ASSERT_EQ(json(R"({"CMD":"DTX-Do","Do":"AbortSweep"})"), "OK");
    ASSERT_EQ(sim.send("sim.release"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.SweepRunning(); }, 30000));
    EXPECT_EQ(dtxStatusOnceOver(jsonPort, 5000), "4");
    EXPECT_EQ(sent("set:txonoff[1] 1\n") + sent("set:txonoff[2] 1\n"), 0) << "a tone switched on after the abort";
    EXPECT_EQ(sent("get:rxmagangfwdrev\n"), 0);
    EXPECT_TRUE(tonesoff::endsOffAndReadBack(sim.requests(abort)));
    EXPECT_FALSE(MEAS_TxMayBeOn());
    EXPECT_FALSE(MeasurementSlot::Held());
    EXPECT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 0\n");
}

TEST_F(DistanceRemote, SlowReadingOfARemoteSweepBlocksNoOne)
{
    DTX_Form& s = calibratedDtp();
    // The fourth reading of the sweep takes 2 s.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#4 delay 2000"), "OK");
    GuiTicks ticks(10);
    ASSERT_EQ(json(R"({"CMD":"DTX-Do","Do":"StartSweep"})"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.RMT_DTP_Point.load() >= 2; }, 10000));
    // Well inside the slow reading.
    QTest::qWait(300);
    ASSERT_EQ(s.RMT_DTP_Point.load(), 2);
    const int before = ticks.count();
    QElapsedTimer answer;
    answer.start();
    EXPECT_EQ(json(R"({"CMD":"Get-Int","Parameter":1})"), "2");
    EXPECT_LT(answer.elapsed(), 100);
    QTest::qWait(300);
    EXPECT_GE(ticks.count() - before, 10);
    EXPECT_EQ(s.RMT_DTP_Point.load(), 2);
    ASSERT_EQ(json(R"({"CMD":"DTX-Do","Do":"AbortSweep"})"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.RMT_Status.load() == 4; }, 10000));
}

TEST_F(DistanceRemote, SlowReadingOfALocalSweepBlocksNoOne)
{
    DTX_Form& s = dtx();
    s.show();
    const double end = s.Engine.Settings.Graph_EndDistance;
    calibratedDtp();
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#4 delay 2000"), "OK");
    GuiTicks ticks(10);

    // Once the box shows the fourth point (its reading takes 2 s), a client
    // asks; 300 ms later the box is cancelled.
    std::future<TimedReply> answer;
    int before = -1, during = -1;
    MessageWithCancelButton_Form* box = nullptr;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* b = qobject_cast<MessageWithCancelButton_Form*>(w);
            if (!b || !b->isVisible() || !b->lbl_Message->text().startsWith("Taking Data: Point 4 of"))
                continue;
            watch.stop();
            box = b;
            before = ticks.count();
            const int port = jsonPort;
            answer = std::async(std::launch::async, [port] {
                const TimedReply r = timedJsonRequest(port, R"({"CMD":"Get-Int","Parameter":1})");
                // A local sweep keeps its settings too.
                jsonRequest(port, R"({"CMD":"DTX-SetSettings","Settings":{"DTX_EndDist":50}})");
                return r;
            });
            QTimer::singleShot(300, [&] {
                during = ticks.count() - before;
                box->Cancel();
            });
        }
    });
    watch.start();
    dtxflow::start(s);
    ASSERT_TRUE(answer.valid());
    const auto [reply, ms] = answer.get();
    EXPECT_EQ(reply, "2");
    EXPECT_LT(ms, 100);
    EXPECT_GE(during, 10);
    EXPECT_FALSE(s.DTP_HaveValidData);
    EXPECT_FALSE(s.SweepRunning());
    EXPECT_DOUBLE_EQ(s.Engine.Settings.Graph_EndDistance, end);
}

// An SCPI step starts its run and empties the mailbox at once: while a held
// reading keeps the run going, another distance step gets the "Busy" refusal
// and a query answers; once the run has ended the step reads done.
TEST_F(DistanceRemote, ScpiStepLeavesTheMailboxFreeWhileItsRunLasts)
{
    DTX_Form& s = calibratedDtp();
    s.show();
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#4 delay 3000"), "OK");
    EXPECT_EQ(ask("INIT:PIM:MEAS DTP"), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.Engine.Running(); }, 5000));
    EXPECT_EQ(ask("DTF:CAL:INIT;DTP:MEAS:STAT?"), "1\n");
    settleMailbox();
    EXPECT_EQ(takeBox(), (BoxSeen{RMT_CAPTION_REFUSED, RMT_TEXT_BUSY}));
    EXPECT_TRUE(s.Engine.Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.SweepRunning(); }, 15000));
    EXPECT_TRUE(s.DTP_HaveValidData);
    EXPECT_EQ(ask("DTP:MEAS:STAT?"), "0\n");
}

// A negative zero is stored as zero: it reads back without its sign.
TEST_F(DistanceRemote, NegativeZeroReadsBackAsZero)
{
    EXPECT_EQ(ask("DTX:CAB:LOSS -0;DTX:CAB:LOSS?"), "0.00\n");
    EXPECT_EQ(ask("DTX:ANT:LOC -0;DTX:ANT:LOC?;DTX:ANT:LOC:FEET -0;DTX:ANT:LOC:FEET?"), "0.0\n0.0\n");
    EXPECT_EQ(takeBox(), BoxSeen{});
}
