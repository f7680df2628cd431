// The shared message boxes, the progress boxes and showing a box from a
// server thread.
#include "ModalAnswer.h"

#include "core/Global.h"
#include "toolkit/CalInProgress_Form.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"
#include "toolkit/Pictures.h"
#include "toolkit/frm_MessageOK.h"
#include "toolkit/frm_WarningBox.h"
#include "toolkit/frm_WarningOK.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override { MSGBOX_CreateSharedBoxes(); }
};

struct BoxCase {
    MsgBox which;
    const char* dialogName;
    const char* button;
    int result;
};

}  // namespace

TEST_F(MessageBoxes, SharedBoxesCarryTheirStartUpNames)
{
    EXPECT_EQ(Gp_WarningBox->objectName(), "Warning Box");
    EXPECT_EQ(Gp_WarningOK->objectName(), "Warining OK");
    EXPECT_EQ(Gp_MessageOK_Form->objectName(), "Message OK");
    for (QDialog* box : {static_cast<QDialog*>(Gp_WarningBox), static_cast<QDialog*>(Gp_WarningOK),
                         static_cast<QDialog*>(Gp_MessageOK_Form)}) {
        EXPECT_TRUE(box->isModal());
        EXPECT_EQ(box->parent(), nullptr);
        EXPECT_EQ(box->minimumSize(), box->maximumSize());
    }
}

// The warning banner is drawn when its box first shows, once for every box,
// and the box shows it as the drawn banner.
TEST(WarningBanner, DrawnWhenItsBoxFirstShowsAndShared)
{
    frm_WarningOK ok;
    frm_WarningBox box;
    EXPECT_TRUE(ok.plbl_Warning->pixmap().isNull());
    (void)ok.grab();
    const QPixmap banner = ok.plbl_Warning->pixmap();
    ASSERT_FALSE(banner.isNull());
    EXPECT_EQ(banner.toImage(), PIC_WarningBanner(QSize(285, 70)).pixmap().toImage());
    EXPECT_TRUE(box.plbl_Warning->pixmap().isNull());
    box.show();
    EXPECT_EQ(box.plbl_Warning->pixmap().cacheKey(), banner.cacheKey());
    box.hide();
}

TEST_F(MessageBoxes, EachButtonGivesTheBoxResultAndOneTraceLine)
{
    const BoxCase cases[] = {
        {MsgBox::Question, "Warning Box", "btn_OK", 1},
        {MsgBox::Question, "Warning Box", "btn_Cancel", 0},
        {MsgBox::Warning, "Warining OK", "btn_OK", 1},
        {MsgBox::Message, "Message OK", "btn_OK", 0},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::string(c.dialogName) + " " + c.button);
        QString seenTitle, seenText;
        answerModal(c.dialogName, [&](QWidget* d) {
            seenTitle = d->windowTitle();
            seenText = d->findChild<QLabel*>("lbl_Message")->text();
            clickButton(d, c.button);
        });
        testing::internal::CaptureStdout();
        const int result = MSGBOX_Show(c.which, "Confirm Delete Report", "Delete it?\nReally");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(seenTitle, "Confirm Delete Report");
        EXPECT_EQ(seenText, "Delete it?\nReally");
        EXPECT_EQ(out, "MessageBox \"Confirm Delete Report\": Delete it?\\nReally\n");
    }
}

TEST_F(MessageBoxes, EscapeRejectsOnlyBoxesWithACancel)
{
    auto progress = std::make_unique<MessageWithCancelButton_Form>(nullptr, nullptr, true);
    auto notice = std::make_unique<CalInProgress_Form>(nullptr, nullptr, true);
    struct {
        QDialog* box;
        bool closesOnEscape;
    } cases[] = {
        {Gp_WarningBox, true},
        {Gp_WarningOK, false},
        {Gp_MessageOK_Form, false},
        {notice.get(), false},
        {progress.get(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        c.box->show();
        QTest::keyClick(c.box, Qt::Key_Escape);
        EXPECT_EQ(c.box->isVisible(), !c.closesOnEscape);
        c.box->hide();
    }
    EXPECT_FALSE(progress->Cancelled);
}

TEST_F(MessageBoxes, BoxesAskedForByAnotherThreadAreShownInTurnOnTheGuiThread)
{
    QStringList shown;
    std::function<void(QWidget*)> answerNext = [&](QWidget* d) {
        shown << d->windowTitle() + ":" + d->findChild<QLabel*>("lbl_Message")->text();
        clickButton(d, "btn_OK");
        if (shown.size() < 3)
            answerModal("Warining OK", answerNext);
    };
    // The GUI thread has the box open itself when the requests arrive.
    answerModal("Warining OK", [&](QWidget* d) {
        int r1 = 0, r2 = 0;
        std::thread server([&] {
            r1 = MSGBOX_Show(MsgBox::Warning, "Command Error", "one");
            r2 = MSGBOX_Show(MsgBox::Warning, "Command Error", "two");
        });
        server.join();
        EXPECT_EQ(r1, MSGBOX_POSTED);
        EXPECT_EQ(r2, MSGBOX_POSTED);
        QTest::qWait(50);  // the requests reach the GUI thread while the box is busy
        answerNext(d);
    });
    MSGBOX_Show(MsgBox::Warning, "PAs Too Hot", "first");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 3 && !Gp_WarningOK->isVisible(); }, 5000));
    EXPECT_EQ(shown, QStringList({"PAs Too Hot:first", "Command Error:one", "Command Error:two"}));
}

