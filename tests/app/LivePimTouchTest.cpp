// Live PIM in the running program, tapped on a virtual display like an
// operator would: On, then an Off the server refuses every time, the Stop
// that tries it again, and Exit, each with the warning that the transmitter
// may still be on (the last one over the main menu). With the server
// answering again, live PIM opened from the menu switches off what may be on
// before its readings and offers On again: On switches the tones on, and Off
// switches them off.
#include "ProgramBoxes.h"
#include "ProgramOnDisplay.h"

#include "foundation/MeasurementEngine.h"
#include "toolkit/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kMenu = "Form1";
const char* const kLivePim = "Form6";

// Where the operator taps, inside each window.
constexpr int kMenuPimX = 82, kMenuPimY = 137;  // the menu's "PIM and Return Loss"
constexpr int kOnOffX = 545, kOnOffY = 255;     // live PIM's On, and Off (Stop) in its place
constexpr int kExitX = 718;                     // live PIM's Exit (at kExitY)

class LivePimTouch : public ProgramOnDisplay {
protected:
    LivePimTouch() : ProgramOnDisplay(R"({"return_loss_db": 15})") {}

    size_t shown(const std::string& trace) const { return kproc::occurrences(output(), trace); }
    int count(size_t from, const std::string& request) const
    {
        const std::vector<std::string> r = sim.requests(from);
        return int(std::count(r.begin(), r.end(), request));
    }
    // Waits until n readings went out after the request after, from from on.
    bool readingsAfter(size_t from, const std::string& after, int n)
    {
        for (int i = 0; i < 1000; ++i) {
            const std::vector<std::string> r = sim.requests(from);
            const auto at = std::find(r.begin(), r.end(), after);
            if (at != r.end() && std::count(at, r.end(), "get:rxmagangfwdrev\n") >= n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::string tone(int n) const
    {
        const std::string reply = sim.exchange("get:txonoff[" + std::to_string(n) + "]\n");
        return reply.substr(0, reply.find('\n'));
    }
};

}  // namespace

TEST_F(LivePimTouch, OpenedAgainAfterAnExitWhoseSwitchOffWasRefusedItStartsAndStops)
{
    size_t from = sim.requests().size();
    ASSERT_TRUE(display.tap(kMenu, kMenuPimX, kMenuPimY)) << display.titles();
    ASSERT_TRUE(kproc::logged(sim, "get:rxmagangfwdrev\n", from)) << output();

    // On, with readings of the tones on.
    from = sim.requests().size();
    ASSERT_TRUE(display.tap(kLivePim, kOnOffX, kOnOffY)) << display.titles();
    ASSERT_TRUE(readingsAfter(from, "set:txonoff[2] 1\n", 2)) << output();

    // Off, Stop and Exit, each switch-off refused every time.
    ASSERT_EQ(sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
    ASSERT_TRUE(display.tap(kLivePim, kOnOffX, kOnOffY));
    ASSERT_TRUE(answerMayBeOn(1)) << output();
    from = sim.requests().size();
    ASSERT_TRUE(display.tap(kLivePim, kOnOffX, kOnOffY));
    ASSERT_TRUE(answerMayBeOn(2)) << output();
    EXPECT_EQ(count(from, "set:txonoff[1] 0\n"), MEAS_OffTries);
    EXPECT_EQ(count(from, "set:txonoff[1] 1\n") + count(from, "set:txonoff[2] 1\n"), 0);
    ASSERT_TRUE(display.tap(kLivePim, kExitX, kExitY));
    ASSERT_TRUE(answerMayBeOn(3)) << output();
    int x = 0, y = 0;
    EXPECT_TRUE(display.waitFor(kMenu, 2000, &x, &y)) << display.titles();
    EXPECT_FALSE(display.find(kLivePim, &x, &y));

    // The server answers again; tone 1 is still on.
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    ASSERT_EQ(tone(1), "OK 1");

    // Opened again: its readings switch the tones off first, read back.
    from = sim.requests().size();
    ASSERT_TRUE(display.tap(kMenu, kMenuPimX, kMenuPimY)) << display.titles();
    ASSERT_TRUE(readingsAfter(from, "get:txonoff[2]\n", 2)) << output();
    EXPECT_EQ(tone(1), "OK 0");
    EXPECT_EQ(tone(2), "OK 0");

    // On is offered again, and switches the tones on.
    from = sim.requests().size();
    ASSERT_TRUE(display.tap(kLivePim, kOnOffX, kOnOffY));
    ASSERT_TRUE(readingsAfter(from, "set:txonoff[2] 1\n", 2)) << output();
    EXPECT_EQ(tone(1), "OK 1");

    // Off switches them off, confirmed.
    from = sim.requests().size();
    ASSERT_TRUE(display.tap(kLivePim, kOnOffX, kOnOffY));
    ASSERT_TRUE(kproc::logged(sim, "get:txonoff[2]\n", from, 10000)) << output();
    EXPECT_EQ(tone(1), "OK 0");
    EXPECT_EQ(tone(2), "OK 0");
    EXPECT_EQ(shown(kMayBeOnBox), 3u) << output();
}
