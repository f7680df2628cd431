// A screen shown but not measuring, in the running program, while a remote
// client's distance sweep holds the measurement slot: PIM vs. Time is on the
// touch screen, and its Load/Save Setup is tapped on a virtual display while
// a reading of a JSON sweep is held back by the simulator. Its
// precautionary switch-offs and its set-up send
// nothing then: between the sweep's first and last reading only the sweep's
// own requests reach the hardware, and the sweep peaks where it does without
// the tap.
#include "ProgramOnDisplay.h"
#include "SameRun.h"
#include "SweepBoxAnswerer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// A feed line with a PIM source of -100 dBm at 30 m and a fault at 42 m.
const char* const kIdleFeedLine =
    R"({"cable": {"model": 301, "velocity": 0.88, "loss_db_per_100m": 10, "port": "line",)"
    R"( "reflectors": [{"distance_m": 42, "return_loss_db": 14}],)"
    R"( "pim_sources": [{"distance_m": 30, "level_dbm": -100}]}})";

const char* const kPvtScreen = "frm_PIMvsTime";
const char* const kStateDialog = "Base";
// Centres of the side buttons inside their windows.
constexpr int kSideButtonX = 718;
constexpr int kLoadSaveY = 368;  // PIM vs. Time's Load/Save Setup
constexpr int kBottomY = 548;    // PIM vs. Time's Local, the dialog's Back
// What the program prints when a precautionary switch-off is left to the
// measurement that holds the slot.
const char* const kOffLeft = "Switch-off left to the measurement that holds the slot";

class IdleScreenDuringSweep : public ProgramOnDisplay {
protected:
    IdleScreenDuringSweep() : ProgramOnDisplay(kIdleFeedLine) {}

    std::string array(const std::string& q) { return kproc::ask(fd, q + "\n", "\n\r", 10000); }
    // The JSON sweep's status once it is over (waits up to a minute).
    std::string sweepOver()
    {
        std::string status;
        for (int i = 0; i < 3000; ++i) {
            status = json(R"({"CMD":"DTX-Get","Parameter":1})");
            if (status != "1" && status != "2")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status;
    }
};

}  // namespace

TEST_F(IdleScreenDuringSweep, LoadSaveTappedOnPimVsTimeSendsNothingIntoARemoteSweep)
{
    // Both distance calibrations over SCPI.
    const auto pause = std::chrono::milliseconds(20);
    ASSERT_TRUE(kproc::calibrateFault(fd, sim, pause, 1500)) << output();
    ASSERT_TRUE(setPort("pimstd"));
    ASSERT_GE(kproc::runStep(fd, "DTP:CAL:LOAD", "DTP:MEAS:STAT?", pause, 1500), 0.0) << output();
    ASSERT_TRUE(setPort("line"));
    ASSERT_EQ(json(R"({"CMD":"DTX-Get","Parameter":2})"), "1") << output();
    ASSERT_EQ(json(R"({"CMD":"DTX-Get","Parameter":3})"), "1") << output();

    // PIM vs. Time on the touch screen, handed back to the operator (Local):
    // shown and idle, with its Load/Save Setup offered.
    send("CONF:PIM:SET");
    ASSERT_TRUE(kproc::readsWithin(fd, "CONF:PIM:SET?", "1\n", 30000)) << output();
    ASSERT_TRUE(display.tap(kPvtScreen, kSideButtonX, kBottomY)) << display.titles();

    // The sweep alone.
    size_t mark = sim.requests().size();
    ASSERT_EQ(json(R"({"CMD":"DTX-Do","Do":"StartSweep"})"), "OK");
    ASSERT_EQ(sweepOver(), "3");
    ASSERT_EQ(json(R"({"CMD":"DTX-Get","Parameter":15})"), "1");
    const std::vector<double> undisturbed = kproc::arrayValues(array("DTP:MEAS:DATA?"));
    const std::vector<std::string> alone = kproc::requestsDuringRun(sim.requests(mark), "rxmagangfwdrev");
    ASSERT_EQ(undisturbed.size(), 500u);
    ASSERT_FALSE(alone.empty());

    // The same sweep with Load/Save tapped, and its dialog left with Back,
    // while its 30th reading is held back (within the client's time limit).
    const size_t leftBefore = kproc::occurrences(output(), kOffLeft);
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#30 delay 4000"), "OK");
    mark = sim.requests().size();
    ASSERT_EQ(json(R"({"CMD":"DTX-Do","Do":"StartSweep"})"), "OK");
    const auto readings = [&] { return countRequests(sim, mark, "get:rxmagangfwdrev\n"); };
    for (int i = 0; i < 2000 && readings() < 30; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(readings(), 30) << output();
    ASSERT_TRUE(display.tap(kPvtScreen, kSideButtonX, kLoadSaveY)) << display.titles();
    ASSERT_TRUE(display.tap(kStateDialog, kSideButtonX, kBottomY)) << display.titles();
    // Both of the screen's switch-offs met the sweep and were left to it.
    for (int i = 0; i < 1000 && kproc::occurrences(output(), kOffLeft) < leftBefore + 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(kproc::occurrences(output(), kOffLeft), leftBefore + 2) << output();
    ASSERT_EQ(sweepOver(), "3");
    EXPECT_EQ(json(R"({"CMD":"DTX-Get","Parameter":15})"), "1");

    const std::vector<std::string> window = kproc::requestsDuringRun(sim.requests(mark), "rxmagangfwdrev");
    kproc::expectSameRun(undisturbed, kproc::arrayValues(array("DTP:MEAS:DATA?")), alone, window);
    for (const std::string& r : window)
        EXPECT_NE(r.rfind("set:txonoff", 0), 0u) << r;
}
