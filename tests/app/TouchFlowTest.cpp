// The distance screen's touch flows in the running program, tapped on a
// virtual display like an operator would: while the calibration's prompts
// wait for the operator, and between the halves of a Start, a remote screen
// change and a remote start are refused, the status reads running, and
// nothing transmits; the prompt keeps its text under the refusal's box,
// which follows it. Once the flow is over, the screen change is taken.
// Leaving the screen ends what it started: a Start waiting for the slot, and
// a calibration whose run has ended but whose switch-off is still out.
#include "ProgramBoxes.h"
#include "ProgramOnDisplay.h"
#include "SweepBoxAnswerer.h"

#include "instrument/HardwareFault.h"
#include "toolkit/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kTouchFeedLine =
    R"({"cable": {"model": 301, "velocity": 0.88, "loss_db_per_100m": 10, "port": "line",)"
    R"( "reflectors": [{"distance_m": 42, "return_loss_db": 14}],)"
    R"( "pim_sources": [{"distance_m": 27, "level_dbm": -100}]}})";

const char* const kScreen = "frm_DTX";
const char* const kCalibrationDialog = "Configure PIM/RLoss vs. Distance";
const char* const kBusyCaption = "SCPI Command Error !!!";
const char* const kRefusalBox = R"(MessageBox "SCPI Command Error !!!": SCPI Command Error !!!\nKivaro is Busy)";

// Where the operator taps, inside each window: the side buttons' and the
// box's OK centres.
constexpr int kSideX = 718;
constexpr int kCalibrateY = 278;  // the screen's Calibrate
constexpr int kTopY = 98;         // the screen's Start Plot, the dialog's Calibrate

class TouchFlow : public ProgramOnDisplay {
protected:
    TouchFlow() : ProgramOnDisplay(kTouchFeedLine) {}

