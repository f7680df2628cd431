// The SCPI server end to end over a real socket: the command table's replies,
// boxes and set-up changes, the mailbox hand-over to the screens, direct mode
// against the hardware-server simulator, and bad input.
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "ModalAnswer.h"
#include "ScpiRig.h"
#include "SimReplies.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "files/FrameBuffer.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Settings.h"
#include "instrument/Hardware.h"
#include "remote/SCPIServer.h"
#include "shell/RemoteEventLoop.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/frm_WarningOK.h"
#include "files/FrameBuffer.h"
#include "toolkit/FormTools.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <QElapsedTimer>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <chrono>
#include <unistd.h>

namespace {

class ScpiServerTest : public ::testing::Test, protected FakeScreens {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        ASSERT_EQ(objects.Load(301), 0);
        G_SN = "A1/23";
        objects.hardware->FirmwareRev = "1.2/3";
        SavedSettings = Settings();
        tp().TargetTxPower = 43.0;
        tp().NeedCal = false;
        MSGBOX_CreateSharedBoxes();
        takeBox();

        RemoteHooks& h = installHooks();
        pvt.running = &pvtRunning;
        h.pvtRunning = [this] { return pvtRunning.load(); };
        h.dtxBusy = [this] { return dtxBusy.load(); };
        h.pvtSet = [this](int id, double v) {
            if (id != 5)
                return 3;
            testTime = int(v);
            return 0;
        };
        h.pvtGet = [this](int id, double* v) {
            const std::map<int, double> values{{5, testTime}, {10, -110.0}, {11, -153.0}};
            auto it = values.find(id);
            if (it == values.end())
                return 2;
            *v = it->second;
            return 0;
        };
        h.pvtGetData = [this](int id, double* values, int* count) {
            const std::vector<double>& src = id == 501 ? pvtData : std::vector<double>{};
            *count = std::min(*count, int(src.size()));
            std::copy(src.begin(), src.begin() + *count, values);
            return 0;
        };
        h.dtxSet = [this](int id, double v) {
            dtxValues[id] = v;
            return 0;
        };
        h.dtxGetData = [](int, double* values, int* count) {
            *count = 2;
            values[0] = 0.0;
            values[1] = 12.25;
            return 0;
        };
        GLOBAL_SetActiveWindow(ActiveWindow::MainMenu);

        loop = std::make_unique<RemoteEventLoop>();
        loop->ShowDirectMode = [this](bool on) { directWidgets.push_back(on); };
        loop->ShowTxOn = [this](bool on) { txOn.push_back(on); };
        loop->Start(0);

        SCPISERV_SetReceiveTimeout(60000);
        ASSERT_EQ(SCPISERV_Initialize(0), 0);
        port = SCPISERV_ServerPort;
        ASSERT_TRUE(client.connect(port));
    }

    void TearDown() override
    {
        client.close();
        SCPISERV_Close();
        loop.reset();
        GLOBAL_RemoteMailbox.Clear();
        GLOBAL_RemoteMailbox.SetDirectMode(false);
        GLOBAL_RemoteMailbox.SetWaitLimitMs(0);
        GLOBAL_RemoteHooks = RemoteHooks{};
        GLOBAL_SetActiveWindow(ActiveWindow::Other);
        takeBox();
    }

    // Sends the commands followed by an identity query and returns what came
    // before the identity: every command of the line has been carried out.
    std::string ask(const std::string& commands, ScpiClient* c = nullptr)
    {
        c = c ? c : &client;
        c->send(commands + ";*IDN?\n");
        std::string text = c->readUntil(kIdent);
        EXPECT_GE(text.size(), strlen(kIdent)) << commands << " got " << text;
        if (text.size() < strlen(kIdent))
            return "<no identity>" + text;
        EXPECT_EQ(text.substr(text.size() - strlen(kIdent)), kIdent);
        return text.substr(0, text.size() - strlen(kIdent));
    }

    PimTestPoint& tp() { return *objects.testPoint; }

