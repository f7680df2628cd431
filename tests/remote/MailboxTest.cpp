// The mailbox's decision for each code in each state of the instrument, the
// mailbox's hand-over between threads, and the remote boxes.
#include "ModalAnswer.h"

#include "core/RemoteBridge.h"
#include "shell/RemoteBoxes.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using A = ActiveWindow;
using R = RemoteAction;

// One row of the decision table. The rows are filled by position, so the four flags must stay in
// the order running, busy, outOfBand, direct; swapping two would still compile and silently test
// another state.
struct DecideCase {
    int code;
    A active;
    bool running, busy, outOfBand, direct;
    RemoteDecision expected;
};

// Builds the refusal with the common caption, so a row names just its text. The out-of-band
// refusal has a caption of its own and is therefore spelled out as imBox.
RemoteDecision refusedWith(const char* text)
{
    return {R::Refuse, text, RMT_CAPTION_REFUSED};
}

TEST(RemoteMailbox, DecisionForEachCodeAndState)
{
    const RemoteDecision imBox{R::Refuse, RMT_TEXT_IM_OUT_OF_BAND, RMT_CAPTION_IM};
    // Several rows fix which condition wins when two apply. Code 8 in PIMvsTime with both running
    // and outOfBand set gives Nothing, not imBox, so a run in progress comes before the band
    // check. Code 103 on the DTX window is refused while busy, yet 301 there still gives OpenDTX.
    // With direct set, code 3 in the main menu gives Nothing instead of OpenPVT, while 10 still
    // gives LeaveDirect.
    const DecideCase cases[] = {
        // start (1) and noise test (8)
        {1, A::PIMvsTime, false, false, false, false, {R::PostToPVT}},
        {8, A::PIMvsTime, false, false, false, false, {R::PostToPVT}},
        {1, A::MainMenu, false, false, false, false, refusedWith(RMT_TEXT_NOT_PVT)},
        {8, A::DTX, false, false, false, false, refusedWith(RMT_TEXT_NOT_PVT)},
        {1, A::PIMvsTime, true, false, false, false, {R::Nothing}},
        {1, A::PIMvsTime, false, false, true, false, imBox},
        {8, A::PIMvsTime, true, false, true, false, {R::Nothing}},
        // stop (2)
        {2, A::PIMvsTime, true, false, false, false, {R::PostToPVT}},
        {2, A::PIMvsTime, false, false, false, false, {R::Nothing}},
        {2, A::MainMenu, true, false, false, false, refusedWith(RMT_TEXT_NOT_PVT)},
        // open PIM vs. time (3)
        {3, A::MainMenu, false, false, false, false, {R::OpenPVT}},
        {3, A::PIMvsTime, false, false, false, false, {R::OpenPVT}},
        {3, A::PIMvsTime, true, false, false, false, {R::Nothing}},
        {3, A::Other, false, false, false, false, refusedWith(RMT_TEXT_NOT_MENU_PVT)},
        // refresh (4)
        {4, A::PIMvsTime, false, false, false, false, {R::PostToPVT}},
        {4, A::PIMvsTime, true, false, false, false, {R::Nothing}},
        {4, A::MainMenu, false, false, false, false, refusedWith(RMT_TEXT_NOT_MENU_PVT)},
        // direct mode (9, 10)
        {9, A::Other, false, false, false, false, {R::EnterDirect}},
        {9, A::MainMenu, false, false, false, true, {R::Nothing}},
        {10, A::MainMenu, false, false, false, true, {R::LeaveDirect}},
        {10, A::MainMenu, false, false, false, false, {R::Nothing}},
        {3, A::MainMenu, false, false, false, true, {R::Nothing}},
        {103, A::DTX, false, false, false, true, {R::Nothing}},
        // distance steps
        {101, A::DTX, false, false, false, false, {R::PostToDTX}},
        {105, A::DTX, false, false, false, false, {R::PostToDTX}},
        {106, A::DTX, false, false, false, false, {R::PostToDTX}},
        {202, A::DTX, false, false, false, false, {R::PostToDTX}},
        {203, A::DTX, false, false, false, false, {R::PostToDTX}},
        {302, A::DTX, false, false, false, false, {R::PostToDTX}},
        {103, A::MainMenu, false, false, false, false, refusedWith(RMT_TEXT_NOT_DTX)},
        {302, A::PIMvsTime, false, false, false, false, refusedWith(RMT_TEXT_NOT_DTX)},
        {103, A::DTX, false, true, false, false, refusedWith(RMT_TEXT_BUSY)},
        {201, A::DTX, false, false, false, false, {R::Nothing}},
        // open the distance screen (301)
        {301, A::MainMenu, false, false, false, false, {R::OpenDTX}},
        {301, A::DTX, false, true, false, false, {R::OpenDTX}},
        {301, A::Other, false, false, false, false, refusedWith(RMT_TEXT_NOT_MENU)},
        // unknown codes
        {0, A::MainMenu, false, false, false, false, {R::Nothing}},
        {7, A::PIMvsTime, false, false, false, false, {R::Nothing}},
        {901, A::PIMvsTime, false, false, false, false, {R::Nothing}},
    };
    for (const DecideCase& c : cases) {
        // A fresh state for each row, so no flag carries over from the row before.
        RemoteState s;
        s.active = c.active;
        s.pvtRunning = c.running;
        s.dtxBusy = c.busy;
        s.imOutOfBand = c.outOfBand;
        s.directMode = c.direct;
        const RemoteDecision d = RMT_Decide(c.code, s);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the message
        // identifies the row, since the loop has no trace of its own.
        EXPECT_TRUE(d == c.expected) << "code " << c.code << " in window " << int(c.active)
                                     << " running " << c.running << " busy " << c.busy;
    }
}