    std::string query(const std::string& q) { return kproc::ask(fd, q + "\n", "\n"); }
    size_t shown(const std::string& trace) const { return kproc::occurrences(output(), trace); }
    // Waits for the count-th trace line of a box (its caption and the start
    // of its text), then taps its OK.
    bool answer(const std::string& caption, const std::string& text, size_t count = 1)
    {
        const std::string trace = "MessageBox \"" + caption + "\": " + text;
        for (int i = 0; i < 1500 && shown(trace) < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (shown(trace) >= count && tapOk(caption))
            return true;
        ADD_FAILURE() << "no box \"" << caption << "\" to answer; showing: " << display.titles();
        return false;
    }
    // Taps the OK of the box titled caption once it takes taps (a box that
    // comes up where the last one's button was ignores them at first).
    bool tapOk(const std::string& caption) { return display.tapShown(caption, kOkX, kOkY, MSGBOX_TapGuardMs); }
    bool tonesOn(size_t from) const
    {
        for (const std::string& r : sim.requests(from))
            if (r == "set:txonoff[1] 1\n" || r == "set:txonoff[2] 1\n")
                return true;
        return false;
    }
    // The distance screen, both halves on, its calibration started from the
    // dialog: returns once the PIM standard's prompt is up.
    void openPimPrompt()
    {
        send("CONF:DTX:SET");
        ASSERT_TRUE(kproc::readsWithin(fd, "CONF:DTX:SET?", "1\n", 30000));
        ASSERT_EQ(json(R"({"CMD":"DTX-SetSettings","Settings":{"DTF_Active":true,"DTP_Active":true}})"), "");
        ASSERT_TRUE(display.tap(kScreen, kSideX, kCalibrateY)) << output();
        ASSERT_TRUE(display.tap(kCalibrationDialog, kSideX, kTopY)) << output();
        const std::string pimPrompt = "MessageBox \"Calibrating\": Connect PIM Std and PIM load to output for Cal.";
        for (int i = 0; i < 500 && shown(pimPrompt) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(shown(pimPrompt), 1u) << output();
    }
    // The distance screen with only its PIM half on, that half calibrated
    // (the remote load standard), and the line on the port.
    void openPimHalfOnTheLine()
    {
        send("CONF:DTX:SET");
        ASSERT_TRUE(kproc::readsWithin(fd, "CONF:DTX:SET?", "1\n", 30000));
        ASSERT_EQ(json(R"({"CMD":"DTX-SetSettings","Settings":{"DTF_Active":false,"DTP_Active":true}})"), "");
        ASSERT_TRUE(setPort("pimstd"));
        send("DTP:CAL:LOAD");
        ASSERT_TRUE(kproc::readsWithin(fd, "DTP:MEAS:STAT?", "0\n", 30000)) << output();
        ASSERT_TRUE(setPort("line"));
        ASSERT_EQ(json(R"({"CMD":"DTX-Get","Parameter":2})"), "1") << output();
    }
    // While the flow holds the slot: a remote screen change gets the busy box
    // and is not taken, a remote start is refused, the status reads running.
    void expectRefused(const std::string& where)
    {
        SCOPED_TRACE(where);
        const size_t busy = shown(kRefusalBox);
        send("CONF:PIM:SET");
        EXPECT_TRUE(kproc::readsWithin(fd, "CONF:DTX:SET?", "1\n", 2000));
        for (int i = 0; i < 250 && shown(kRefusalBox) == busy; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(shown(kRefusalBox), busy + 1);
        EXPECT_EQ(query("CONF:PIM:SET?"), "0\n");
        EXPECT_EQ(json(R"({"CMD":"DTX-Do","Do":"StartSweep"})"), "Busy");
        EXPECT_EQ(query("DTP:MEAS:STAT?"), "1\n");
    }

};

TEST_F(TouchFlow, NothingElseRunsAtAPromptOrBetweenTheHalvesOfAStart)
{
    send("CONF:DTX:SET");
    ASSERT_TRUE(kproc::readsWithin(fd, "CONF:DTX:SET?", "1\n", 30000));

    // The calibration of both halves, from the screen's Calibrate and the
    // dialog's.
    ASSERT_TRUE(display.tap(kScreen, kSideX, kCalibrateY)) << output();
    ASSERT_TRUE(display.tap(kCalibrationDialog, kSideX, kTopY)) << output();
    const std::string pimPrompt = "Connect PIM Std and PIM load to output for Cal.";
    for (int i = 0; i < 500 && shown(pimPrompt) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(shown("MessageBox \"Calibrating\": " + pimPrompt), 1u) << output();
    size_t from = sim.requests().size();
    expectRefused("at the first prompt");
    EXPECT_FALSE(tonesOn(from));
    // The refusal's box did not take the prompt's place: it follows it.
    ASSERT_TRUE(setPort("pimstd"));
    ASSERT_TRUE(tapOk("Calibrating"));
    ASSERT_TRUE(answer(kBusyCaption, "SCPI Command Error !!!", 1)) << output();

    // Between the reference and the load standard: the tones are off.
    for (int i = 0; i < 1500 && shown("MessageBox \"Calibrating\": Connect Load Std.") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(shown("MessageBox \"Calibrating\": Connect Load Std."), 1u) << output();
    EXPECT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 0\n");
    EXPECT_EQ(sim.exchange("get:txonoff[2]\n"), "OK 0\n");
    from = sim.requests().size();
    EXPECT_EQ(json(R"({"CMD":"DTX-Do","Do":"StartSweep"})"), "Busy");
    EXPECT_EQ(query("DTP:MEAS:STAT?"), "1\n");
    EXPECT_FALSE(tonesOn(from));
    for (const char* standard : {"load", "open", "short"}) {
        SCOPED_TRACE(standard);
        ASSERT_TRUE(setPort(standard));
        const std::string text = std::string("Connect ") + char(std::toupper(standard[0])) + (standard + 1) + " Std.";
        ASSERT_TRUE(answer("Calibrating", text)) << output();
    }
    ASSERT_TRUE(kproc::readsWithin(fd, "DTP:MEAS:STAT?", "0\n", 30000)) << output();
    ASSERT_TRUE(setPort("line"));

    // A Start whose distance-to-PIM half ends on HIGH PIM: its box holds the
    // flow between the halves.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#5 reply OK -50000 0 43000 20000\\n"), "OK");
    from = sim.requests().size();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kTopY));
    const std::string highPim = "MessageBox \"HIGH PIM DETECTED!\"";
    for (int i = 0; i < 1500 && shown(highPim) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(shown(highPim), 1u) << output();
    ASSERT_TRUE(kproc::logged(sim, "get:txonoff[2]\n", from)) << "the half's switch-off was not read back";
    const size_t between = sim.requests().size();
    expectRefused("between the halves");
    EXPECT_FALSE(tonesOn(between));
    for (const std::string& r : sim.requests(from))
        EXPECT_NE(r, "get:s11dbdeg\n") << "the fault half ran before the box was answered";
    ASSERT_TRUE(tapOk("HIGH PIM DETECTED!"));
    ASSERT_TRUE(answer(kBusyCaption, "SCPI Command Error !!!", 2)) << output();
    ASSERT_TRUE(kproc::readsWithin(fd, "DTP:MEAS:STAT?", "0\n", 30000)) << output();
    EXPECT_TRUE(kproc::logged(sim, "get:s11dbdeg\n", between));
    EXPECT_EQ(json(R"({"CMD":"DTX-Get","Parameter":2})"), "1");
    EXPECT_EQ(json(R"({"CMD":"DTX-Get","Parameter":3})"), "1");
    EXPECT_EQ(json(R"({"CMD":"DTX-Get","Parameter":15})"), "0") << "the PIM half ended on HIGH PIM";
    EXPECT_EQ(json(R"({"CMD":"DTX-Get","Parameter":16})"), "1") << "no fault data";

    // The flow over, the screen change is taken.
    send("CONF:PIM:SET");
    EXPECT_TRUE(kproc::readsWithin(fd, "CONF:PIM:SET?", "1\n", 10000)) << output();
}

// A Start that waits for the slot behind another holder's end (a sample
// count change whose reply is held) is dropped by Exit: the tones never come
// on over the main menu, and no reading goes out.
TEST_F(TouchFlow, ExitDropsAStartWaitingForTheSlot)
{
    ASSERT_NO_FATAL_FAILURE(openPimHalfOnTheLine());

    ASSERT_EQ(sim.send("sim.fault rxnos@1 delay 4000"), "OK");
    const size_t from = sim.requests().size();
    auto set = jsonRequestAsync(kivaro.jsonPort, R"({"CMD":"GEN-SetSettings","Settings":{"RX_NOS":128}})");
    ASSERT_TRUE(kproc::logged(sim, "set:rxnos 128\n", from));
    const size_t tapped = output().size();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kTopY));   // Start: waits for the slot
    ASSERT_TRUE(display.tap(kScreen, kSideX, kExitY));  // Exit
    EXPECT_TRUE(kproc::readsWithin(fd, "CONF:DTX:SET?", "0\n", 10000)) << output();
    ASSERT_EQ(set.wait_for(std::chrono::seconds(15)), std::future_status::ready);
    EXPECT_EQ(set.get().reply, "");
    // The slot is free again; a start that still waited would begin now.
    ASSERT_TRUE(kproc::readsWithin(fd, "DTP:MEAS:STAT?", "0\n", 10000)) << output();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_FALSE(tonesOn(from)) << output();
    EXPECT_EQ(countRequests(sim, from, "get:rxmagangfwdrev\n"), 0);
    // The Start was taken, not refused: it waited and Exit dropped it.
    const std::string after = output().substr(tapped);
    for (const char* refusal : {"MessageBox \"Busy\"", "MessageBox \"Need Calibration\"", "Kivaro is Busy"})
        EXPECT_EQ(after.find(refusal), std::string::npos) << refusal << "\n" << after;
}

// Exit tapped between the reference run's last reading and its switch-off
// (answered 3 s late) ends the calibration: no further prompt comes over the
// main menu, no standard is measured, a remote screen change is taken once
// the slot is free, and the operator's sample count, written back by Exit,
// stays.
TEST_F(TouchFlow, ExitBeforeARunsSwitchOffIsConfirmedEndsTheCalibration)
{
    ASSERT_EQ(sim.exchange("set:rxnos 128\n"), "OK\n");
    openPimPrompt();
    ASSERT_FALSE(HasFatalFailure());
    // Tone 1's next request switches it on, the one after switches it off
    // at the reference's end: that one is answered 3 s late.
    ASSERT_EQ(sim.send("sim.fault txonoff[1]#2 delay 3000"), "OK");
    const size_t from = sim.requests().size();
    ASSERT_TRUE(setPort("pimstd"));
    ASSERT_TRUE(tapOk("Calibrating"));
    ASSERT_TRUE(kproc::logged(sim, "set:txonoff[1] 0\n", from, 30000)) << output();
    const size_t ended = sim.requests().size();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kExitY));
    EXPECT_TRUE(kproc::readsWithin(fd, "CONF:DTX:SET?", "0\n", 10000)) << output();
    // The switch-off's answer comes, and the slot goes back after it.
    ASSERT_TRUE(kproc::readsWithin(fd, "DTP:MEAS:STAT?", "0\n", 15000)) << output();
    ASSERT_TRUE(setPort("load"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(shown("MessageBox \"Calibrating\": Connect Load Std."), 0u) << output();
    EXPECT_EQ(countRequests(sim, ended, "get:s11dbdeg\n"), 0);
    EXPECT_FALSE(tonesOn(ended));
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 128\n");
    send("CONF:PIM:SET");
    EXPECT_TRUE(kproc::readsWithin(fd, "CONF:PIM:SET?", "1\n", 10000)) << output();
    EXPECT_EQ(shown(kRefusalBox), 0u) << output();
}

// The reference run of a calibration whose switch-off the server refuses
// every time: the warning says the switch-off was not confirmed and the
// calibration stopped (the server did answer), and the calibration ends
// there: no "Connect Load Std." prompt, no standard measured, the reference
// not marked calibrated, the slot free. The screen keeps its Stop, whose tap
// switches the tones off once the server answers.
TEST_F(TouchFlow, AReferenceWhoseSwitchOffIsRefusedEndsTheCalibration)
{
    openPimPrompt();
    ASSERT_FALSE(HasFatalFailure());
    // The reference's third reading is held; while it is, both tones' on/off
    // requests start being refused: the run's end cannot switch off.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#3 delay 1500"), "OK");
    const size_t from = sim.requests().size();
    ASSERT_TRUE(setPort("pimstd"));
    ASSERT_TRUE(tapOk("Calibrating"));
    for (int i = 0; i < 1500 && countRequests(sim, from, "get:rxmagangfwdrev\n") < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
    ASSERT_EQ(sim.send("sim.fault txonoff[2] ERROR 1"), "OK");
    ASSERT_EQ(countRequests(sim, from, "get:rxmagangfwdrev\n"), 3) << "armed too late";
    ASSERT_TRUE(setPort("load"));
    ASSERT_TRUE(answer(HWFAULT_Caption,
                       R"(The switch-off was not confirmed.\nCalibration stopped.\nThe transmitter may still be on: )"
                       R"(check the instrument.)"))
        << output();
    const size_t ended = sim.requests().size();
    ASSERT_TRUE(kproc::readsWithin(fd, "DTP:MEAS:STAT?", "0\n", 10000)) << output();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(shown("Connect Load Std."), 0u) << output();
    EXPECT_EQ(countRequests(sim, from, "get:s11dbdeg\n"), 0);
    EXPECT_FALSE(tonesOn(ended));
    EXPECT_EQ(json(R"({"CMD":"DTX-Get","Parameter":2})"), "0");
    EXPECT_EQ(json(R"({"CMD":"DTX-Get","Parameter":3})"), "0");
    EXPECT_EQ(sim.exchange("get:txonoff[1]\n"), "ERROR 1\n");

    // Answered again: Stop switches the tones off, confirmed.
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    ASSERT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 1\n");
    const size_t stop = sim.requests().size();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kTopY)) << output();
    ASSERT_TRUE(kproc::logged(sim, "get:txonoff[2]\n", stop, 10000)) << output();
    EXPECT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 0\n");
    EXPECT_EQ(sim.exchange("get:txonoff[2]\n"), "OK 0\n");
    EXPECT_FALSE(tonesOn(stop));
}

// A Start whose switch-off the server refuses leaves the transmitter maybe
// on: the button at Start Plot's place is then Stop Plot, whose tap, once
// the server answers, switches the tones off and reads them back, switching
// nothing on; Start Plot comes back after it and measures.
TEST_F(TouchFlow, AfterAStartWhoseSwitchOffIsRefusedStopTakesStartsPlace)
{
    ASSERT_NO_FATAL_FAILURE(openPimHalfOnTheLine());

    // Start Plot: its third reading is held; meanwhile both tones' on/off
    // requests start being refused.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#3 delay 1500"), "OK");
    const size_t from = sim.requests().size();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kTopY)) << output();
    for (int i = 0; i < 1500 && countRequests(sim, from, "get:rxmagangfwdrev\n") < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
    ASSERT_EQ(sim.send("sim.fault txonoff[2] ERROR 1"), "OK");
    ASSERT_EQ(countRequests(sim, from, "get:rxmagangfwdrev\n"), 3) << "armed too late";
    ASSERT_TRUE(answer(HWFAULT_Caption,
                       R"(The switch-off was not confirmed.\nMeasurement stopped.\nThe transmitter may still be on: )"
                       R"(check the instrument.)"))
        << output();
    ASSERT_TRUE(kproc::readsWithin(fd, "DTP:MEAS:STAT?", "0\n", 10000)) << output();
    EXPECT_EQ(json(R"({"CMD":"DTX-Get","Parameter":15})"), "0");

    // Answered again, the tones still on: the tap at Start Plot's place.
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    ASSERT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 1\n");
    const size_t stop = sim.requests().size();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kTopY)) << output();
    ASSERT_TRUE(kproc::logged(sim, "get:txonoff[2]\n", stop, 10000)) << output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(tonesOn(stop)) << output();
    EXPECT_EQ(countRequests(sim, stop, "get:rxmagangfwdrev\n"), 0);
    EXPECT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 0\n");
    EXPECT_EQ(sim.exchange("get:txonoff[2]\n"), "OK 0\n");

    // Start Plot is back, and measures.
    const size_t again = sim.requests().size();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kTopY)) << output();
    ASSERT_TRUE(kproc::logged(sim, "get:rxmagangfwdrev\n", again, 10000)) << output();
    ASSERT_TRUE(kproc::readsWithin(fd, "DTP:MEAS:STAT?", "0\n", 30000)) << output();
    EXPECT_EQ(json(R"({"CMD":"DTX-Get","Parameter":15})"), "1") << output();
}

