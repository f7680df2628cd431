// The running program on a virtual display: a box that a remote client's bad
// setting opened stays the topmost window when the client's start raises the
// PIM-vs-time screen, through the run and after it, and the operator's tap
// on its OK answers it.
#include "ProgramOnDisplay.h"

#include "toolkit/MessageBoxes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// A matched line: the run ends when its test time is out.
const char* const kInFrontLine = R"({"return_loss_db": 20})";

const char* const kInFrontScreen = "frm_PIMvsTime";
const char* const kInFrontCaption = "SCPI Command Error";
constexpr int kInFrontOkX = 250, kInFrontOkY = 225;  // the warning box's OK, inside it

class BoxInFront : public ProgramOnDisplay {
protected:
    BoxInFront() : ProgramOnDisplay(kInFrontLine) {}
};

}  // namespace

TEST_F(BoxInFront, ARemoteStartLeavesTheOpenBoxOnTopAndAnswerable)
{
    send("CONF:PIM:SET");
    ASSERT_TRUE(kproc::readsWithin(fd, "CONF:PIM:SET?", "1\n", 30000)) << output();
    send("PIM:TES:DUR 2");
    send("PIM:TES:DUR abc");
    int x = 0, y = 0;
    ASSERT_TRUE(display.waitFor(kInFrontCaption, 10000, &x, &y)) << output();
    ASSERT_EQ(display.topmost(), kInFrontCaption) << display.titles();

    // The start raises the screen the box was over; the run switches the
    // tones on and, its test time out, ends.
    const size_t mark = sim.requests().size();
    send("INIT:PIM:MEAS PIM");
    ASSERT_TRUE(kproc::logged(sim, "set:txonoff[1] 1\n", mark)) << output();
    ASSERT_TRUE(kproc::readsWithin(fd, "PIM:MEAS:STAT?", "0\n", 20000)) << output();
    EXPECT_EQ(display.topmost(), kInFrontCaption) << display.titles();

    // The operator's tap reaches the box, which closes: the screen is back.
    ASSERT_TRUE(display.tapShown(kInFrontCaption, kInFrontOkX, kInFrontOkY, MSGBOX_TapGuardMs)) << display.titles();
    for (int i = 0; i < 100 && display.find(kInFrontCaption, &x, &y); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(display.find(kInFrontCaption, &x, &y)) << display.titles();
    EXPECT_EQ(display.topmost(), kInFrontScreen) << display.titles();
}