    TestRoot root;
    HwSim sim;
    InstrumentObjects objects;
    std::atomic<bool> pvtRunning{false};
    std::atomic<bool> dtxBusy{false};
    std::vector<bool> directWidgets;
    std::vector<bool> txOn;
    std::vector<double> pvtData{-120.5, -118.0, -121.25};
    int testTime = 10;
    std::unique_ptr<RemoteEventLoop> loop;
    int port = 0;
    ScpiClient client;
};

TEST_F(ScpiServerTest, CommandsRepliesAndBoxesInTheMainMenu)
{
    struct Case {
        const char* commands;
        std::string reply;
        BoxSeen box;
    } cases[] = {
        {"PIM:FREQ:F1 7.6E8;PIM:FREQ:F1?", "760000000.000000\n", kNoBox},
        {"SENSE:PIM:FREQUENCY:F2 7.33E8;:PIM:FREQ:F2?", "733000000.000000\n", kNoBox},
        {"PIM:FREQ:RX 1E9;SENS:PIM:FREQ:RX?", "706000000.000000\n", kNoBox},
        {"PIM:FREQ:F1 1.85E9", "", errorBox("PIM:FREQ:F1 1.85E9")},
        {"PIM:FREQ:F2 7.6E8", "", errorBox("PIM:FREQ:F2 7.6E8")},
        {"PIM:OUT:POW 40;PIM:OUT:POW?", "40.0\n", kNoBox},
        {"PIM:OUT:POW", "", errorBox("PIM:OUT:POW")},
        {"PIM:OUT:POW 46.5", "", errorBox("PIM:OUT:POW 46.5")},
        {"PIM:OUT:POW nan", "", errorBox("PIM:OUT:POW nan")},
        {"PIM:IMD:ORD 5;PIM:IMD:ORD?", "5.0\n", kNoBox},
        {"PIM:IMD:ORD 4", "", errorBox("PIM:IMD:ORD 4")},
        {"PIM:IMD:ORD 4294967299", "", errorBox("PIM:IMD:ORD 4294967299")},
        {"PIM:AUT 0;PIM:AUT?", "1\n", kNoBox},
        {"MEAS:UNIT:DIST METERS;MEAS:UNIT:DIST?", "METERS", kNoBox},
        {"MEAS:UNIT:DIST meters;MEAS:UNIT:DIST?", "METERS", kNoBox},
        {"MEAS:UNIT:DIST FEET;MEAS:UNIT:DIST?", "FEET", kNoBox},
        {"MEAS:UNIT:VSWR VSWR;MEAS:UNIT:VSWR?", "VSWR", kNoBox},
        {"MEAS:UNIT:PIM DBM;MEAS:UNIT:PIM?", "DBM", kNoBox},
        {"*idn?", "", errorBox("*idn?")},
        {"SENS:PIM:OUTP:POW?", "", errorBox("SENS:PIM:OUTP:POW?")},
        {"CONF:SCPI:DIRC:ON?;INIT:DTX:MEAS;DTP:MEAS:DATA 5", "", kNoBox},
        {"INIT:PIM:MEAS XYZ", "", errorBox("INIT:PIM:MEAS XYZ")},
        {"CONF:PIM:SET?;CONF:DTX:SET?", "0\n0\n", kNoBox},
        {"PIM:MEAS:DATA:PIM?;PIM:MEAS:HEAD?", "-120.5,-118.0,-121.2\n\r\n\r", kNoBox},
        {"DTX:CAB:LOSS 3.456;SENS:DTX:CAB:LOSS?;DTX:MEAS:DIS?", "3.46\n0.0\n", kNoBox},
        {"DTF:MEAS:DATA?", "0.0,12.2\n\r", kNoBox},
        {"PIM:MEAS:VAL?;PIM:MEAS:STAT?", "-153.0/-110.0\n0\n", kNoBox},
        {"PIM:TES:DUR 30;PIM:TES:DUR?", "30.0\n", kNoBox},
        {"PIM:TES:DUR 1.9", "", errorBox("PIM:TES:DUR 1.9")},
        {"PIM:TES:DUR 1e300", "", errorBox("PIM:TES:DUR 1e300")},
        {"SCRN:CAPT shot1", "", kNoBox},
        {"SCRN:CAPT ../x", "", errorBox("SCRN:CAPT ../x")},
        {"SCRN:CAPT .hidden", "", errorBox("SCRN:CAPT .hidden")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ask(c.commands), c.reply) << c.commands;
        EXPECT_EQ(takeBox(), c.box) << c.commands;
    }
    // The last accepted values stand; every refused one changed nothing.
    EXPECT_DOUBLE_EQ(tp().F1, 760.0);
    EXPECT_DOUBLE_EQ(tp().F2, 733.0);
    EXPECT_DOUBLE_EQ(tp().TargetTxPower, 40.0);
    EXPECT_TRUE(tp().NeedCal);
    EXPECT_EQ(tp().IM, 5);
    EXPECT_EQ(tp().Units, 1);
    EXPECT_EQ(SavedSettings.DistanceUnits, 1);
    EXPECT_EQ(SavedSettings.VSWR_Units, 2);
    EXPECT_EQ(testTime, 30);
    EXPECT_EQ(captures, std::vector<std::string>{"/pim/Snapshots/shot1.png"});
    // The receive frequency follows the order: 3 x 733 - 2 x 760 for order 5.
    EXPECT_EQ(ask("PIM:FREQ:RX?"), "679000000.000000\n");
    EXPECT_TRUE(pvt.codes.empty());
}

