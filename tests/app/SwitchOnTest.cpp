// The running program's switch-ons, on a virtual display: a DAS tone whose
// set-up is under way when the operator taps Exit never goes on; and with the
// transmitter possibly on (a switch-off refused every time), a start from the
// touch screen, SCPI or JSON sends the switch-off of what may be on first,
// and nothing of its set-up reaches the hardware before that is read back.
#include "ProgramBoxes.h"
#include "ProgramOnDisplay.h"

#include "toolkit/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace switchon {

const char* const kMenu = "Form1";
const char* const kDasTx = "DAS Tx";

// Where the operator taps, inside each window.
constexpr int kMenuPimX = 82, kMenuPimY = 137;  // the main menu's "PIM and Return Loss"
constexpr int kMenuDasX = 82, kMenuDasY = 322;  // the main menu's "DAS Test"
constexpr int kDasTxX = 87, kDasTxY = 207;      // the DAS menu's "TX Generator"
constexpr int kSideX = 718;                     // the DAS transmit screen's Start Test and Exit
constexpr int kStartY = 98;

bool switchOn(const std::string& request)
{
    return request == "set:txonoff[1] 1\n" || request == "set:txonoff[2] 1\n" || request == "set:txcwonoff[1] 1\n" ||
           request == "set:txcwonoff[2] 1\n";
}

class SwitchOn : public ProgramOnDisplay {
protected:
    SwitchOn() : ProgramOnDisplay(R"({"return_loss_db": 15})") {}

