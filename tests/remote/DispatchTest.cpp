// The SCPI command table without a socket: command lines go through the
// parser and the dispatcher on a thread of their own, as on the server
// thread, while this (GUI) thread runs the main menu's mailbox; the reply
// bytes each line leaves in its messages are compared with the table's.
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "ScpiRig.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Settings.h"
#include "instrument/Hardware.h"
#include "remote/SCPIParser.h"
#include "shell/RemoteEventLoop.h"
#include "toolkit/MessageBoxes.h"

#include <gtest/gtest.h>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace {

// Fixture for a whole instrument on simulated hardware whose screens are replaced by hooks. The
// hooks keep their values in the fixture, so a test can set something by command, read it back by
// query and then check the stored value directly.
class ScpiDispatchTest : public ::testing::Test, protected FakeScreens {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown() still runs and copes with a
        // loop that was never made.
        ASSERT_TRUE(sim.ok()) << sim.why();
        ASSERT_EQ(objects.Load(301), 0);
        G_SN = "A1/23";
        objects.hardware->FirmwareRev = "1.2/3";
        // The settings are global to the process; starting from defaults keeps the unit checks
        // independent of earlier tests.
        SavedSettings = Settings();
        objects.testPoint->TargetTxPower = 43.0;
        MSGBOX_CreateSharedBoxes();
        // Drops any box recorded so far, so that the first command is judged by its own box alone.
        takeBox();

        dtxValues = {{103, 0.0}, {204, 1.0}};
        RemoteHooks& h = installHooks();
        // Neither screen ever reports being busy, so no command is turned away for that reason.
        h.pvtRunning = [] { return false; };
        h.dtxBusy = [] { return false; };
        // Only id 5, the test time, can be set; any other id returns an error code and stores
        // nothing.
        h.pvtSet = [this](int id, double v) {
            if (id != 5)
                return 3;
            testTime = v;
            return 0;
        };
        // The map is built on each call, so id 5 gives the current test time. Ids 11 and 10 supply
        // the two halves of the "-153.0/-110.0" reply. An unknown id returns an error and leaves
        // the output untouched.
        h.pvtGet = [this](int id, double* v) {
            const std::map<int, double> values{{5, testTime}, {10, -110.0}, {11, -153.0}};
            auto it = values.find(id);
            if (it == values.end())
                return 2;
            *v = it->second;
            return 0;
        };
        // On entry count is the room in the array, on return the number of values copied. Only id
        // 501 has data; any other id yields zero values, which the table expects as an empty line.
        h.pvtGetData = [](int id, double* values, int* count) {
            const std::vector<double> src = id == 501 ? std::vector<double>{-120.5, -118.0, -121.25}
                                                      : std::vector<double>{};
            *count = std::min(*count, int(src.size()));
            std::copy(src.begin(), src.begin() + *count, values);
            return 0;
        };
        // The antenna switch takes 0 or 1 only: the screen refuses the rest.
        h.dtxSet = [this](int id, double v) {
            if (id == 24 && v != 0.0 && v != 1.0)
                return -1;
            // Reached only by accepted values, so after "DTX:ANT:ON 2" is refused the query still
            // answers 1.
            dtxValues[id] = v;
            return 0;
        };
        // The id comes back as the first value, so a reply such as "101.0,12.2" shows which data
        // set the command asked for. The 12.25 prints as 12.2 with one decimal.
        h.dtxGetData = [](int id, double* values, int* count) {
            *count = 2;
            values[0] = id;
            values[1] = 12.25;
            return 0;
        };
        GLOBAL_SetActiveWindow(ActiveWindow::MainMenu);
        loop = std::make_unique<RemoteEventLoop>();
    }

    void TearDown() override
    {
        // The loop goes first, so nothing serves the mailbox while it is cleared and the hooks are
        // emptied. The hooks capture this fixture and must not outlive it; direct mode and the
        // active window are global and would carry over into the next test.
        loop.reset();
        GLOBAL_RemoteMailbox.Clear();
        GLOBAL_RemoteMailbox.SetDirectMode(false);
        GLOBAL_RemoteHooks = RemoteHooks{};
        GLOBAL_SetActiveWindow(ActiveWindow::Other);
        takeBox();
    }

    // Cuts line into commands as the server does and carries each out on a
    // thread of its own while this thread runs the mailbox; returns the
    // replies, in order, once the mailbox has settled.
    std::string run(const std::string& line)
    {
        std::string replies;
        size_t start = 0;
        while (start <= line.size()) {
            size_t end = line.find_first_of(";\r\n", start);
            if (end == std::string::npos)
                end = line.size();
            // Empty pieces, as between a carriage return and a line feed, are not commands and are
            // skipped.
            if (end > start) {
                _RX_Message_ m;
                m.received = line.substr(start, end - start);
                // Planted so that a command which fails to clear the old reply shows up in the
                // result.
                m.reply = "stale";
                std::atomic<bool> done{false};
                std::thread server([&] {
                    SCPI_Process(&m);
                    done = true;
                });
                // A command may wait for the mailbox this thread runs, so joining straight away
                // could block both threads. Events are pumped until the command is done; the reply
                // is read only after the join.
                while (!done)
                    pumpEvents(1);
                server.join();
                replies += m.reply;
            }
            start = end + 1;
        }
        settleMailbox();
        return replies;
    }

    TestRoot root;
    HwSim sim;
    InstrumentObjects objects;
    // Backs id 5 of the hooks above, so a duration set by command is visible here.
    double testTime = 10.0;
    std::unique_ptr<RemoteEventLoop> loop;
};