// After a calibration's reference whose switch-off the server refused: Exit,
// the server still refusing, switches off first and, unable to confirm it,
// shows the warning again over the main menu. Opened again with the server
// answering, the screen's Exit switches the tones off, read back.
TEST_F(TouchFlow, ExitAfterARefusedSwitchOffSwitchesOffOrWarnsOverTheMenu)
{
    const std::string mayBeOn =
        R"(The switch-off was not confirmed.\nCalibration stopped.\nThe transmitter may still be on: check the instrument.)";
    openPimPrompt();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#3 delay 1500"), "OK");
    const size_t from = sim.requests().size();
    ASSERT_TRUE(setPort("pimstd"));
    ASSERT_TRUE(tapOk("Calibrating"));
    for (int i = 0; i < 1500 && countRequests(sim, from, "get:rxmagangfwdrev\n") < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
    ASSERT_EQ(sim.send("sim.fault txonoff[2] ERROR 1"), "OK");
    ASSERT_EQ(countRequests(sim, from, "get:rxmagangfwdrev\n"), 3) << "armed too late";
    ASSERT_TRUE(setPort("line"));
    ASSERT_TRUE(answer(HWFAULT_Caption, mayBeOn)) << output();
    ASSERT_TRUE(kproc::readsWithin(fd, "DTP:MEAS:STAT?", "0\n", 10000)) << output();

    // Still refused: Exit, then the warning over the main menu.
    size_t exit = sim.requests().size();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kExitY)) << output();
    EXPECT_TRUE(kproc::readsWithin(fd, "CONF:DTX:SET?", "0\n", 10000)) << output();
    ASSERT_TRUE(answer(HWFAULT_Caption, mayBeOn, 2)) << output();
    EXPECT_EQ(countRequests(sim, exit, "set:txonoff[1] 0\n"), 3);
    EXPECT_FALSE(tonesOn(exit));

    // Answered again, the tones still on: the screen opened again, its Exit
    // switches them off.
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    ASSERT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 1\n");
    send("CONF:DTX:SET");
    ASSERT_TRUE(kproc::readsWithin(fd, "CONF:DTX:SET?", "1\n", 30000)) << output();
    exit = sim.requests().size();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kExitY)) << output();
    EXPECT_TRUE(kproc::readsWithin(fd, "CONF:DTX:SET?", "0\n", 10000)) << output();
    ASSERT_TRUE(kproc::logged(sim, "get:txonoff[2]\n", exit, 10000)) << output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 0\n");
    EXPECT_EQ(sim.exchange("get:txonoff[2]\n"), "OK 0\n");
    EXPECT_FALSE(tonesOn(exit));
    EXPECT_EQ(shown("MessageBox \"" + std::string(HWFAULT_Caption) + "\": " + mayBeOn), 2u) << output();
}