TEST_F(ScpiServerTest, ScreenSidesNotThereAnswerNothing)
{
    GLOBAL_RemoteHooks = RemoteHooks{};
    EXPECT_EQ(ask("PIM:TES:DUR?;PIM:TES:DUR 30;PIM:MEAS:VAL?;PIM:MEAS:STAT?;PIM:MEAS:DATA:PIM?;"
                  "DTX:CAB:LOSS?;DTF:MEAS:DATA?;DTX:ANT:ON 1;SCRN:CAPT shot1"),
              "");
    EXPECT_EQ(takeBox(), kNoBox);
    // The test point's side is there.
    EXPECT_EQ(ask("PIM:OUT:POW?"), "43.0\n");
}

// A value of any size goes out whole, line end included, and the next reply
// stays in step with its command.
TEST_F(ScpiServerTest, LongValuesKeepTheirLineEnd)
{
    dtxValues[20] = 1e200;
    dtxValues[23] = -1e300;
    const std::string reply = ask("DTX:CAB:LOSS?;DTX:CAB:VEL?");
    const size_t first = reply.find('\n');
    ASSERT_NE(first, std::string::npos) << reply;
    EXPECT_EQ(reply.substr(0, first), SCPISERV_FormatValue("%.2f", 1e200));
    EXPECT_GT(first, 200u);
    EXPECT_EQ(reply.substr(first + 1), SCPISERV_FormatValue("%.2f", -1e300) + "\n");
    EXPECT_EQ(takeBox(), kNoBox);
}

// A short reply is traced whole; an array reply by its start and its length,
// its bytes on the wire unchanged.
TEST_F(ScpiServerTest, ArrayRepliesAreTracedByTheirStartAndLength)
{
    pvtData.assign(400, -120.25);
    std::string values;
    for (int i = 0; i < 400; ++i)
        values += "-120.2,";
    values.back() = '\n';
    values += '\r';
    testing::internal::CaptureStdout();
    EXPECT_EQ(ask("PIM:TES:DUR?;PIM:MEAS:DATA:PIM?"), "10.0\n" + values);
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("SCPISERV_TxRespons(): Respons = 10.0\n\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("SCPISERV_TxRespons(): Respons = " + values.substr(0, 48) + "... (2801 bytes)\n"),
              std::string::npos)
        << trace;
    EXPECT_LT(trace.size(), 400u) << trace;
}

