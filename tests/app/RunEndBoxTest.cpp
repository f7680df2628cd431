// The running program on a virtual display: a PIM-vs-time test started over
// SCPI ends on a VSWR alarm, and the client's bad command and refused step
// that follow do not take the end's box. The operator answers it first, then
// the client's boxes, one after the other.
#include "ProgramOnDisplay.h"

#include "toolkit/MessageBoxes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// The reverse power lies far above the alarm level.
const char* const kHighVswr = R"({"return_loss_db": -12})";

const char* const kVswrCaption = "VSWR Too High !!! ";
const char* const kVswrBox =
    R"(MessageBox "VSWR Too High !!! ": VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!)";
const char* const kNotDtxBox = R"(MessageBox "SCPI Command Error !!!": SCPI Command Error !!!\nKivaro must be in Tavexo)";
constexpr int kWarningOkX = 250, kWarningOkY = 225;  // the warning box's OK, inside it

class RunEndBox : public ProgramOnDisplay {
protected:
    RunEndBox() : ProgramOnDisplay(kHighVswr) {}

    bool traced(const std::string& line, int ms = 30000) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (output().find(line) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    bool tapOk(const std::string& caption) { return display.tapShown(caption, kWarningOkX, kWarningOkY, MSGBOX_TapGuardMs); }
};

}  // namespace

TEST_F(RunEndBox, TheVswrEndBoxIsAnsweredBeforeTheClientsBoxes)
{
    send("CONF:PIM:SET");
    ASSERT_TRUE(kproc::readsWithin(fd, "CONF:PIM:SET?", "1\n", 30000)) << output();
    send("PIM:TES:DUR 30");
    send("INIT:PIM:MEAS PIM");
    ASSERT_TRUE(traced(kVswrBox)) << output();

    // The bad command's box is handed to the GUI thread before the refused
    // step reaches it through the mailbox: once the refusal is traced, both
    // have met the end's box.
    send("PIM:BOGUS 1");
    send("DTF:CAL:INIT");
    ASSERT_TRUE(traced(kNotDtxBox)) << output();
    int x = 0, y = 0;
    EXPECT_TRUE(display.waitFor(kVswrCaption, 2000, &x, &y)) << display.titles();

    ASSERT_TRUE(tapOk(kVswrCaption)) << display.titles();
    ASSERT_TRUE(tapOk("SCPI Command Error")) << display.titles();
    ASSERT_TRUE(tapOk("SCPI Command Error !!!")) << display.titles();
    EXPECT_TRUE(kproc::readsWithin(fd, "PIM:MEAS:STAT?", "0\n", 10000));
    for (const char* caption : {kVswrCaption, "SCPI Command Error", "SCPI Command Error !!!"}) {
        SCOPED_TRACE(caption);
        for (int i = 0; i < 50 && display.find(caption, &x, &y); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(display.find(caption, &x, &y)) << display.titles();
    }
}