// The same reference, then a remote screen change with the server answering
// again: the distance screen closes switching the tones off, read back, and
// PIM vs. Time opens.
TEST_F(TouchFlow, ARemoteScreenChangeAfterARefusedSwitchOffSwitchesOff)
{
    openPimPrompt();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#3 delay 1500"), "OK");
    const size_t from = sim.requests().size();
    ASSERT_TRUE(setPort("pimstd"));
    ASSERT_TRUE(tapOk("Calibrating"));
    for (int i = 0; i < 1500 && countRequests(sim, from, "get:rxmagangfwdrev\n") < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
    ASSERT_EQ(sim.send("sim.fault txonoff[2] ERROR 1"), "OK");
    ASSERT_EQ(countRequests(sim, from, "get:rxmagangfwdrev\n"), 3) << "armed too late";
    ASSERT_TRUE(setPort("line"));
    ASSERT_TRUE(answer(HWFAULT_Caption, "The switch-off was not confirmed.")) << output();
    ASSERT_TRUE(kproc::readsWithin(fd, "DTP:MEAS:STAT?", "0\n", 10000)) << output();

    ASSERT_EQ(sim.send("sim.clear"), "OK");
    ASSERT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 1\n");
    const size_t change = sim.requests().size();
    send("CONF:PIM:SET");
    EXPECT_TRUE(kproc::readsWithin(fd, "CONF:PIM:SET?", "1\n", 15000)) << output();
    ASSERT_TRUE(kproc::logged(sim, "get:txonoff[2]\n", change, 10000)) << output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 0\n");
    EXPECT_EQ(sim.exchange("get:txonoff[2]\n"), "OK 0\n");
    EXPECT_FALSE(tonesOn(change));
    EXPECT_EQ(shown(kRefusalBox), 0u) << output();
}

}  // namespace