// Every row of the command table, in the windows it acts in, one after the
// other on one instrument.
TEST_F(ScpiDispatchTest, EveryRowAnswersItsBytes)
{
    // The rows run in order and build on each other: CONF:DTX:SET and CONF:PIM:SET change the
    // screen for all rows after them, and values persist. Setting RX to 1E9 still reads back 706
    // MHz, which is 2 x 733 - 760 from the tones set before it. Order 5, set in the main menu, is
    // still in force when the first NOISE run is refused as out of band; order 3 lets the second
    // one start.
    struct Case {
        const char* line;
        std::string reply;
        BoxSeen box;
    } cases[] = {
        // In the main menu.
        {"*IDN?", kIdent, kNoBox},
        {"PIM:FREQ:F1 7.6E8;SENS:PIM:FREQ:F1?", "760000000.000000\n", kNoBox},
        {"SENSE:PIM:FREQ:F2 7.33E8;:PIM:FREQ:F2?", "733000000.000000\n", kNoBox},
        {"PIM:FREQ:RX 1E9;SENS:PIM:FREQ:RX?", "706000000.000000\n", kNoBox},
        {"SENS:PIM:FREQ:F1 1.85E9", "", errorBox("SENS:PIM:FREQ:F1 1.85E9")},
        {"SENS:PIM:OUT:POW 40;PIM:OUT:POW?", "40.0\n", kNoBox},
        {"PIM:OUT:POW 46.5", "", errorBox("PIM:OUT:POW 46.5")},
        {"PIM:IMD:ORD 5;SENS:PIM:IMD:ORD?", "5.0\n", kNoBox},
        {"SENS:PIM:IMD:ORD 4", "", errorBox("SENS:PIM:IMD:ORD 4")},
        {"SENS:PIM:AUT 0;PIM:AUT?;SENS:PIM:AUT?", "1\n1\n", kNoBox},
        {"SENS:PIM:TES:DUR 30;PIM:TES:DUR?", "30.0\n", kNoBox},
        {"PIM:TES:DUR 241", "", errorBox("PIM:TES:DUR 241")},
        {"PIM:MEAS:VAL?;SENS:PIM:MEAS:VAL?", "-153.0/-110.0\n-153.0/-110.0\n", kNoBox},
        {"PIM:MEAS:STAT?;SENS:PIM:MEAS:STAT?", "0\n0\n", kNoBox},
        {"MEAS:UNIT:PIM DBM;MEAS:UNIT:PIM?", "DBM", kNoBox},
        {"MEAS:UNIT:DIST METERS;MEAS:UNIT:DIST?", "METERS", kNoBox},
        {"MEAS:UNIT:VSWR VSWR;MEAS:UNIT:VSWR?;MEAS:UNIT:VSWR RLOSS;MEAS:UNIT:VSWR?", "VSWRRLOSS", kNoBox},
        {"PIM:MEAS:DATA:PIM?;PIM:MEAS:DATA:VSWR?;PIM:MEAS:HEAD?", "-120.5,-118.0,-121.2\n\r\n\r\n\r", kNoBox},
        {"CONF:PIM:SET?;CONF:DTX:SET?", "0\n0\n", kNoBox},
        {"SCRN:CAPT shot1", "", kNoBox},
        {"SCRN:CAPT ../x", "", errorBox("SCRN:CAPT ../x")},
        // Rows without a handler for the mode, and no row at all.
        {"INIT:DTX:MEAS;DTP:MEAS:DATA 5;*IDN 1;CONF:SCPI:DIRC:ON?", "", kNoBox},
        {"SENS:INIT:PIM:MEAS PIM", "", errorBox("SENS:INIT:PIM:MEAS PIM")},
        {"INIT:PIM:MEAS XYZ", "", errorBox("INIT:PIM:MEAS XYZ")},
        // Commands of the other screens, in the main menu.
        {"DTF:CAL:INIT", "", refusal(RMT_TEXT_NOT_DTX)},
        {"INIT:PIM:MEAS PIM", "", refusal(RMT_TEXT_NOT_PVT)},
        // On the distance screen.
        {"CONF:DTX:SET", "", kNoBox},
        {"CONF:DTX:SET?;CONF:PIM:SET?", "1\n0\n", kNoBox},
        {"PIM:OUT:POW?", "0.0\n", refusal(RMT_TEXT_NOT_MENU_PVT)},
        {"DTX:OUT:POW 5;SENS:DTX:OUT:POW?;SENS:DTX:MEAS:DIS 30;DTX:MEAS:DIS?", "5.0\n30.0\n", kNoBox},
        {"SENS:DTX:MEAS:DIS:MET 10;DTX:MEAS:DIS:MET?;DTX:MEAS:DIS:FEET 33;SENS:DTX:MEAS:DIS:FEET?",
         "10.0\n33.0\n", kNoBox},
        {"SENS:DTX:CAB:LOSS 3.456;DTX:CAB:LOSS?;DTX:CAB:LOSS:MET 1.1;SENS:DTX:CAB:LOSS:MET?",
         "3.46\n1.10\n", kNoBox},
        {"SENS:DTX:CAB:LOSS:FEET 0.3;DTX:CAB:LOSS:FEET?;DTX:CAB:VEL 0.85;SENS:DTX:CAB:VEL?",
         "0.30\n0.85\n", kNoBox},
        {"SENS:DTX:ANT:ON 1;DTX:ANT:ON?;DTX:ANT:LOC 12.5;SENS:DTX:ANT:LOC?", "1\n12.5\n", kNoBox},
        {"SENS:DTX:ANT:LOC:MET 4;DTX:ANT:LOC:MET?;DTX:ANT:LOC:FEET 13;SENS:DTX:ANT:LOC:FEET?",
         "4.0\n13.0\n", kNoBox},
        {"DTX:ANT:ON 2;SENS:DTX:ANT:ON?", "1\n", errorBox("DTX:ANT:ON 2")},
        {"DTP:MEAS:STAT?;DTF:MEAS:STAT?", "0\n1\n", kNoBox},
        {"DTP:MEAS:DATA?;DTP:MEAS:HEAD?;DTF:MEAS:DATA?;DTF:MEAS:HEAD?",
         "101.0,12.2\n\r102.0,12.2\n\r201.0,12.2\n\r202.0,12.2\n\r", kNoBox},
        {"DTF:CAL:INIT;DTF:CAL:LOAD;DTF:CAL:OPEN;DTF:CAL:SHORT;DTF:CAL:FIN", "", kNoBox},
        {"DTP:CAL:INIT;DTP:CAL:LOAD;INIT:PIM:MEAS DTP;INIT:PIM:MEAS DTF", "", kNoBox},
        {"MEAS:UNIT:DIST FEET;MEAS:UNIT:DIST?", "FEET", kNoBox},
        // On the PIM-vs-time screen, opened from the distance screen.
        {"CONF:PIM:SET", "", kNoBox},
        {"CONF:PIM:SET?;CONF:DTX:SET?", "1\n0\n", kNoBox},
        {"INIT:PIM:MEAS NOISE", "", {RMT_CAPTION_IM, RMT_TEXT_IM_OUT_OF_BAND}},
        {"PIM:IMD:ORD 3;INIT:PIM:MEAS NOISE", "", kNoBox},
        // Direct mode holds back every value setting until it ends.
        {"CONF:SCPI:DIRC:ON", "", kNoBox},
        {"PIM:OUT:POW 41", "", refusal(RMT_TEXT_DIRECT_MODE)},
        {"CONF:SCPI:DIRC:OFF", "", kNoBox},
        {"PIM:OUT:POW 41;PIM:OUT:POW?", "41.0\n", kNoBox},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.reply) << c.line;
        // Takes the box on every row, also where none is expected, so that it cannot be charged to
        // the next one.
        EXPECT_EQ(takeBox(), c.box) << c.line;
    }

    // Each screen was opened once, in this order; the queries and refused commands opened none.
    EXPECT_EQ(shown, (std::vector<std::string>{"dtx", "pvt"}));
    // DTF_CAL_INIT appears once although it was sent twice, because the one from the main menu was
    // refused before reaching the screen. LEAVE comes last, when the PIM-vs-time screen takes
    // over.
    EXPECT_EQ(dtx.codes, (std::vector<int>{RMT_CMD_DTF_CAL_INIT, RMT_CMD_DTF_CAL_LOAD, RMT_CMD_DTF_CAL_OPEN,
                                           RMT_CMD_DTF_CAL_SHORT, RMT_CMD_DTF_CAL_FIN, RMT_CMD_DTP_CAL_LOAD,
                                           RMT_CMD_DTP_MEAS, RMT_CMD_DTF_MEAS, RMT_CMD_DTX_UNITS,
                                           RMT_CMD_LEAVE}));
    // One NOISE for two requests: the out-of-band one never got here. Likewise the power setting
    // refused in direct mode left no code, and only its repeat refreshed the screen.
    EXPECT_EQ(pvt.codes, (std::vector<int>{RMT_CMD_PVT_REFRESH, RMT_CMD_PVT_NOISE, RMT_CMD_PVT_REFRESH}));
    // The bare name gains the snapshot folder and the .png ending; "../x" produced no capture.
    EXPECT_EQ(captures, std::vector<std::string>{"/pim/Snapshots/shot1.png"});
    const PimTestPoint& tp = *objects.testPoint;
    EXPECT_DOUBLE_EQ(tp.F1, 760.0);
    EXPECT_DOUBLE_EQ(tp.F2, 733.0);
    // The last accepted value of the run: 43 at the start, then 40, then 41 once direct mode had
    // ended. The 46.5 was refused.
    EXPECT_DOUBLE_EQ(tp.TargetTxPower, 41.0);
    EXPECT_EQ(tp.IM, 3);
    EXPECT_EQ(tp.Units, 1);
    EXPECT_DOUBLE_EQ(testTime, 30.0);
    // METERS was set first and FEET later, so the stored choice is the later one.
    EXPECT_EQ(SavedSettings.DistanceUnits, 1);
    EXPECT_EQ(SavedSettings.VSWR_Units, 1);
    EXPECT_EQ(dtxValues[24], 1.0);

    // Every accepted header of the table was asked for at least once above.
    std::set<std::string> asked;
    for (const Case& c : cases) {
        std::string line = c.line;
        size_t start = 0;
        while (start <= line.size()) {
            size_t end = line.find(';', start);
            if (end == std::string::npos)
                end = line.size();
            _RX_Message_ m;
            m.received = line.substr(start, end - start);
            // Only parses, to get the header in the form the table uses; nothing is carried out a
            // second time.
            SCPI_Pars(&m);
            asked.insert(m.header);
            start = end + 1;
        }
    }
    // A row added to the table fails here until some case above asks for it.
    for (int i = 0; i < SCPI_CommandCount(); ++i) {
        const SCPI_Command& row = SPCI_Commands[i];
        EXPECT_EQ(asked.count(row.name), 1u) << row.name;
        // Such rows must have been asked for in both forms, for example "PIM:AUT?" and
        // "SENS:PIM:AUT?".
        if (row.sensOptional) {
            EXPECT_EQ(asked.count(std::string("SENS:") + row.name), 1u) << row.name;
        }
    }
}

// A reply belongs to its own message: a command that answers nothing leaves
// no earlier reply behind.
TEST_F(ScpiDispatchTest, AMessageCarriesOnlyItsOwnReply)
{
    // One message is reused for all three commands on purpose: each call has to clear what the
    // previous one left in it.
    _RX_Message_ m;
    m.received = "PIM:AUT?";
    EXPECT_EQ(SCPI_Process(&m), 0);
    EXPECT_EQ(m.reply, "1\n");
    m.received = "PIM:AUT 1";
    SCPI_Process(&m);
    EXPECT_EQ(m.reply, "");
    m.received = "NO:SUCH?";
    // An unknown header gives -1, an empty reply and an error box naming the command, so the
    // client itself receives no bytes.
    EXPECT_EQ(SCPI_Process(&m), -1);
    EXPECT_EQ(m.reply, "");
    EXPECT_EQ(takeBox(), errorBox("NO:SUCH?"));
}

}  // namespace