TEST_F(MessageBoxes, ABoxAskedForOnTheGuiThreadWhileOpenWaitsItsTurn)
{
    // The status bar's PA warning arrives while the keypad's range warning
    // shows: the open box keeps its text and the second one follows it.
    QStringList shown;
    int nested = 0;
    answerModal("Warining OK", [&](QWidget* d) {
        nested = MSGBOX_Show(MsgBox::Warning, "PAs Too Hot", "second");
        shown << d->windowTitle() + ":" + d->findChild<QLabel*>("lbl_Message")->text();
        answerModal("Warining OK", [&](QWidget* d2) {
            shown << d2->windowTitle() + ":" + d2->findChild<QLabel*>("lbl_Message")->text();
            clickButton(d2, "btn_OK");
        });
        clickButton(d, "btn_OK");
    });
    EXPECT_EQ(MSGBOX_Show(MsgBox::Warning, "Out of Range", "first"), 1);
    EXPECT_EQ(nested, MSGBOX_POSTED);
    EXPECT_NE(MSGBOX_POSTED, -1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2 && !Gp_WarningOK->isVisible(); }, 5000));
    EXPECT_EQ(shown, QStringList({"Out of Range:first", "PAs Too Hot:second"}));
}

// A box shown without waiting in it: the call returns at once with the box
// up and modal, and the answer comes with the button's result. A box asked
// for meanwhile from another thread (a remote client's refusal) does not take
// its place: the open box keeps its text and the other follows its answer.
TEST_F(MessageBoxes, AnAskedBoxAnswersLaterAndKeepsItsTextUntilThen)
{
    std::vector<int> answers;
    MSGBOX_Ask(MsgBox::Warning, "Calibrating", "Connect Load Std.", [&](int r) { answers.push_back(r); });
    ASSERT_TRUE(Gp_WarningOK->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), Gp_WarningOK);
    EXPECT_TRUE(answers.empty());

    std::thread server(
        [] { MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::Refusal, "SCPI Command Error !!!", "busy"); });
    server.join();
    QTest::qWait(50);  // the request reaches the GUI thread while the box waits
    auto* label = Gp_WarningOK->findChild<QLabel*>("lbl_Message");
    EXPECT_EQ(Gp_WarningOK->windowTitle(), "Calibrating");
    EXPECT_EQ(label->text(), "Connect Load Std.");

    QStringList after;
    answerModal("Warining OK", [&](QWidget* d) {
        after << d->windowTitle() + ":" + d->findChild<QLabel*>("lbl_Message")->text();
        clickButton(d, "btn_OK");
    });
    clickButton(Gp_WarningOK, "btn_OK");
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_TRUE(QTest::qWaitFor([&] { return after.size() == 1 && !Gp_WarningOK->isVisible(); }, 5000));
    EXPECT_EQ(after, QStringList({"SCPI Command Error !!!:busy"}));
    EXPECT_EQ(answers.size(), 1u);
}

TEST(ProgressBoxes, CancelSetsTheFlagAndClosesOnlyWhenAskedTo)
{
    for (bool exitOnCancel : {false, true}) {
        SCOPED_TRACE(exitOnCancel);
        MessageWithCancelButton_Form box(nullptr, nullptr, true);
        box.SetMessage("Calibrating");
        box.SetExitOnCancel(exitOnCancel);
        box.SetPrograssMax(10);
        box.SetProgressState(3);
        box.show();
        clickButton(&box, "btn_Cancel");
        EXPECT_TRUE(box.Cancelled);
        EXPECT_EQ(box.isVisible(), !exitOnCancel);
        box.show();
        EXPECT_FALSE(box.Cancelled);
        EXPECT_TRUE(box.isVisible());
    }
}

// Steps set in a loop are not painted one by one inside it: the bar takes
// them with the next frame, and the last step set is the one shown. A hidden
// box takes a step at once.
TEST(ProgressBoxes, StepsAreDrawnWithTheNextFrameNotOnePaintEach)
{
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } count;
    MessageWithCancelButton_Form box(nullptr, nullptr, true);
    box.SetMessage("Taking Data: Point 1 of 100");
    box.SetPrograssMax(100);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QApplication::processEvents();
    box.pbar_Progress->installEventFilter(&count);
    for (int i = 1; i <= 100; ++i)
        box.SetProgressState(i);
    EXPECT_EQ(count.paints, 0);
    EXPECT_EQ(box.ProgressState(), 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.pbar_Progress->value() == 100 && count.paints > 0; }, 2000));
    EXPECT_LE(count.paints, 3);
    EXPECT_EQ(box.lbl_Message->text(), "Taking Data: Point 1 of 100");
    box.hide();
    box.SetProgressState(7);
    EXPECT_EQ(box.pbar_Progress->value(), 7);
}

