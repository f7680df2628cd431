// Nothing waits on a slow hardware server: for each action that sends a
// hardware key, that key's reply is held back 3 s by the simulator, and while
// it is under way a JSON Get-Int and an SCPI query in the main menu are
// answered at once (each where its server is free: the JSON server takes one
// connection after the other, and in direct mode the SCPI side answers no
// query) and a GUI-thread timer keeps firing. The GUI thread never
// waits on the hardware server, and no thread holds the application lock
// while it does.
//
// One row per action; a row drives its action and calls measure() while the
// held-back request is under way (from inside a dialog's event loop when the
// action opens one), then lets the action finish.
#include "JsonRig.h"
#include "Loopback.h"
#include "ModalAnswer.h"
#include "RemoteClient.h"
#include "ScpiRig.h"

#include "core/ActiveWindow.h"
#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "foundation/PimTestPoint.h"
#include "instrument/Hardware.h"
#include "instrument/PowerIcons.h"
#include "instrument/Status_Form.h"
#include "remote/SCPIServer.h"
#include "shell/About_Form.h"
#include "shell/RemoteEventLoop.h"
#include "toolkit/MessageBoxes.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <future>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int HeldMs = 3000;
constexpr long AnswerWithinMs = 300;
// The longest pause of the GUI thread's timer: far below the hold, above
// what building and showing a screen takes in the sanitizer build.
constexpr qint64 GuiGapMs = 1000;

class SlowHardware;

struct Action {
    const char* name;
    // The key whose reply is held back, and the request it starts with;
    // request nullptr: the action must not send that key at all.
    const char* key;
    const char* request;
    // Drives the action; calls measure() while the held-back request is
    // under way, and returns once the action is over.
    std::function<void(SlowHardware&, const std::function<void()>& measure)> drive;
    // The SCPI query is asked too (not while the SCPI side is in direct mode).
    bool scpi = true;
    // The JSON Get-Int is asked too (not behind a JSON request of the row:
    // the JSON server takes one connection after the other).
    bool json = true;
};

void PrintTo(const Action& a, std::ostream* os) { *os << a.name; }

class SlowHardware : public JsonRig, public ::testing::WithParamInterface<Action>, protected FakeScreens {
protected:
    void SetUp() override
    {
        JsonRig::SetUp();
        if (HasFatalFailure())
            return;
        objects.hardware->PATempMonitor = 1;
        objects.testPoint->TargetTxPower = 43.0;
        MSGBOX_CreateSharedBoxes();
        installHooks();
        GLOBAL_SetActiveWindow(ActiveWindow::MainMenu);
        loop = std::make_unique<RemoteEventLoop>();
        loop->Start(0);
        SCPISERV_SetReceiveTimeout(60000);
        ASSERT_EQ(SCPISERV_Initialize(0), 0);
        scpiPort = SCPISERV_ServerPort;
        scpi = connectLoopback(scpiPort);
        ASSERT_GE(scpi, 0);
        timeval tv{10, 0};
        ::setsockopt(scpi, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }

    void TearDown() override
    {
        if (scpi >= 0)
            ::close(scpi);
        SCPISERV_Close();
        loop.reset();
        GLOBAL_RemoteMailbox.Clear();
        GLOBAL_RemoteMailbox.SetDirectMode(false);
        GLOBAL_RemoteHooks = RemoteHooks{};
        GLOBAL_SetActiveWindow(ActiveWindow::Other);
        JsonRig::TearDown();
    }

public:
    // Sends an SCPI line on the one connection (the server takes one client).
    void scpiSend(const std::string& line) { ::send(scpi, line.data(), line.size(), MSG_NOSIGNAL); }

    // An SCPI query on a worker thread: the reply line and how long it took.
    std::future<TimedReply> scpiQueryAsync(const std::string& query)
    {
        return std::async(std::launch::async, [this, query] {
            QElapsedTimer clock;
            clock.start();
            scpiSend(query);
            TimedReply r;
            char c;
            while (::recv(scpi, &c, 1, 0) == 1) {
                r.reply += c;
                if (c == '\n')
                    break;
            }
            r.ms = clock.elapsed();
            return r;
        });
    }

    // Waits until the held-back request is in the log, then measures a JSON
    // and an SCPI request while it is held, and the GUI thread's timer from
    // the action's start on.
    void measure(const Action& a)
    {
        if (a.request) {
            auto inFlight = [&] {
                for (const std::string& r : sim.requests(mark))
                    if (r.rfind(a.request, 0) == 0)
                        return true;
                return false;
            };
            ASSERT_TRUE(QTest::qWaitFor(inFlight, 5000)) << a.request << " was never sent";
        }
        QElapsedTimer held;
        held.start();
        std::future<TimedReply> json, query;
        if (a.json)
            json = jsonRequestAsync(port, R"({"CMD":"Get-Int","Parameter":1})");
        if (a.scpi)
            query = scpiQueryAsync("PIM:OUT:POW?\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return (!a.json || isReady(json)) && (!a.scpi || isReady(query)); },
                                    HeldMs));
        QTest::qWait(500);
        EXPECT_LT(held.elapsed(), HeldMs) << "measured after the reply was let go";
        if (a.json) {
            const TimedReply j = json.get();
            EXPECT_EQ(j.reply, "2");
            EXPECT_LT(j.ms, AnswerWithinMs) << "JSON Get-Int";
        }
        if (a.scpi) {
            const TimedReply q = query.get();
            EXPECT_EQ(q.reply, "43.0\n");
            EXPECT_LT(q.ms, AnswerWithinMs) << "SCPI PIM:OUT:POW?";
        }
        // Counted from before the action started: an action that waited on
        // the GUI thread shows as one long gap.
        EXPECT_GE(ticks->count(), 25);
        EXPECT_LT(ticks->longestGapMs(), GuiGapMs);
    }