// A framebuffer that cannot be opened or copied is named with the open's
// result; a PNG that cannot be written with the write's result.
TEST_F(ScpiServerTest, ScreenCaptureTracesTheFramebufferStepThatFailed)
{
    GLOBAL_RemoteHooks.captureScreen = [](const std::string& path) {
        return FB_CaptureScreenToPNG("/dev/fb0", path.c_str());
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* trace;
    } cases[] = {
        {"device is a folder", [this] { ::mkdir(root.host("/dev/fb0").c_str(), 0755); },
         "SCPI_Screen_Capture(): Error -1, Openning Frame Buffer\n"},
        {"16 bits a pixel", [this] {
             ::rmdir(root.host("/dev/fb0").c_str());
             root.write("/dev/fb0", std::string(8, '\0'));
             root.write("/dev/fb0.geometry", "2 2 16");
         }, "SCPI_Screen_Capture(): Error -5, Openning Frame Buffer\n"},
        {"no snapshot folder", [this] {
             root.write("/dev/fb0", std::string(16, '\0'));
             root.write("/dev/fb0.geometry", "2 2 32");
             std::filesystem::remove_all(root.host("/pim/Snapshots"));
         }, "SCPI_Screen_Capture(): FB_SaveFB_As_PNG(...) returned -1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        testing::internal::CaptureStdout();
        EXPECT_EQ(ask("SCRN:CAPT shot1"), "");
        const std::string trace = testing::internal::GetCapturedStdout();
        EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
        EXPECT_EQ(trace.find("returned -100"), std::string::npos) << trace;
        EXPECT_EQ(takeBox(), kNoBox);
    }
}

TEST_F(ScpiServerTest, ValueQueriesOutsideMainMenuAndPimVsTimeAreRefusedWithZero)
{
    GLOBAL_SetActiveWindow(ActiveWindow::DTX);
    EXPECT_EQ(ask("PIM:OUT:POW?"), "0.0\n");
    EXPECT_EQ(takeBox(), refusal("SCPI Command Error !!!\nKivaro must be in Main-Menu or PIM vs. Time"));
    EXPECT_EQ(ask("PIM:OUT:POW 40;PIM:FREQ:F1?"), "0.000000\n");
    EXPECT_DOUBLE_EQ(tp().TargetTxPower, 43.0);
    // A burst of refusals leaves one box holding the newest text.
    EXPECT_EQ(ask("PIM:OUT:POW?;PIM:IMD:ORD?;*idn?"), "0.0\n0.0\n");
    EXPECT_EQ(takeBox(), errorBox("*idn?"));
    pumpEvents(50);
    EXPECT_EQ(takeBox(), kNoBox);
    EXPECT_EQ(ask("CONF:DTX:SET?;CONF:PIM:SET?"), "1\n0\n");
}

TEST_F(ScpiServerTest, SettingWhilePimVsTimeRunsStopsSetsAndRefreshes)
{
    EXPECT_EQ(ask("CONF:PIM:SET"), "");
    settleMailbox();
    EXPECT_EQ(shown, std::vector<std::string>{"pvt"});
    EXPECT_EQ(ask("CONF:PIM:SET?"), "1\n");

    pvtRunning = true;
    pvt.stopOnCodes = {RMT_CMD_PVT_STOP};
    EXPECT_EQ(ask("PIM:OUT:POW 40"), "");
    settleMailbox();
    EXPECT_EQ(pvt.codes, (std::vector<int>{RMT_CMD_PVT_STOP, RMT_CMD_PVT_REFRESH}));
    EXPECT_DOUBLE_EQ(tp().TargetTxPower, 40.0);

    // Start: one test at a time; the IM product must lie in a receive band.
    pvt.codes.clear();
    EXPECT_EQ(ask("INIT:PIM:MEAS PIM"), "");
    settleMailbox();
    EXPECT_EQ(pvt.codes, std::vector<int>{RMT_CMD_PVT_START});
    pvtRunning = true;
    EXPECT_EQ(ask("PIM:MEAS:STAT?;INIT:PIM:MEAS NOISE"), "1\n");
    settleMailbox();
    EXPECT_EQ(pvt.codes, std::vector<int>{RMT_CMD_PVT_START});
    EXPECT_EQ(takeBox(), kNoBox);
    pvtRunning = false;
    tp().IMOutOfRxBand = 1;
    EXPECT_EQ(ask("INIT:PIM:MEAS PIM"), "");
    settleMailbox();
    EXPECT_EQ(takeBox(), (BoxSeen{"IM Error !!!", "IM Error !!!\nIM is not in the Rx Band"}));
}

// A wake-up of the loop that arrives while a command is being carried out
// (the screen it opens runs an event loop) finds the same command still in
// the mailbox: it is carried out once.
TEST_F(ScpiServerTest, AWakeUpDuringACommandDoesNotRunItAgain)
{
    bool woken = false;
    GLOBAL_RemoteHooks.pvtShowRemote = [this, &woken] {
        shown.push_back("pvt");
        GLOBAL_SetActiveWindow(ActiveWindow::PIMvsTime);
        if (!woken) {
            woken = true;
            loop->EventLoop();  // as a queued wake-up would, from the nested loop
        }
    };
    EXPECT_EQ(ask("CONF:PIM:SET"), "");
    settleMailbox();
    EXPECT_EQ(shown, std::vector<std::string>{"pvt"});
    EXPECT_EQ(GLOBAL_RemoteMailbox.Pending(), 0);
}

// While the GUI thread takes no command (here it lets no event through), the
// server waits for the mailbox only up to its limit: a command that needs it
// is refused with the busy box, a value setting that must first stop the
// test changes nothing, and the identity query that follows is answered.
TEST_F(ScpiServerTest, ACommandTheGuiThreadDoesNotTakeInTimeIsRefused)
{
    EXPECT_EQ(ask("CONF:PIM:SET"), "");
    settleMailbox();
    pvtRunning = true;
    GLOBAL_RemoteMailbox.SetWaitLimitMs(200);
    // The client on a thread of its own, this thread blocked until it has
    // the reply.
    const int fd = client.fd;
    auto reply = std::async(std::launch::async, [fd] {
        const std::string line = "INIT:PIM:MEAS NOISE;CONF:DTX:SET;PIM:OUT:POW 40;*IDN?\n";
        ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
        std::string text;
        char buf[4096];
        pollfd p{fd, POLLIN, 0};
        while (text.size() < strlen(kIdent) && poll(&p, 1, 20000) > 0) {
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            text.append(buf, size_t(n));
        }
        return text;
    });
    const bool answered = reply.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // A server that waits without a limit is let go, so that the test ends.
    while (reply.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        GLOBAL_RemoteMailbox.Clear();
    ASSERT_TRUE(answered);
    EXPECT_EQ(reply.get(), kIdent);
    // The first command, taken once the GUI thread runs again, is dropped
    // as a test runs; the other two were never posted.
    settleMailbox();
    EXPECT_EQ(takeBox(), refusal("SCPI Command Error !!!\nKivaro is Busy"));
    EXPECT_TRUE(pvt.codes.empty());
    EXPECT_EQ(shown, std::vector<std::string>{"pvt"});
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::PIMvsTime);
    EXPECT_DOUBLE_EQ(tp().TargetTxPower, 43.0);
}

TEST_F(ScpiServerTest, OpeningOneRemoteScreenClosesTheOther)
{
    EXPECT_EQ(ask("CONF:PIM:SET;INIT:PIM:MEAS PIM"), "");
    settleMailbox();
    EXPECT_EQ(pvt.codes, std::vector<int>{RMT_CMD_PVT_START});
    EXPECT_EQ(ask("CONF:DTX:SET"), "");
    settleMailbox();
    EXPECT_EQ(pvt.codes, (std::vector<int>{RMT_CMD_PVT_START, RMT_CMD_LEAVE}));
    EXPECT_EQ(shown, (std::vector<std::string>{"pvt", "dtx"}));
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::DTX);

    // Distance steps: only on the distance screen, and not while it is busy.
    EXPECT_EQ(ask("DTF:CAL:OPEN;DTP:CAL:INIT;INIT:PIM:MEAS DTP"), "");
    settleMailbox();
    EXPECT_EQ(dtx.codes, (std::vector<int>{RMT_CMD_DTF_CAL_OPEN, RMT_CMD_DTP_MEAS}));
    dtxBusy = true;
    EXPECT_EQ(ask("DTF:CAL:OPEN"), "");
    settleMailbox();
    EXPECT_EQ(takeBox(), refusal("SCPI Command Error !!!\nKivaro is Busy"));
    dtxBusy = false;

    // A screen that does not close in time: the open is refused as busy.
    dtx.leaves = false;
    loop->OpenTimeoutMs = 100;
    EXPECT_EQ(ask("CONF:PIM:SET"), "");
    settleMailbox();
    EXPECT_EQ(takeBox(), refusal("SCPI Command Error !!!\nKivaro is Busy"));
    EXPECT_EQ(shown, (std::vector<std::string>{"pvt", "dtx"}));

    GLOBAL_SetActiveWindow(ActiveWindow::MainMenu);
    EXPECT_EQ(ask("DTF:CAL:OPEN"), "");
    settleMailbox();
    EXPECT_EQ(takeBox(), refusal("SCPI Command Error !!!\nKivaro must be in Tavexo"));
    EXPECT_EQ(ask("MEAS:UNIT:DIST METERS"), "");
    GLOBAL_SetActiveWindow(ActiveWindow::Other);
    EXPECT_EQ(ask("CONF:DTX:SET"), "");
    settleMailbox();
    EXPECT_EQ(takeBox(), refusal("SCPI Command Error !!!\nKivaro must be in Main-Menu"));
}