TEST(ProgressBoxes, ShowingPrintsTheMessage)
{
    CalInProgress_Form box(nullptr, nullptr, true);
    box.SetMessage("Saving Setup File");
    testing::internal::CaptureStdout();
    box.show();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "MessageBox \"Progress\": Saving Setup File\n");
}

namespace {

const char* const kLine = "The transmitter may still be on: check the instrument.";

QString showing(QDialog* box)
{
    return box->isVisible() ? box->windowTitle() + ":" + box->findChild<QLabel*>("lbl_Message")->text() : QString();
}

// Refusals a remote client gets while a box is open, from its server thread.
void refuseFromAServerThread(int times)
{
    std::thread server([times] {
        for (int i = 0; i < times; ++i)
            MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::Refusal, "SCPI Command Error !!!",
                              "SCPI Command Error !!!\nKivaro is Busy");
    });
    server.join();
}

// Answers the warning box until none comes within a while, keeping what each
// showed (from a timer, so that a box run in an event loop of its own is
// answered too).
QStringList answerTheRest()
{
    QStringList shown;
    QElapsedTimer idle;
    idle.start();
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (!Gp_WarningOK->isVisible())
            return;
        shown << showing(Gp_WarningOK);
        clickButton(Gp_WarningOK, "btn_OK");
        idle.restart();
    });
    answerer.start(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return idle.elapsed() > 300 && !Gp_WarningOK->isVisible(); }, 20000));
    return shown;
}

}  // namespace

// A warning that the transmitter may be on is never held back: it takes the
// place of a box shown without waiting, joins the box someone waits in or was
// asked with (whose answer still comes), and shows at once when no box does.
// Refusals arriving meanwhile neither hide it nor pile up: they follow it once.
TEST_F(MessageBoxes, AWarningIsNeverHeldBackAndLaterNoWaitBoxesDoNotHideIt)
{
    enum class Open { None, NoWait, Asked, Waited };
    const struct {
        const char* name;
        Open open;
        QString warning;     // what the box shows once the warning came
        QString traceLine;   // the trace line printed for it
    } cases[] = {
        {"no box", Open::None, "Hardware Error:Test stopped.\n" + QString(kLine),
         "MessageBox \"Hardware Error\": Test stopped.\\n" + QString(kLine) + "\n"},
        {"no-wait box", Open::NoWait, "Hardware Error:Test stopped.\n" + QString(kLine),
         "MessageBox \"Hardware Error\": Test stopped.\\n" + QString(kLine) + "\n"},
        {"asked box", Open::Asked, "Calibrating:Connect Load Std.\n" + QString(kLine),
         "MessageBox \"Calibrating\": Connect Load Std.\\n" + QString(kLine) + "\n"},
        {"waited-in box", Open::Waited, "Out of Range:Power too high.\n" + QString(kLine),
         "MessageBox \"Out of Range\": Power too high.\\n" + QString(kLine) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> answers;
        QStringList shown;
        QString shownAfterRefusals;
        std::string traced;
        auto warnAndRefuse = [&] {
            testing::internal::CaptureStdout();
            MSGBOX_ShowUrgent(MsgBox::Warning, "Hardware Error", "Test stopped.", kLine);
            traced = testing::internal::GetCapturedStdout();
            EXPECT_EQ(showing(Gp_WarningOK), c.warning);
            refuseFromAServerThread(3);
            QTest::qWait(50);  // the refusals reach the GUI thread while the warning shows
            shownAfterRefusals = showing(Gp_WarningOK);
        };
        switch (c.open) {
        case Open::None:
            warnAndRefuse();
            break;
        case Open::NoWait:
            MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::CommandError, "SCPI Command Error",
                              "SCPI Command Error !!!\nPIM:BOGUS 1");
            ASSERT_TRUE(QTest::qWaitFor([] { return Gp_WarningOK->isVisible(); }, 2000));
            warnAndRefuse();
            break;
        case Open::Asked:
            MSGBOX_Ask(MsgBox::Warning, "Calibrating", "Connect Load Std.", [&](int r) { answers.push_back(r); });
            warnAndRefuse();
            break;
        case Open::Waited:
            answerModal("Warining OK", [&](QWidget* d) {
                warnAndRefuse();
                shown << showing(Gp_WarningOK);
                clickButton(d, "btn_OK");
            });
            answers.push_back(MSGBOX_Show(MsgBox::Warning, "Out of Range", "Power too high."));
            break;
        }
        EXPECT_EQ(traced, c.traceLine.toStdString());
        EXPECT_EQ(shownAfterRefusals, c.warning);
        shown << answerTheRest();
        EXPECT_EQ(shown, QStringList({c.warning, "SCPI Command Error !!!:SCPI Command Error !!!\nKivaro is Busy"}));
        EXPECT_EQ(answers, (c.open == Open::Asked || c.open == Open::Waited) ? std::vector<int>{1} : std::vector<int>{});
    }
}