    // Waits until a request that begins with prefix is logged from from on.
    bool loggedBeginning(const std::string& prefix, size_t from) const
    {
        for (int i = 0; i < 1000; ++i) {
            const std::vector<std::string> r = sim.requests(from);
            if (std::any_of(r.begin(), r.end(), [&](const std::string& x) { return x.rfind(prefix, 0) == 0; }))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // A PIM-vs-time test started over SCPI whose end cannot switch tone 1
    // off: the transmitter may still be on, and tone 1 is on in the hardware.
    // clearFault: the server answers again afterwards.
    void leaveToneOneOn(bool clearFault = true)
    {
        send("CONF:PIM:SET");
        ASSERT_TRUE(kproc::readsWithin(fd, "CONF:PIM:SET?", "1\n", 30000)) << output();
        send("PIM:TES:DUR 2");
        const size_t from = sim.requests().size();
        send("INIT:PIM:MEAS PIM");
        ASSERT_TRUE(kproc::logged(sim, "get:rxmagangfwdrev\n", from)) << output();
        ASSERT_EQ(sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
        ASSERT_TRUE(answerMayBeOn(1)) << output();
        ASSERT_TRUE(kproc::readsWithin(fd, "PIM:MEAS:STAT?", "0\n", 10000));
        if (clearFault) {
            ASSERT_EQ(sim.send("sim.clear"), "OK");
            ASSERT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 1\n");
        }
    }
    // From from on: the first request that sets anything is tone 1's
    // switch-off, and nothing of a set-up goes out before both tones are
    // read back.
    void expectOffFirst(size_t from) const
    {
        const std::vector<std::string> sent = sim.requests(from);
        const auto firstSet =
            std::find_if(sent.begin(), sent.end(), [](const std::string& r) { return r.rfind("set:", 0) == 0; });
        ASSERT_NE(firstSet, sent.end());
        EXPECT_EQ(*firstSet, "set:txonoff[1] 0\n");
        const auto readBack = std::find(sent.begin(), sent.end(), "get:txonoff[2]\n");
        ASSERT_NE(readBack, sent.end());
        for (auto r = sent.begin(); r != readBack; ++r) {
            const bool setUp = r->rfind("set:txfreq", 0) == 0 || r->rfind("set:txlevel", 0) == 0 ||
                               r->rfind("set:rxfreq", 0) == 0 || r->rfind("set:rxnos", 0) == 0 || switchOn(*r);
            EXPECT_FALSE(setUp) << "before the switch-off was read back: " << *r;
        }
    }
};

// The tone's level answered slowly: Exit while the run's set-up is under way
// leaves the tone and its CW off, and the run's end switches off and reads
// back.
TEST_F(SwitchOn, DasTransmitExitWhileTheToneIsSetUpSwitchesNothingOn)
{
    ASSERT_TRUE(display.tap(kMenu, kMenuDasX, kMenuDasY)) << display.titles();
    int x = 0, y = 0;
    // The DAS menu comes up beside the main menu (both "Form1").
    for (int i = 0; i < 500 && kproc::occurrences(display.titles(), "\"Form1\"") < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(display.tap(kMenu, kDasTxX, kDasTxY)) << display.titles();
    ASSERT_TRUE(display.waitFor(kDasTx, 10000, &x, &y)) << display.titles();
    ASSERT_EQ(sim.send("sim.fault txlevel[1] delay 2500"), "OK");
    const size_t from = sim.requests().size();
    ASSERT_TRUE(display.tap(kDasTx, kSideX, kStartY)) << display.titles();
    ASSERT_TRUE(loggedBeginning("set:txlevel[1] ", from)) << output();
    const size_t atExit = sim.requests().size();
    ASSERT_TRUE(display.tap(kDasTx, kSideX, kExitY)) << display.titles();
    // The level's answer comes, then the run ends with its switch-off.
    ASSERT_TRUE(kproc::logged(sim, "get:txonoff[1]\n", atExit, 20000)) << output();
    ASSERT_TRUE(display.waitFor(kMenu, 10000, &x, &y)) << display.titles();
    for (const std::string& r : sim.requests(atExit))
        EXPECT_FALSE(switchOn(r)) << "switched on after Exit: " << r;
    EXPECT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 0\n");
    EXPECT_EQ(sim.exchange("get:txcwonoff[1]\n"), "OK 0\n");
}

// With the transmitter possibly on, each way a run starts sends the switch-off
// first: no request that sets anything goes out before it, and the run's
// set-up follows the switch-off's read-back.
TEST_F(SwitchOn, AnScpiStartWhileTheTransmitterMayBeOnSwitchesOffFirst)
{
    leaveToneOneOn();
    const size_t from = sim.requests().size();
    send("INIT:PIM:MEAS PIM");
    ASSERT_TRUE(kproc::logged(sim, "get:rxmagangfwdrev\n", from, 30000)) << output();
    expectOffFirst(from);
    // The set-up went out after the read-back, then the tones went on.
    const std::vector<std::string> sent = sim.requests(from);
    const auto readBack = std::find(sent.begin(), sent.end(), "get:txonoff[2]\n");
    const auto tone1 = std::find_if(readBack, sent.end(), [](const std::string& r) { return r.rfind("set:txfreq[1] ", 0) == 0; });
    const auto on = std::find(readBack, sent.end(), "set:txonoff[1] 1\n");
    EXPECT_LT(tone1, on);
}

TEST_F(SwitchOn, AJsonStartWhileTheTransmitterMayBeOnSwitchesOffFirst)
{
    // Leaving the screen switches off first: refused again, it warns again.
    leaveToneOneOn(false);
    send("CONF:DTX:SET");
    ASSERT_TRUE(answerMayBeOn(2)) << output();
    ASSERT_TRUE(kproc::readsWithin(fd, "CONF:DTX:SET?", "1\n", 30000)) << output();
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    const size_t from = sim.requests().size();
    ASSERT_EQ(json(R"({"CMD":"DTX-Do","Do":"StartSweep"})"), "OK");
    ASSERT_TRUE(kproc::logged(sim, "get:txonoff[2]\n", from, 30000)) << output();
    expectOffFirst(from);
}

// Live PIM opened from the menu after an Exit whose switch-off was refused
// again: its readings begin with the switch-off.
TEST_F(SwitchOn, ATouchStartWhileTheTransmitterMayBeOnSwitchesOffFirst)
{
    leaveToneOneOn(false);
    // The screen a remote client opened offers Local where Exit stands:
    // taken over first, then left.
    ASSERT_TRUE(display.tap("frm_PIMvsTime", kSideX, kExitY)) << display.titles();
    std::this_thread::sleep_for(std::chrono::milliseconds(MSGBOX_TapGuardMs));
    ASSERT_TRUE(display.tap("frm_PIMvsTime", kSideX, kExitY)) << display.titles();
    ASSERT_TRUE(answerMayBeOn(2)) << output() << display.titles();
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    const size_t from = sim.requests().size();
    ASSERT_TRUE(display.tap(kMenu, kMenuPimX, kMenuPimY)) << display.titles();
    ASSERT_TRUE(kproc::logged(sim, "get:rxmagangfwdrev\n", from, 30000)) << output();
    expectOffFirst(from);
    EXPECT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 0\n");
}

}  // namespace switchon