// Start Plot with tone 1's switch-on answered slowly, and Cancel on the
// progress box meanwhile: tone 2 is never switched on, and both tones end
// off, read back.
TEST_F(TouchFlow, ACancelWhileToneOneGoesOnLeavesToneTwoOff)
{
    ASSERT_NO_FATAL_FAILURE(openPimHalfOnTheLine());
    ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 delay 3000"), "OK");
    const size_t from = sim.requests().size();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kTopY)) << output();
    ASSERT_TRUE(kproc::logged(sim, "set:txonoff[1] 1\n", from, 10000)) << output();
    const size_t cancel = sim.requests().size();
    ASSERT_TRUE(display.tap("Progress", 300, 240)) << display.titles();
    ASSERT_TRUE(kproc::logged(sim, "get:txonoff[2]\n", cancel, 20000)) << output();
    ASSERT_TRUE(kproc::readsWithin(fd, "DTP:MEAS:STAT?", "0\n", 10000)) << output();
    EXPECT_EQ(countRequests(sim, from, "set:txonoff[2] 1\n"), 0) << output();
    EXPECT_EQ(countRequests(sim, from, "get:rxmagangfwdrev\n"), 0);
    EXPECT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 0\n");
    EXPECT_EQ(sim.exchange("get:txonoff[2]\n"), "OK 0\n");
}

// Start Plot whose tone-1 switch-on the server refuses: the run fails with
// its box, tone 2 is never switched on, and both tones end off, read back.
TEST_F(TouchFlow, ARefusedToneOneSwitchOnLeavesToneTwoOff)
{
    ASSERT_NO_FATAL_FAILURE(openPimHalfOnTheLine());
    ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 ERROR 5"), "OK");
    const size_t from = sim.requests().size();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kTopY)) << output();
    ASSERT_TRUE(kproc::logged(sim, "get:txonoff[2]\n", from, 20000)) << output();
    ASSERT_TRUE(answer(HWFAULT_Caption, "No answer from the hardware server.")) << output();
    ASSERT_TRUE(kproc::readsWithin(fd, "DTP:MEAS:STAT?", "0\n", 10000)) << query("DTP:MEAS:STAT?") << output();
    EXPECT_EQ(countRequests(sim, from, "set:txonoff[1] 1\n"), 1) << output();
    EXPECT_EQ(countRequests(sim, from, "set:txonoff[2] 1\n"), 0) << output();
    EXPECT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 0\n");
    EXPECT_EQ(sim.exchange("get:txonoff[2]\n"), "OK 0\n");
}