// Refusals that arrive while a prompt waits for the operator follow it, each
// text once however often it came, in the order they first came.
TEST_F(MessageBoxes, IdenticalBoxesWaitingBehindAPromptAreQueuedOnce)
{
    std::vector<int> answers;
    MSGBOX_Ask(MsgBox::Warning, "Calibrating", "Connect Open Std.", [&](int r) { answers.push_back(r); });
    refuseFromAServerThread(4);
    std::thread server([] {
        MSGBOX_Show(MsgBox::Warning, "SCPI Command Error !!!", "SCPI Command Error !!!\nKivaro is Busy");
        MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::CommandError, "SCPI Command Error",
                          "SCPI Command Error !!!\nPIM:BOGUS 1");
    });
    server.join();
    refuseFromAServerThread(2);
    QTest::qWait(50);
    EXPECT_EQ(showing(Gp_WarningOK), "Calibrating:Connect Open Std.");
    EXPECT_EQ(answerTheRest(), QStringList({"Calibrating:Connect Open Std.",
                                            "SCPI Command Error !!!:SCPI Command Error !!!\nKivaro is Busy",
                                            "SCPI Command Error:SCPI Command Error !!!\nPIM:BOGUS 1"}));
    EXPECT_EQ(answers, std::vector<int>{1});
}

// A plain box that waited behind an asked one is shown without an event
// loop of its own: the code that waits for it to show goes on while it is
// open, and it is answered from the loop level the asked box was.
TEST_F(MessageBoxes, AQueuedBoxIsShownWithoutANestedEventLoop)
{
    const int level = QThread::currentThread()->loopLevel();
    MSGBOX_Ask(MsgBox::Warning, "Calibrating", "Connect Short Std.", [](int) {});
    EXPECT_EQ(MSGBOX_Show(MsgBox::Warning, "PAs Too Hot", "queued"), MSGBOX_POSTED);
    // Answers the queued box once this test has gone on past its showing;
    // a box shown in a loop of its own is answered after a while instead,
    // so that the test fails rather than hangs.
    bool goneOn = false;
    int levelAtAnswer = -1;
    QElapsedTimer since;
    since.start();
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (showing(Gp_WarningOK) != "PAs Too Hot:queued" || (!goneOn && since.elapsed() < 3000))
            return;
        answerer.stop();
        levelAtAnswer = QThread::currentThread()->loopLevel();
        clickButton(Gp_WarningOK, "btn_OK");
    });
    answerer.start(5);
    clickButton(Gp_WarningOK, "btn_OK");  // the asked box: the queued one comes
    ASSERT_TRUE(QTest::qWaitFor([] { return showing(Gp_WarningOK) == "PAs Too Hot:queued"; }, 2000));
    goneOn = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return levelAtAnswer >= 0 && !Gp_WarningOK->isVisible(); }, 5000));
    EXPECT_EQ(levelAtAnswer, level);
}

// A box that comes up right after the last one, with its button where the
// last box's button was, takes no tap in its first half second, and takes one
// after; a box whose buttons are elsewhere takes a tap at once. The progress
// box is guarded the same way.
TEST_F(MessageBoxes, ABoxWhereTheLastBoxsButtonWasTakesNoTapAtFirst)
{
    auto tapNow = [](QDialog* box, const char* button) {
        QTest::mouseClick(box->findChild<QPushButton*>(button), Qt::LeftButton);
    };
    auto place = [](QDialog* box, const char* button) {
        auto* b = box->findChild<QPushButton*>(button);
        return QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    };
    std::vector<int> answers;
    auto ask = [&](MsgBox which) {
        MSGBOX_Ask(which, "Calibrating", "Connect Load Std.", [&](int r) { answers.push_back(r); });
    };

    // Twice the same box in the same place.
    ask(MsgBox::Warning);
    clickButton(Gp_WarningOK, "btn_OK");
    ASSERT_EQ(answers, std::vector<int>{1});
    const QRect ok = place(Gp_WarningOK, "btn_OK");
    QElapsedTimer shown;
    shown.start();
    ask(MsgBox::Warning);
    tapNow(Gp_WarningOK, "btn_OK");
    // (A machine that stalled past the guard here proves nothing either way.)
    if (shown.elapsed() < MSGBOX_TapGuardMs) {
        EXPECT_TRUE(Gp_WarningOK->isVisible());
        EXPECT_EQ(answers.size(), 1u);
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return MSGBOX_TapGuardLeftMs(Gp_WarningOK) == 0; }, 1000));
    EXPECT_GE(shown.elapsed(), MSGBOX_TapGuardMs - 5);
    tapNow(Gp_WarningOK, "btn_OK");
    EXPECT_FALSE(Gp_WarningOK->isVisible());
    EXPECT_EQ(answers, (std::vector<int>{1, 1}));

    // The question box's buttons sit left and right of that OK: at once.
    ask(MsgBox::Question);
    ASSERT_FALSE(place(Gp_WarningBox, "btn_OK").intersects(ok));
    ASSERT_FALSE(place(Gp_WarningBox, "btn_Cancel").intersects(ok));
    EXPECT_EQ(MSGBOX_TapGuardLeftMs(Gp_WarningBox), 0);
    tapNow(Gp_WarningBox, "btn_Cancel");
    EXPECT_FALSE(Gp_WarningBox->isVisible());
    EXPECT_EQ(answers, (std::vector<int>{1, 1, 0}));

    // The OK box, then a progress box whose Cancel sits over its OK.
    ask(MsgBox::Warning);
    waitForTaps(Gp_WarningOK);
    tapNow(Gp_WarningOK, "btn_OK");
    MessageWithCancelButton_Form progress(nullptr, nullptr, true);
    progress.SetExitOnCancel(false);
    progress.show();
    shown.start();
    ASSERT_TRUE(place(&progress, "btn_Cancel").intersects(ok));
    tapNow(&progress, "btn_Cancel");
    if (shown.elapsed() < MSGBOX_TapGuardMs) {
        EXPECT_FALSE(progress.Cancelled);
    }
    waitForTaps(&progress);
    tapNow(&progress, "btn_Cancel");
    EXPECT_TRUE(progress.Cancelled);
    progress.hide();
}

