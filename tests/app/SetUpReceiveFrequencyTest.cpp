// The receive frequency a set-up takes is the product of its tones, IM order
// and side, whatever frequency it names: a set-up file loaded by touch on the
// PIM-vs-time screen (tapped on a virtual display), and the same set-up sent
// as a JSON client's generator settings, whose "IMFrequency" / "RX_Freq" is
// that product, another frequency or missing. The test point then reads the
// product over JSON and SCPI, and the screen tunes the receiver to it.
#include "ProgramBoxes.h"
#include "ProgramOnDisplay.h"

#include "toolkit/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kSetUpPvtScreen = "frm_PIMvsTime";
const char* const kSetUpDialog = "Base";
// Where the operator taps, inside each window.
constexpr int kSetUpSideX = 718;
constexpr int kSetUpLoadSaveY = 368;                           // PIM vs. Time's Load/Save Setup
constexpr int kSetUpBottomY = 548;                             // PIM vs. Time's Local, the dialog's Back
constexpr int kSetUpLoadY = 188;                               // the dialog's Load Setup
constexpr int kSetUpFileX = 300, kSetUpFileY = 80;             // the first file of its list
constexpr int kSetUpMessageOkX = 295, kSetUpMessageOkY = 145;  // the message box's OK

// The model's start tones (760 and 733 MHz, IM3 below the lower tone) give 706 MHz.
const char* const kProductSetting = "\"RX_Freq\":706.00";
const char* const kProductQuery = "706000000.000000\n";
const char* const kProductTuned = "set:rxfreq 706000\n";

class SetUpReceiveFrequency : public ProgramOnDisplay {
protected:
    SetUpReceiveFrequency() : ProgramOnDisplay("{}") {}

    std::string query(const std::string& q) { return kproc::ask(fd, q + "\n", "\n"); }
    size_t shown(const std::string& trace) const { return kproc::occurrences(output(), trace); }
    // The first "set:rxfreq" request from from on, waited for up to 30 s
    // ("" when none came).
    std::string tuned(size_t from) const
    {
        for (int i = 0; i < 1500; ++i) {
            for (const std::string& r : sim.requests(from))
                if (r.rfind("set:rxfreq ", 0) == 0)
                    return r;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "";
    }
    // Loads the file "t" as the operator does: Load/Save, the file, Load
    // Setup, OK on the box that tells it was loaded, Back.
    void loadByTouch()
    {
        const std::string loaded = "State Loaded from \"t\".";
        const size_t before = shown(loaded);
        ASSERT_TRUE(display.tap(kSetUpPvtScreen, kSetUpSideX, kSetUpLoadSaveY)) << display.titles();
        ASSERT_TRUE(display.tap(kSetUpDialog, kSetUpFileX, kSetUpFileY)) << display.titles();
        ASSERT_TRUE(display.tap(kSetUpDialog, kSetUpSideX, kSetUpLoadY)) << display.titles();
        for (int i = 0; i < 1500 && shown(loaded) == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(shown(loaded), before + 1) << output();
        ASSERT_TRUE(display.tapShown("frm_MessageOK", kSetUpMessageOkX, kSetUpMessageOkY, MSGBOX_TapGuardMs))
            << display.titles();
        ASSERT_TRUE(display.tap(kSetUpDialog, kSetUpSideX, kSetUpBottomY)) << display.titles();
    }
};

}  // namespace

TEST_F(SetUpReceiveFrequency, IsTheProductOfTheTonesWhateverTheSetUpNames)
{
    // PIM vs. Time on the touch screen, handed to the operator (Local).
    send("CONF:PIM:SET");
    ASSERT_TRUE(kproc::readsWithin(fd, "CONF:PIM:SET?", "1\n", 30000)) << output();
    ASSERT_TRUE(display.tap(kSetUpPvtScreen, kSetUpSideX, kSetUpBottomY)) << display.titles();

    const struct {
        const char* name;
        const char* fileLine;  // the file's "IMFrequency" line
        const char* member;    // the JSON settings' "RX_Freq" member
    } cases[] = {
        {"the product", "IMFrequency = 706.000000\n", ",\"RX_Freq\":706.0"},
        {"another frequency", "IMFrequency = 710.000000\n", ",\"RX_Freq\":710.0"},
        {"missing", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root.write("/pim/setups/t.setup_700C", std::string("\n[GLOBAL_TEST]\nF1 = 760.000000\nF2 = 733.000000\n") +
                                                   "TargetTxPower = 43.000000\n" + c.fileLine +
                                                   "IM = 3\nIM_Side = 0\n");
        const size_t mark = sim.requests().size();
        loadByTouch();
        if (HasFatalFailure())
            return;
        // The screen, shown again, tunes the receiver to the product.
        EXPECT_EQ(tuned(mark), kProductTuned) << output();
        EXPECT_NE(json(R"({"CMD":"GEN-GetSettings"})").find(kProductSetting), std::string::npos);
        EXPECT_EQ(query("PIM:FREQ:RX?"), kProductQuery);

        EXPECT_EQ(json(std::string(R"({"CMD":"GEN-SetSettings","Settings":{"TX1_Freq":760.0,"TX2_Freq":733.0,"IM":3)") +
                       c.member + "}}"),
                  "");
        EXPECT_NE(json(R"({"CMD":"GEN-GetSettings"})").find(kProductSetting), std::string::npos);
        EXPECT_EQ(query("PIM:FREQ:RX?"), kProductQuery);
    }
}