TEST_F(ScpiServerTest, DirectModeTalksToTheHardwareServerAndDropsOtherCommands)
{
    simReply(sim, "directtxon", "OK 1\n");
    const size_t mark = sim.requests().size();
    EXPECT_EQ(ask("CONF:SCPI:DIRC:ON"), "");
    settleMailbox();
    for (int i = 0; i < 250 && txOn.size() < 2; ++i)
        pumpEvents(20);
    EXPECT_EQ(directWidgets, std::vector<bool>{true});
    // The indicator blinks while the hardware server transmits.
    ASSERT_GE(txOn.size(), 2u);
    EXPECT_TRUE(txOn[0]);
    EXPECT_FALSE(txOn[1]);

    EXPECT_EQ(ask("CONF:PIM:SET;CONF:SCPI:DIRC:ON"), "");
    settleMailbox();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(ask("PIM:OUT:POW 40"), "");
    EXPECT_EQ(takeBox(), refusal("SCPI Command Error !!!\nIn Direct Mode"));
    EXPECT_DOUBLE_EQ(tp().TargetTxPower, 43.0);

    EXPECT_EQ(ask("CONF:SCPI:DIRC:OFF;CONF:SCPI:DIRC:OFF"), "");
    settleMailbox();
    for (int i = 0; i < 150 && (txOn.empty() || txOn.back()); ++i)
        pumpEvents(20);
    EXPECT_EQ(directWidgets, (std::vector<bool>{true, false}));
    EXPECT_FALSE(txOn.back());

    std::vector<std::string> hw;
    for (const std::string& r : sim.requests(mark))
        if (r != "get:directtxon\n")
            hw.push_back(r);
    EXPECT_EQ(hw, (std::vector<std::string>{"set:scpi_direct_on \n", "set:scpi_direct_off \n"}));
    EXPECT_GE(sim.requests(mark).size(), 4u);

    // The exit button leaves direct mode from the GUI thread, once the
    // hardware server has switched.
    EXPECT_EQ(ask("CONF:SCPI:DIRC:ON"), "");
    settleMailbox();
    loop->ExitSCPI_Direct();
    EXPECT_TRUE(QTest::qWaitFor([] { return !GLOBAL_RemoteMailbox.InDirectMode(); }, 5000));
    EXPECT_EQ(directWidgets, (std::vector<bool>{true, false, true, false}));
}