// An asked box can be withdrawn: showing, it closes without its answer and
// the box that waited for it comes; waiting, it leaves the queue; a handle
// already done with changes nothing. One that a warning's line joined stays
// up as that warning.
TEST_F(MessageBoxes, AWithdrawnBoxGoesWithoutItsAnswer)
{
    QStringList answers;
    auto ask = [&](const QString& text) {
        return MSGBOX_Ask(MsgBox::Warning, "Calibrating", text, [&answers, text](int) { answers << text; });
    };
    const int open = ask("Connect Open Std.");
    const int shortStd = ask("Connect Short Std.");
    const int load = ask("Connect Load Std.");
    EXPECT_NE(open, 0);
    EXPECT_NE(open, shortStd);
    EXPECT_NE(shortStd, load);
    MSGBOX_Withdraw(shortStd);
    MSGBOX_Withdraw(open);
    EXPECT_FALSE(Gp_WarningOK->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([] { return showing(Gp_WarningOK) == "Calibrating:Connect Load Std."; }, 2000));
    MSGBOX_Withdraw(open);
    MSGBOX_Withdraw(shortStd);
    QTest::qWait(20);
    EXPECT_EQ(showing(Gp_WarningOK), "Calibrating:Connect Load Std.");
    EXPECT_EQ(answerTheRest(), QStringList({"Calibrating:Connect Load Std."}));
    EXPECT_EQ(answers, QStringList({"Connect Load Std."}));

    answers.clear();
    const int prompt = ask("Connect PIM Std.");
    MSGBOX_ShowUrgent(MsgBox::Warning, "Hardware Error", "Test stopped.", kLine);
    MSGBOX_Withdraw(prompt);
    EXPECT_EQ(showing(Gp_WarningOK), "Hardware Error:Test stopped.\n" + QString(kLine));
    EXPECT_EQ(answerTheRest(), QStringList({"Hardware Error:Test stopped.\n" + QString(kLine)}));
    EXPECT_TRUE(answers.isEmpty());
}

namespace {

const char* const kVswrCaption = "VSWR Too High !!! ";
const char* const kVswrText = "VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!";

// What the server threads' boxes have posted to the GUI thread is taken.
void takePosted()
{
    QCoreApplication::sendPostedEvents();
}

}  // namespace

// A box that tells a failure keeps its text when a remote client's errors
// and refusals arrive, however it was shown: told (no loop of its own, the
// call returns with the box up) or waited in. They follow it, each kind once
// with its newest text, in the order the kinds first came.
TEST_F(MessageBoxes, AFailureBoxKeepsItsTextAndRemoteErrorsFollowIt)
{
    for (bool told : {true, false}) {
        SCOPED_TRACE(told ? "told" : "waited in");
        const QString failure = QString(kVswrCaption) + ":" + kVswrText;
        QStringList shown;
        std::vector<int> answers;
        auto errorsArrive = [&] {
            std::thread server([] {
                MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::CommandError, "SCPI Command Error",
                                  "SCPI Command Error !!!\nPIM:BOGUS 1");
                MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::Refusal, "SCPI Command Error !!!",
                                  "SCPI Command Error !!!\nKivaro is Busy");
                MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::CommandError, "SCPI Command Error",
                                  "SCPI Command Error !!!\nPIM:BOGUS 2");
            });
            server.join();
            takePosted();
            EXPECT_EQ(showing(Gp_WarningOK), failure);
            EXPECT_EQ(MSGBOX_Waiting(), 2);
        };
        if (told) {
            MSGBOX_Tell(MsgBox::Warning, kVswrCaption, kVswrText, [&](int r) { answers.push_back(r); });
            ASSERT_EQ(showing(Gp_WarningOK), failure);
            EXPECT_EQ(QApplication::activeModalWidget(), Gp_WarningOK);
            errorsArrive();
        } else {
            answerModal("Warining OK", [&](QWidget* d) {
                errorsArrive();
                shown << showing(Gp_WarningOK);
                clickButton(d, "btn_OK");
            });
            answers.push_back(MSGBOX_Show(MsgBox::Warning, kVswrCaption, kVswrText));
        }
        shown << answerTheRest();
        EXPECT_EQ(shown, QStringList({failure, "SCPI Command Error:SCPI Command Error !!!\nPIM:BOGUS 2",
                                      "SCPI Command Error !!!:SCPI Command Error !!!\nKivaro is Busy"}));
        EXPECT_EQ(answers, std::vector<int>{1});
    }
}