// Compares the characters, not the pointers, so any change of wording or line break in these
// constants has to be made here as well.
TEST(RemoteMailbox, TextsAsTheUserSeesThem)
{
    EXPECT_STREQ(RMT_TEXT_NOT_PVT, "SCPI Command Error !!!\nKivaro must be in PIM vs. Time");
    EXPECT_STREQ(RMT_TEXT_NOT_MENU, "SCPI Command Error !!!\nKivaro must be in Main-Menu");
    EXPECT_STREQ(RMT_TEXT_NOT_MENU_PVT, "SCPI Command Error !!!\nKivaro must be in Main-Menu or PIM vs. Time");
    EXPECT_STREQ(RMT_TEXT_NOT_DTX, "SCPI Command Error !!!\nKivaro must be in Tavexo");
    EXPECT_STREQ(RMT_TEXT_BUSY, "SCPI Command Error !!!\nKivaro is Busy");
}

TEST(RemoteMailbox, OneSlotHandsEachCommandOverWithItsData)
{
    RemoteMailbox box;
    int posted = 0;
    box.OnPosted = [&] { ++posted; };
    int payload[3] = {};
    // Written by the consumer alone and read by the test after join(), which is why it needs no
    // lock.
    std::vector<std::pair<int, void*>> taken;
    std::atomic<bool> done{false};
    std::thread consumer([&] {
        // Both conditions are needed: done alone could end the loop with a command still in the
        // slot, and an empty slot alone could end it before the first post.
        while (!done.load() || box.Pending() != 0) {
            if (const int code = box.Pending()) {
                // Code and data are copied before Clear(), because clearing frees the slot for a
                // waiting producer, whose command would then replace them.
                taken.push_back({code, box.PendingData()});
                box.Clear();
            }
            std::this_thread::yield();
        }
    });
    box.ExecuteCommand(1, &payload[0]);
    // The consumer may not have emptied the slot yet; this post then has to wait for it instead of
    // overwriting command 1.
    box.ExecuteCommand(2, &payload[1]);
    box.ExecuteCommandWait(3, &payload[2]);
    // The wait returns only once the consumer has taken the command.
    EXPECT_EQ(box.Pending(), 0);
    done = true;
    consumer.join();
    // Each command has a different payload address, so a lost, reordered or wrongly paired command
    // shows up here. The pointers are compared, never followed.
    EXPECT_EQ(taken, (std::vector<std::pair<int, void*>>{{1, &payload[0]}, {2, &payload[1]}, {3, &payload[2]}}));
    EXPECT_EQ(posted, 3);
}