// A refused command opens the modal refusal box; a following CONF:PIM:SET
// opens the PIM-vs-time screen: the box stays in front and active (also in
// the screen capture), and once answered the screen takes taps.
TEST_F(ScpiServerTest, ARefusalBoxStaysInFrontOfTheScreenARemoteCommandOpens)
{
    QWidget screen(nullptr, Qt::Window | Qt::FramelessWindowHint);
    screen.setGeometry(0, 0, 800, 600);
    FORM_SetBackground(&screen, Qt::black);
    QPushButton start("Start", &screen);
    start.setGeometry(640, 55, 156, 86);
    int taps = 0;
    QObject::connect(&start, &QPushButton::clicked, [&taps] { ++taps; });
    GLOBAL_RemoteHooks.pvtShowRemote = [this, &screen] {
        shown.push_back("pvt");
        screen.show();
        GLOBAL_SetActiveWindow(ActiveWindow::PIMvsTime);
    };

    EXPECT_EQ(ask("PIM:FREQ:F1 1.85E9"), "");
    pumpEvents(20);
    ASSERT_TRUE(Gp_WarningOK->isVisible());
    EXPECT_EQ(ask("CONF:PIM:SET"), "");
    QElapsedTimer waited;
    waited.start();
    while ((!screen.isVisible() || QApplication::activeWindow() != Gp_WarningOK) && waited.elapsed() < 5000)
        pumpEvents(10);
    EXPECT_EQ(shown, std::vector<std::string>{"pvt"});
    ASSERT_TRUE(screen.isVisible());
    EXPECT_TRUE(Gp_WarningOK->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), Gp_WarningOK);
    EXPECT_EQ(QApplication::activeWindow(), Gp_WarningOK);

    // What the user sees: the box over the screen.
    ASSERT_EQ(FB_CaptureScreenToPNG("/dev/fb0", "/pim/Snapshots/trapped.png"), 0);
    const QImage shot(QString::fromStdString(root.host("/pim/Snapshots/trapped.png")));
    ASSERT_FALSE(shot.isNull());
    const QImage box = Gp_WarningOK->grab().toImage();
    const QPoint at = Gp_WarningOK->geometry().topLeft();
    int same = 0;
    for (int y = 0; y < box.height(); y += 7)
        for (int x = 0; x < box.width(); x += 7)
            same += shot.pixel(at.x() + x, at.y() + y) == box.pixel(x, y) ? 1 : 0;
    const int all = ((box.height() + 6) / 7) * ((box.width() + 6) / 7);
    EXPECT_GT(same, all * 9 / 10);

    waitForTaps(Gp_WarningOK);
    QTest::mouseClick(Gp_WarningOK->findChild<QPushButton*>("btn_OK"), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_FALSE(Gp_WarningOK->isVisible());
    QTest::mouseClick(&start, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    screen.hide();
}

TEST_F(ScpiServerTest, BadInputNeitherCrashesNorChangesNorBlocksTheNextClient)
{
    // Bytes that are not text: refused as an unknown header, the connection stays.
    EXPECT_EQ(ask(std::string("\x00\xff\xfePIM:OUT:POW 30", 17)), "");
    EXPECT_EQ(takeBox().caption, "SCPI Command Error");
    EXPECT_DOUBLE_EQ(tp().TargetTxPower, 43.0);

    // A line too long: nothing of it is carried out and the connection closes.
    client.send("PIM:OUT:POW 30" + std::string(89, ' ') + "\n");
    EXPECT_TRUE(client.closedWithin(2000));
    ASSERT_TRUE(client.connect(port));
    EXPECT_EQ(ask("PIM:OUT:POW?"), "43.0\n");

    // A client that leaves in the middle of a line.
    client.send("PIM:OUT:POW 3");
    client.close();
    ASSERT_TRUE(client.connect(port));
    EXPECT_EQ(ask("PIM:OUT:POW?"), "43.0\n");

    // A reply to a peer that has gone.
    client.send("*IDN?;*IDN?;*IDN?\n");
    client.close();
    ASSERT_TRUE(client.connect(port));
    EXPECT_EQ(ask(""), "");
}

TEST_F(ScpiServerTest, OneClientAtATimeAndASilentOneIsFreedAfterTheTimeout)
{
    // The second client waits in the queue until the first one closes.
    ScpiClient second;
    ASSERT_TRUE(second.connect(port));
    second.send("*IDN?\n");
    EXPECT_EQ(second.readFor(200), "");
    client.close();
    EXPECT_EQ(second.readUntil(kIdent), kIdent);
    second.close();

    SCPISERV_Close();
    SCPISERV_SetReceiveTimeout(300);
    ASSERT_EQ(SCPISERV_Initialize(port), 0);
    ASSERT_TRUE(client.connect(port));
    ASSERT_TRUE(second.connect(port));
    second.send("*IDN?\n");
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(second.readUntil(kIdent, 3000), kIdent);
    EXPECT_GE(t.elapsed(), 200);
    EXPECT_TRUE(client.closedWithin(500));
}

TEST_F(ScpiServerTest, AcceptFailuresAreRetried)
{
    client.close();
    // No descriptor left for the server's accept while the client connects.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit tight = old;
    tight.rlim_cur = rlim_t(fd) + 1;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
    ASSERT_EQ(connected, 0);
    client.fd = fd;
    EXPECT_EQ(ask("PIM:AUT?"), "1\n");
}

TEST_F(ScpiServerTest, RestartsAtOnceOnTheSamePortAndRefusesABoundPort)
{
    // The server closes first, so its side of the connection waits in TIME_WAIT.
    client.send(std::string(200, 'A'));
    EXPECT_TRUE(client.closedWithin(2000));
    client.close();
    EXPECT_EQ(SCPISERV_Close(), 0);
    ASSERT_EQ(SCPISERV_Initialize(port), 0);
    ASSERT_TRUE(client.connect(port));
    EXPECT_EQ(ask(""), "");
    client.close();
    EXPECT_EQ(SCPISERV_Close(), 0);

    // A port held by another socket cannot be bound: no server.
    const int other = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(other, 1), 0);
    EXPECT_EQ(SCPISERV_Initialize(port), -1);
    close(other);
    ASSERT_EQ(SCPISERV_Initialize(port), 0);
}

}  // namespace