// A run's failure box told while a remote client's box shows waits behind
// it; the warning that the transmitter may still be on, with the same text,
// takes the remote box's place and answers for the failure box, which does
// not come again without the line.
TEST_F(MessageBoxes, AWarningAnswersForTheFailureBoxItRepeats)
{
    std::vector<int> answers;
    MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::CommandError, "SCPI Command Error",
                      "SCPI Command Error !!!\nPIM:BOGUS 1");
    ASSERT_TRUE(QTest::qWaitFor([] { return Gp_WarningOK->isVisible(); }, 2000));
    MSGBOX_Tell(MsgBox::Warning, "Hardware Error", "Test stopped.", [&](int r) { answers.push_back(r); });
    ASSERT_EQ(MSGBOX_Waiting(), 1);
    MSGBOX_ShowUrgent(MsgBox::Warning, "Hardware Error", "Test stopped.", kLine);
    EXPECT_EQ(MSGBOX_Waiting(), 0);
    EXPECT_EQ(answerTheRest(), QStringList({"Hardware Error:Test stopped.\n" + QString(kLine)}));
    EXPECT_EQ(answers, std::vector<int>{1});
}

// A client that sends thousands of distinct bad commands while a box is open
// leaves one box of each kind waiting, whatever the count; each error still
// prints its trace line, and the newest of each kind is what follows.
TEST_F(MessageBoxes, ThousandsOfRemoteErrorsWhileABoxIsOpenLeaveOneOfEachKindWaiting)
{
    MSGBOX_Tell(MsgBox::Warning, kVswrCaption, kVswrText);
    constexpr int kRounds = 5, kPerRound = 1000;
    int mostWaiting = 0;
    testing::internal::CaptureStdout();
    for (int round = 0; round < kRounds; ++round) {
        std::thread server([round] {
            for (int i = 0; i < kPerRound; ++i) {
                const int n = round * kPerRound + i;
                MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::CommandError, "SCPI Command Error",
                                  "SCPI Command Error !!!\nPIM:BOGUS " + QString::number(n));
                if (n % 10 == 0)
                    MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::Refusal, "Busy",
                                      "A remote sweep is running. " + QString::number(n));
            }
        });
        server.join();
        takePosted();
        mostWaiting = std::max(mostWaiting, MSGBOX_Waiting());
    }
    const std::string traced = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mostWaiting, 2);
    EXPECT_EQ(std::count(traced.begin(), traced.end(), '\n'), kRounds * kPerRound * 11 / 10);
    EXPECT_EQ(answerTheRest(), QStringList({QString(kVswrCaption) + ":" + kVswrText,
                                            "SCPI Command Error:SCPI Command Error !!!\nPIM:BOGUS 4999",
                                            "Busy:A remote sweep is running. 4990"}));
    EXPECT_EQ(MSGBOX_Waiting(), 0);
}

// The tap guard drops a tap only when it may have been meant for the box that
// just went away: the next box came up within the guard's time after it, and
// the operator tapped nothing in between. A box opened by a tap on a screen's
// button, or one that comes up later, takes a tap at once.
TEST_F(MessageBoxes, OnlyABoxFollowingTheLastAtOnceDropsATapAtFirst)
{
    QWidget screen;
    screen.setGeometry(0, 0, 800, 600);
    auto* button = new QPushButton("Delete", &screen);
    button->setGeometry(10, 10, 100, 100);
    screen.show();
    std::vector<int> answers;
    auto tell = [&] {
        MSGBOX_Tell(MsgBox::Warning, "Confirm Delete Snapshots", "Delete them?", [&](int r) { answers.push_back(r); });
    };
    QObject::connect(button, &QPushButton::clicked, tell);
    auto tapOk = [] { QTest::mouseClick(Gp_WarningOK->findChild<QPushButton*>("btn_OK"), Qt::LeftButton); };
    const struct {
        const char* name;
        bool byScreenTap;  // opened with a tap on the screen's button, else by the program
        int afterMs;       // this long after the last box went away
        bool guarded;
    } cases[] = {
        {"opened by a tap at once", true, 0, false},
        {"opened by a tap later", true, MSGBOX_TapGuardMs + 50, false},
        {"following at once", false, 0, true},
        {"coming up later", false, MSGBOX_TapGuardMs + 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        tell();
        clickButton(Gp_WarningOK, "btn_OK");  // the last box goes away
        if (c.afterMs > 0)
            QTest::qWait(c.afterMs);
        QElapsedTimer shown;
        shown.start();
        const qint64 before = QDeadlineTimer::current().deadline();
        if (c.byScreenTap)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            tell();
        const qint64 after = QDeadlineTimer::current().deadline();
        ASSERT_TRUE(Gp_WarningOK->isVisible());
        tapOk();
        if (!c.guarded) {
            EXPECT_EQ(answers, (std::vector<int>{1, 1}));
            EXPECT_FALSE(Gp_WarningOK->isVisible());
            continue;
        }
        // (A machine that stalled past the guard here proves nothing either way.)
        if (shown.elapsed() < MSGBOX_TapGuardMs) {
            EXPECT_EQ(answers, std::vector<int>{1});
            EXPECT_TRUE(Gp_WarningOK->isVisible());
        }
        // Guarded for the guard's time from its showing, no longer.
        const qint64 tapsFrom = Gp_WarningOK->property(MSGBOX_TapsFromProperty).toLongLong();
        EXPECT_GE(tapsFrom, before + MSGBOX_TapGuardMs);
        EXPECT_LE(tapsFrom, after + MSGBOX_TapGuardMs);
        waitForTaps(Gp_WarningOK);
        tapOk();
        EXPECT_EQ(answers, (std::vector<int>{1, 1}));
        EXPECT_FALSE(Gp_WarningOK->isVisible());
    }
}

namespace {

const char* const kHotCaption = "PAs Too Hot";
const char* const kHotText = "Unit is too hot !!! Tx shut down.\nPlease wait for unit to cool down !!";
const char* const kHotPowerText = "Unit is too hot !!!\n Above 50 deg C, Maximum Tx Power is 43dBm !!";

// Answers the warning box that shows, or comes within a while; what it
// showed ("" when none came).
QString answerOne()
{
    if (!QTest::qWaitFor([] { return Gp_WarningOK->isVisible(); }, 2000))
        return QString();
    const QString shown = showing(Gp_WarningOK);
    clickButton(Gp_WarningOK, "btn_OK");
    return shown;
}

// A remote client's error box, up.
void showRemoteBox()
{
    MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::CommandError, "SCPI Command Error",
                      "SCPI Command Error !!!\nPIM:BOGUS 1");
    ASSERT_TRUE(QTest::qWaitFor([] { return Gp_WarningOK->isVisible(); }, 2000));
}

}  // namespace