// A producer waits for the GUI thread only up to the mailbox's limit: a
// command nobody carries out ends ExecuteCommandWait's wait (it stays in the
// mailbox), and a post to a mailbox nobody empties stores nothing.
TEST(RemoteMailbox, WaitsForTheGuiThreadOnlyUpToItsLimit)
{
    // No consumer thread runs in this test, so the slot stays full until the test itself calls
    // Clear().
    RemoteMailbox box;
    EXPECT_EQ(box.WaitLimitMs(), RemoteMailbox::DefaultWaitLimitMs);
    box.SetWaitLimitMs(100);
    int posted = 0;
    box.OnPosted = [&] { ++posted; };
    int payload = 0;
    EXPECT_EQ(box.ExecuteCommandWait(RMT_CMD_PVT_STOP, &payload), RMT_MAILBOX_TIMEOUT);
    EXPECT_EQ(box.Pending(), RMT_CMD_PVT_STOP);
    EXPECT_EQ(box.PendingData(), &payload);
    // Both ways of posting meet the full slot. They pass no data, so finding &payload still there
    // afterwards shows that the first command's data was left alone too.
    for (const bool wait : {false, true}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(wait ? box.ExecuteCommandWait(RMT_CMD_PVT_OPEN) : box.ExecuteCommand(RMT_CMD_PVT_OPEN),
                  RMT_MAILBOX_TIMEOUT);
        const auto waited = std::chrono::steady_clock::now() - start;
        // The limit set, not the default.
        EXPECT_GE(waited, std::chrono::milliseconds(100));
        EXPECT_LT(waited, std::chrono::milliseconds(RemoteMailbox::DefaultWaitLimitMs / 2));
        EXPECT_EQ(box.Pending(), RMT_CMD_PVT_STOP);
        EXPECT_EQ(box.PendingData(), &payload);
    }
    // Only the stored command was announced; the two posts that timed out did not call OnPosted.
    EXPECT_EQ(posted, 1);
    box.Clear();
    EXPECT_EQ(box.ExecuteCommand(RMT_CMD_PVT_OPEN), 0);
    EXPECT_EQ(box.Pending(), RMT_CMD_PVT_OPEN);
    // A limit of 0 restores the default; it does not mean "do not wait".
    box.SetWaitLimitMs(0);
    EXPECT_EQ(box.WaitLimitMs(), RemoteMailbox::DefaultWaitLimitMs);
}

TEST(RemoteBoxes, RemoteModeBoxClosesRejectedByItsExitPicture)
{
    frm_InRemoteMode box(nullptr, "In Remote Mode", true);
    EXPECT_EQ(box.windowTitle(), "Remote Mode");
    EXPECT_EQ(box.size(), QSize(600, 300));
    EXPECT_EQ(box.lbl_Message->text(), "In Remote Mode");
    EXPECT_EQ(box.btn_OK->geometry(), QRect(230, 95, 145, 185));
    // Arranged before exec(), which blocks in its own event loop until the box closes. The box is
    // found by the name given to its constructor, not by its window title.
    answerModalClick("In Remote Mode", "btn_OK");
    EXPECT_EQ(box.exec(), int(QDialog::Rejected));

    msg_SCPI_Direct direct(nullptr, "SCPI Direct", true);
    EXPECT_EQ(direct.windowTitle(), "SCPI Direct Mode");
    EXPECT_EQ(direct.TextLabel1->text(), "SCPI Direct Active");
    answerModalClick("SCPI Direct", "PushButton30");
    // Unlike the remote mode box, whose btn_OK rejects, this one's button accepts, so a caller
    // can't treat the two results alike.
    EXPECT_EQ(direct.exec(), int(QDialog::Accepted));
}

}  // namespace