namespace {

// A PyVISA client reads each kind of reply, then runs the README's PyVISA
// examples of its remote section as they are written.
TEST_F(ScpiServerTest, PyVisaClientReadsEachKindOfReply)
{
    const char* python = "/usr/bin/python3";
    if (system("/usr/bin/python3 -c 'import pyvisa, pyvisa_py' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-pyvisa and python3-pyvisa-py are not installed (scripts/deps.sh)";
    const std::string script = std::string(KIVARO_SOURCE_DIR) + "/tests/remote/pyvisa_client.py";
    const std::string readme = std::string(KIVARO_SOURCE_DIR) + "/README.md";
    const std::string portText = std::to_string(port);
    const std::string lengthText = std::to_string(strlen(kIdent));
    client.close();  // the one slot is the PyVISA client's

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl(python, python, script.c_str(), portText.c_str(), lengthText.c_str(), readme.c_str(), nullptr);
        _exit(127);
    }
    close(out[1]);
    // The server may post to the mailbox: keep the GUI thread running while
    // the client works.
    std::string text;
    QElapsedTimer t;
    t.start();
    int status = -1;
    while (t.elapsed() < 20000) {
        pumpEvents(20);
        char buf[4096];
        pollfd p{out[0], POLLIN, 0};
        while (poll(&p, 1, 0) > 0) {
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            text.append(buf, size_t(n));
        }
        if (waitpid(pid, &status, WNOHANG) == pid)
            break;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, size_t(n));
    close(out[0]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    // Then the README's examples: the test time, the identity read until a
    // silence, the readings and the header read up to their "\n\r", and a
    // value after them without a stray "\r".
    EXPECT_EQ(text, std::string(kIdent) + "\nMETERS\n760000000.000000\n-120.5,-118.0,-121.2\n''\n" + "30.0\n" +
                        kIdent + "\n[-120.5, -118.0, -121.2]\n''\n'30.0'\n");
}

}  // namespace