// A client's runs failing alike, each told while the first one's box shows
// (or, behind a remote box, waits for its turn): the operator answers each
// failure once, distinct ones in turn, and every tell's answer comes with the
// box it joined, once. Every tell prints its trace line, a joined one when it
// is told.
TEST_F(MessageBoxes, AToldBoxIdenticalToOneShowingOrWaitingIsNotQueuedAgain)
{
    const QString vswr = QString(kVswrCaption) + ":" + kVswrText;
    const QString hot = QString(kHotCaption) + ":" + kHotText;
    const QString hotPower = QString(kHotCaption) + ":" + kHotPowerText;
    const std::string vswrTrace = std::string("MessageBox \"") + kVswrCaption +
                                  "\": VSWR is too high !!! Tx shut down.\\nPlease Fix problem or lower Tx Power!!\n";
    const std::string hotTrace =
        "MessageBox \"PAs Too Hot\": Unit is too hot !!! Tx shut down.\\nPlease wait for unit to cool down !!\n";
    const std::string hotPowerTrace =
        "MessageBox \"PAs Too Hot\": Unit is too hot !!!\\n Above 50 deg C, Maximum Tx Power is 43dBm !!\n";
    const struct {
        const char* name;
        bool behindRemote;
        int waiting;         // boxes waiting once all are told
        std::string traced;  // the trace lines printed while they are told
    } cases[] = {
        {"the first shows", false, 2, vswrTrace + vswrTrace + hotTrace + vswrTrace},
        {"the first waits", true, 3, vswrTrace + hotTrace + vswrTrace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.behindRemote)
            showRemoteBox();
        QStringList answers;
        auto tell = [&](const char* caption, const char* text, const QString& name) {
            return MSGBOX_Tell(MsgBox::Warning, caption, text,
                               [&answers, name](int r) { answers << name + ":" + QString::number(r); });
        };
        testing::internal::CaptureStdout();
        std::vector<int> handles = {
            tell(kVswrCaption, kVswrText, "vswr 1"),   tell(kHotCaption, kHotText, "hot 1"),
            tell(kVswrCaption, kVswrText, "vswr 2"),   tell(kHotCaption, kHotPowerText, "power 1"),
            tell(kHotCaption, kHotText, "hot 2"),      tell(kVswrCaption, kVswrText, "vswr 3"),
        };
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.traced);
        std::sort(handles.begin(), handles.end());
        EXPECT_EQ(std::unique(handles.begin(), handles.end()), handles.end()) << "a handle for every tell";
        EXPECT_EQ(MSGBOX_Waiting(), c.waiting);
        EXPECT_TRUE(answers.isEmpty());

        testing::internal::CaptureStdout();
        if (c.behindRemote) {
            EXPECT_EQ(answerOne(), "SCPI Command Error:SCPI Command Error !!!\nPIM:BOGUS 1");
            EXPECT_TRUE(answers.isEmpty());
        }
        EXPECT_EQ(answerOne(), vswr);
        EXPECT_EQ(answers, QStringList({"vswr 1:1", "vswr 2:1", "vswr 3:1"}));
        EXPECT_EQ(answerOne(), hot);
        EXPECT_EQ(answers, QStringList({"vswr 1:1", "vswr 2:1", "vswr 3:1", "hot 1:1", "hot 2:1"}));
        EXPECT_EQ(answerOne(), hotPower);
        EXPECT_EQ(answerTheRest(), QStringList());
        const std::string shownTraces = testing::internal::GetCapturedStdout();
        EXPECT_EQ(shownTraces, (c.behindRemote ? vswrTrace : std::string()) + hotTrace + hotPowerTrace);
        EXPECT_EQ(answers, QStringList({"vswr 1:1", "vswr 2:1", "vswr 3:1", "hot 1:1", "hot 2:1", "power 1:1"}));
    }
}