    // A JSON request on a worker thread of the test.
    std::future<TimedReply> json(const std::string& text) { return jsonRequestAsync(port, text); }

    std::unique_ptr<RemoteEventLoop> loop;
    std::unique_ptr<GuiTicks> ticks;
    int scpiPort = 0;
    int scpi = -1;
    size_t mark = 0;
};

// Waits (events running) for a JSON request a row started, past the hold.
std::string replyOf(std::future<TimedReply>& f)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return isReady(f); }, 15000));
    return isReady(f) ? f.get().reply : "<no reply>";
}

bool waitDirectMode(bool on)
{
    return QTest::qWaitFor([on] { return GLOBAL_RemoteMailbox.InDirectMode() == on; }, 15000);
}

const Action kActions[] = {
    {"StatusPoll", "pastemp", "get:pastemp\n",
     [](SlowHardware&, const std::function<void()>& measure) {
         PA_Temp_Icon icon;
         QSignalSpy shown(&icon, &PA_Temp_Icon::PollShown);
         icon.Update();  // what the status bar's timer runs on every tick
         measure();
         EXPECT_TRUE(shown.wait(15000));
     }},
    {"JsonGenGetSettings", "rxnos", "get:rxnos\n",
     [](SlowHardware& t, const std::function<void()>& measure) {
         auto settings = t.json(R"({"CMD":"GEN-GetSettings"})");
         measure();
         EXPECT_NE(replyOf(settings).find("\"RX_NOS\""), std::string::npos);
     },
     true, false},
    {"JsonGenSetSettings", "rxnos", "set:rxnos 64\n",
     [](SlowHardware& t, const std::function<void()>& measure) {
         auto set = t.json(R"({"CMD":"GEN-SetSettings","Settings":{"RX_NOS":64}})");
         measure();
         replyOf(set);
     },
     true, false},
    {"ScpiDirectModeOn", "scpi_direct_on", "set:scpi_direct_on",
     [](SlowHardware& t, const std::function<void()>& measure) {
         t.scpiSend("CONF:SCPI:DIRC:ON\n");
         measure();
         EXPECT_TRUE(waitDirectMode(true));
     }},
    // Left by the main menu's exit button; until the hardware server has
    // switched, the SCPI side is still in direct mode and answers no query.
    {"ScpiDirectModeOffByTheExitButton", "scpi_direct_off", "set:scpi_direct_off",
     [](SlowHardware& t, const std::function<void()>& measure) {
         GLOBAL_RemoteMailbox.ExecuteCommand(RMT_CMD_DIRECT_ON);
         ASSERT_TRUE(waitDirectMode(true));
         t.loop->ExitSCPI_Direct();
         measure();
         EXPECT_TRUE(waitDirectMode(false));
     },
     false, true},
    {"StatusScreen", "patemp[1]", "get:patemp[1]\n",
     [](SlowHardware&, const std::function<void()>& measure) {
         answerModal("StatusForm", [&](QWidget* d) {
             measure();
             EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<Status_Form*>(d)->ReadingsShown; }, 15000));
             clickButton(d, "PushButton30");
         }, 20000);
         Status_Form screen;
         screen.exec();
     }},
    {"AboutBox", "firmwarerevmajor", nullptr,
     [](SlowHardware&, const std::function<void()>& measure) {
         answerModal("AboutBox", [&](QWidget* d) {
             measure();
             clickButton(d, "PushButton30");
         }, 20000);
         About_Form box(nullptr, nullptr, true);
         box.exec();
     }},
};

}  // namespace

TEST_P(SlowHardware, ClientsAndTheGuiGoOnWhileTheKeyIsHeld)
{
    const Action& a = GetParam();
    ASSERT_EQ(sim.send(std::string("sim.fault ") + a.key + " delay " + std::to_string(HeldMs)), "OK");
    mark = sim.requests().size();
    ticks = std::make_unique<GuiTicks>(10);
    a.drive(*this, [&] { measure(a); });
    if (!a.request) {
        for (const std::string& r : sim.requests(mark))
            EXPECT_EQ(r.find(a.key), std::string::npos) << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, SlowHardware, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<Action>& info) { return std::string(info.param.name); });