// Withdrawing one handle of identical tells leaves the box to the others: it
// shows (or waits) on and answers them alone. Withdrawing every one of them
// withdraws the box.
TEST_F(MessageBoxes, AWithdrawnHandleOfIdenticalTellsLeavesTheBoxToTheOthers)
{
    for (bool behindRemote : {false, true}) {
        SCOPED_TRACE(behindRemote ? "waiting" : "showing");
        const QString vswr = QString(kVswrCaption) + ":" + kVswrText;
        const QString remote = "SCPI Command Error:SCPI Command Error !!!\nPIM:BOGUS 1";
        QStringList answers;
        auto tell = [&](const QString& name) {
            return MSGBOX_Tell(MsgBox::Warning, kVswrCaption, kVswrText, [&answers, name](int) { answers << name; });
        };
        auto stillThere = [&] { return behindRemote ? MSGBOX_Waiting() == 1 : showing(Gp_WarningOK) == vswr; };

        if (behindRemote)
            showRemoteBox();
        const int first = tell("first"), second = tell("second"), third = tell("third");
        MSGBOX_Withdraw(second);
        EXPECT_TRUE(stillThere());
        MSGBOX_Withdraw(first);
        MSGBOX_Withdraw(second);
        EXPECT_TRUE(stillThere());
        EXPECT_EQ(answerTheRest(), behindRemote ? QStringList({remote, vswr}) : QStringList({vswr}));
        EXPECT_EQ(answers, QStringList({"third"}));
        MSGBOX_Withdraw(third);

        answers.clear();
        if (behindRemote)
            showRemoteBox();
        const int one = tell("one"), two = tell("two");
        MSGBOX_Withdraw(two);
        MSGBOX_Withdraw(one);
        EXPECT_EQ(MSGBOX_Waiting(), 0);
        EXPECT_EQ(answerTheRest(), behindRemote ? QStringList({remote}) : QStringList());
        EXPECT_TRUE(answers.isEmpty());
    }
}

// A prompt is a box of its own, whose answer moves a flow on by a step: an
// identical ask, a tell identical to a prompt and an ask identical to a told
// box each come in their turn with their own answer.
TEST_F(MessageBoxes, AskedBoxesAreNeverJoined)
{
    const QString prompt = "Calibrating:Connect Load Std.";
    QStringList answers;
    auto note = [&answers](const QString& name) { return [&answers, name](int) { answers << name; }; };
    MSGBOX_Ask(MsgBox::Warning, "Calibrating", "Connect Load Std.", note("ask 1"));
    MSGBOX_Ask(MsgBox::Warning, "Calibrating", "Connect Load Std.", note("ask 2"));
    MSGBOX_Tell(MsgBox::Warning, "Calibrating", "Connect Load Std.", note("tell"));
    MSGBOX_Ask(MsgBox::Warning, "Calibrating", "Connect Load Std.", note("ask 3"));
    EXPECT_EQ(MSGBOX_Waiting(), 3);
    QStringList expected;
    for (const char* name : {"ask 1", "ask 2", "tell", "ask 3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(answerOne(), prompt);
        expected << name;
        EXPECT_EQ(answers, expected);
    }
    EXPECT_EQ(answerTheRest(), QStringList());
}

// The warning that the transmitter may still be on, repeating a failure that
// identical tells joined while it waited for its turn, answers every one of
// them. Joining a told box that shows, its line stays until the last handle
// of that box is withdrawn; the warning then stays on its own.
TEST_F(MessageBoxes, AWarningAnswersEveryTellOfTheFailureItRepeatsOrJoins)
{
    const QString warning = "Hardware Error:Test stopped.\n" + QString(kLine);
    std::vector<int> answers;
    auto tell = [&](const char* caption, const char* text) {
        return MSGBOX_Tell(MsgBox::Warning, caption, text, [&answers](int r) { answers.push_back(r); });
    };

    showRemoteBox();
    tell("Hardware Error", "Test stopped.");
    tell("Hardware Error", "Test stopped.");
    ASSERT_EQ(MSGBOX_Waiting(), 1);
    MSGBOX_ShowUrgent(MsgBox::Warning, "Hardware Error", "Test stopped.", kLine);
    EXPECT_EQ(MSGBOX_Waiting(), 0);
    EXPECT_EQ(answerTheRest(), QStringList({warning}));
    EXPECT_EQ(answers, (std::vector<int>{1, 1}));

    answers.clear();
    const int first = tell(kVswrCaption, kVswrText);
    const int second = tell(kVswrCaption, kVswrText);
    MSGBOX_ShowUrgent(MsgBox::Warning, "Hardware Error", "Test stopped.", kLine);
    const QString joined = QString(kVswrCaption) + ":" + kVswrText + "\n" + kLine;
    EXPECT_EQ(showing(Gp_WarningOK), joined);
    MSGBOX_Withdraw(first);
    EXPECT_EQ(showing(Gp_WarningOK), joined);
    MSGBOX_Withdraw(second);
    EXPECT_EQ(showing(Gp_WarningOK), warning);
    EXPECT_EQ(answerTheRest(), QStringList({warning}));
    EXPECT_TRUE(answers.empty());
}
