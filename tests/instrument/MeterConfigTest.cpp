// The meter set-up dialog: boundary entry on the keypad, units, Default, the
// buzzer with its test beep, and the sample count it sends to the hardware
// server at once.
#include "GuiThreadRequests.h"
#include "HwSim.h"
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "foundation/Client.h"
#include "foundation/Buzzer.h"
#include "foundation/HardwareQueue.h"
#include "foundation/Receiver.h"
#include "core/Global.h"
#include "toolkit/KeyPad.h"
#include "instrument/Meter3RangeConfig.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives each test a dialog in dBc at a 43 dBm carrier, wired to a simulated hardware server and a
// buzzer that writes to a file. Since dBc is dBm minus the carrier, a level of -60 dBm shows as
// -103 dBc.
class MeterConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        // The buzzer's device file is in place before the Buzzer is built.
        root.write("/dev/pwm", "");
        buzzer = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer.get();
        // With 0 here the dialog hides its sample count buttons; see SampleChoiceLockedOrAbsent.
        receiver.NOS_Selectable = 1;
        Gp_Receiver = &receiver;
        // The keypad is created once and stays for the tests that follow; TearDown does not delete
        // it.
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        dialog = std::make_unique<Meter3RangeConfig>();
        dialog->UnitsMode = 0;
        dialog->CarrierPower = 43;
    }
    // Queued requests finish first, while the dialog and the receiver they report to still exist.
    // Only then does the dialog go, and the global pointers after it.
    void TearDown() override
    {
        settle();
        dialog.reset();
        Gp_Receiver = nullptr;
        Gp_Buzzer = nullptr;
    }

    // Waits for the dialog's requests, and for those its read-backs lead to.
    static void settle()
    {
        HardwareQueue::Ticket last;
        // One drain is not enough, because a finished request can queue another, such as the set
        // that follows a read-back. The loop ends when a drain leaves the last ticket unchanged.
        do {
            last = HardwareQueue::Instance().Last();
            DrainHardwareQueue();
        } while (HardwareQueue::Instance().Last() != last);
    }
    std::vector<std::string> requestsSinceMark() { return sim.requests(mark); }
    void setMark() { mark = sim.requests().size(); }
    // Joins the texts from the top of the scale down: max, fail, pass, min.
    QString boundaryTexts() const
    {
        return dialog->btn_R_Boundary->text() + " " + dialog->btn_YR_Boundary->text() + " " +
               dialog->btn_GY_Boundary->text() + " " + dialog->btn_G_Boundary->text();
    }
    // Gives nullptr when no button is checked, which the tests use for an unknown count.
    QRadioButton* selectedCount() const
    {
        return static_cast<QRadioButton*>(dialog->btng_NoiseFloor_Buttons->checkedButton());
    }

    // Members are destroyed from the last to the first, so the dialog goes before the receiver,
    // the buzzer and the simulator it works with.
    TestRoot root;
    HwSim sim;
    std::unique_ptr<Buzzer> buzzer;
    Receiver receiver;
    std::unique_ptr<Meter3RangeConfig> dialog;
    size_t mark = 0;
};

// One tap on a boundary button and what the keypad shows and gets.
struct Entry {
    const char* button;
    const char* shown;  // caption|prompt|value|units|limits
    const char* typed;  // nullptr: Cancel
    bool refused = false;  // the keypad refuses the value; then Cancel
};

}  // namespace

// The levels are stored in dBm whatever the units shown, so each entry is checked both as a stored
// level and as a button text.
TEST_F(MeterConfig, BoundaryEntryOnTheKeypadInDBcAndDBm)
{
    // Keeps the test beep out of this test.
    dialog->BuzzerFlag = 0;
    dialog->Update();
    settle();
    EXPECT_EQ(boundaryTexts(), "-103dBc -120dBc -140dBc -183dBc");
    EXPECT_TRUE(dialog->rbtn_dBc->isChecked());

    const auto enter = [&](const Entry& e) {
        SCOPED_TRACE(std::string(e.button) + " " + e.shown);
        QString shown;
        // The answer is set up before the click, because the click returns only after the keypad
        // has closed.
        answerModal("dlg_EnterNumber", [&](QWidget* pad) {
            KeyPad* kp = Gp_NumericKeyPad;
            shown = kp->windowTitle() + "|" + kp->lbl_Prompt->text() + "|" + kp->lbl_Value->text() + "|" +
                    kp->lbl_Units->text() + "|" + kp->lbl_Limits->text();
            if (!e.typed) {
                clickButton(pad, "btn_Esc");
                return;
            }
            kp->lbl_Value->setText(e.typed);
            // The warning opens on top of the keypad while Enter is still being handled, so its
            // answer is set up before Enter is clicked. It closes the warning first and then
            // cancels the keypad, which is still open.
            if (e.refused)
                answerModal("Warining OK", [pad](QWidget* box) {
                    clickButton(box, "btn_OK");
                    clickButton(pad, "btn_Esc");
                });
            clickButton(pad, "btn_Ent");
        });
        clickButton(dialog.get(), e.button);
        EXPECT_EQ(shown.toStdString(), e.shown);
    };

    // -125 dBc at a 43 dBm carrier is stored as -125 + 43 = -82 dBm.
    enter({"btn_YR_Boundary", "Set Meter Max Fail Value|Fail Level|-120|dBc|Limits: -183.0 to -103.0 dBc", "-125"});
    EXPECT_EQ(dialog->FailLevel, -82);
    enter({"btn_G_Boundary", "Set Meter Min Value|Min Level|-183|dBc|Limits: -183.0 to -103.0 dBc", "-150"});
    EXPECT_EQ(dialog->MinLevel, -107);
    EXPECT_EQ(boundaryTexts(), "-103dBc -125dBc -140dBc -150dBc");

    dialog->rbtn_dBm->click();
    EXPECT_EQ(dialog->UnitsMode, 1);
    EXPECT_EQ(boundaryTexts(), "-60dBm -82dBm -97dBm -107dBm");
    // The lower limit for the max stays at -140 although the min level is now -107; the pass entry
    // below shows the same.
    enter({"btn_R_Boundary", "Set Meter Max Value|Max Level|-60|dBm|Limits: -140.0 to -60.0 dBm", "-70"});
    // The max can only go down now, the min only up.
    enter({"btn_R_Boundary", "Set Meter Max Value|Max Level|-70|dBm|Limits: -140.0 to -70.0 dBm", "-65", true});
    enter({"btn_G_Boundary", "Set Meter Min Value|Min Level|-107|dBm|Limits: -107.0 to -70.0 dBm", "-120", true});
    enter({"btn_GY_Boundary", "Set Meter Min Pass Value|Pass Level|-97|dBm|Limits: -140.0 to -70.0 dBm", nullptr});
    // Only the accepted -70 took effect. The refused -65 and -120 and the cancelled pass entry
    // left the levels as they were.
    EXPECT_EQ(dialog->MaxLevel, -70);
    EXPECT_EQ(dialog->MinLevel, -107);
    EXPECT_EQ(dialog->PassLevel, -97);
    EXPECT_EQ(boundaryTexts(), "-70dBm -82dBm -97dBm -107dBm");

    // The units Default goes back to. The dialog shows dBm at this point, so a return to dBc
    // proves that Default sets the units as well as the levels.
    dialog->DefaultUnits = 0;
    clickButton(dialog.get(), "btn_Default");
    EXPECT_EQ(dialog->MaxLevel, -60);
    EXPECT_EQ(dialog->FailLevel, -77);
    EXPECT_EQ(dialog->MinLevel, -140);
    EXPECT_EQ(dialog->UnitsMode, 0);
    EXPECT_TRUE(dialog->rbtn_dBc->isChecked());
    EXPECT_EQ(boundaryTexts(), "-103dBc -120dBc -140dBc -183dBc");
}

// A UnitsMode of -1 means dBm with no choice, and Default leaves it so even though DefaultUnits
// asks for dBc.
TEST_F(MeterConfig, MeterFixedToDBmHidesTheUnitsAndDefaultKeepsDBm)
{
    dialog->UnitsMode = -1;
    dialog->DefaultUnits = 0;
    dialog->Update();
    settle();
    EXPECT_EQ(dialog->UnitsMode, -1);
    EXPECT_TRUE(dialog->rbtn_dBm->isChecked());
    EXPECT_EQ(boundaryTexts(), "-60dBm -77dBm -97dBm -140dBm");
    dialog->show();
    // isHidden tells whether the widget itself was hidden, apart from whether its dialog is on the
    // screen.
    EXPECT_TRUE(dialog->btng_Units->isHidden());
    EXPECT_TRUE(dialog->rbtn_dBm->isHidden());
    clickButton(dialog.get(), "btn_Default");
    EXPECT_EQ(dialog->UnitsMode, -1);
    EXPECT_EQ(boundaryTexts(), "-60dBm -77dBm -97dBm -140dBm");
    dialog->hide();

    // No Update in between: showing the dialog is enough to bring the units choice back.
    dialog->UnitsMode = 0;
    dialog->show();
    EXPECT_FALSE(dialog->btng_Units->isHidden());
    dialog->hide();
}

// With units that are neither dBc nor dBm, Update leaves the button texts alone and a tap on a
// boundary does nothing.
TEST_F(MeterConfig, UnknownUnitsLeaveTextsAndOpenNoKeypad)
{
    dialog->UnitsMode = 5;
    dialog->Update();
    settle();
    const QString texts = boundaryTexts();
    // The double space comes from an empty text on one of the four buttons.
    EXPECT_EQ(texts, "-140 dBc  -156 dBc -163 dBc");  // as the form was built
    bool opened = false;
    // A keypad that did open would block the click below for good. This timer closes it after 300
    // ms, so the test fails and does not hang.
    QTimer::singleShot(300, dialog.get(), [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            opened = true;
            static_cast<QDialog*>(m)->reject();
        }
    });
    clickButton(dialog.get(), "btn_YR_Boundary");
    EXPECT_FALSE(opened);
    EXPECT_EQ(dialog->FailLevel, -77);
}

// Each change of the tone adds a line to the device file: "1 2000" starts it and "0" stops it. The
// whole file thus tells how often the buzzer was switched.
TEST_F(MeterConfig, BuzzerOnBeepsOnceAndOffStops)
{
    // Starts muted to show that the beep lifts the mute.
    buzzer->Mute = true;
    dialog->BuzzerFlag = 1;
    QElapsedTimer clock;
    clock.start();
    dialog->Update();
    settle();
    // The beep sounds for 300 ms without holding the GUI thread.
    EXPECT_LT(clock.elapsed(), 280);
    EXPECT_EQ(root.read("/dev/pwm"), "1 2000\n");
    EXPECT_TRUE(dialog->rbtn_BuzzerOn->isChecked());
    EXPECT_FALSE(buzzer->Mute);  // cleared at once, so the beep sounds
    // Waits with the event loop running, so that the end of the beep can be handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return root.read("/dev/pwm") == "1 2000\n0\n"; }, 2000));
    // Leaves 5 ms below the nominal 300 ms for timer tolerance.
    EXPECT_GE(clock.elapsed(), 295);

    dialog->rbtn_BuzzerOff->click();
    EXPECT_EQ(dialog->BuzzerFlag, 0);
    // Switching off writes another "0" even though the beep has already ended.
    EXPECT_EQ(root.read("/dev/pwm"), "1 2000\n0\n0\n");

    // Opened with the buzzer off: silent.
    Meter3RangeConfig quiet;
    quiet.BuzzerFlag = 0;
    quiet.Update();
    settle();
    EXPECT_TRUE(quiet.rbtn_BuzzerOff->isChecked());
    EXPECT_EQ(root.read("/dev/pwm"), "1 2000\n0\n0\n");
}

// Follows the count from the buttons to the server and back. Each set is followed by a get, and
// the button shown comes from that reading.
TEST_F(MeterConfig, SampleCountIsSentAtOnceAndReadBack)
{
    // Update shows the receiver's count (the simulator starts at 16); moving
    // the selection from Extended to Normal sends 16 once per button.
    setMark();
    dialog->Update();
    settle();
    EXPECT_EQ(selectedCount(), dialog->rbtn_NF_Med);
    // One change of selection touches two buttons, the one released and the one pressed, hence two
    // pairs of set and get.
    const std::vector<std::string> sixteen = {"set:rxnos 16\n", "get:rxnos\n", "set:rxnos 16\n", "get:rxnos\n"};
    std::vector<std::string> expected = {"get:rxnos\n"};
    expected.insert(expected.end(), sixteen.begin(), sixteen.end());
    EXPECT_EQ(requestsSinceMark(), expected);

    setMark();
    dialog->rbtn_NF_Low->click();
    settle();
    EXPECT_EQ(selectedCount(), dialog->rbtn_NF_Low);
    EXPECT_EQ(requestsSinceMark(),
              (std::vector<std::string>{"set:rxnos 64\n", "get:rxnos\n", "set:rxnos 64\n", "get:rxnos\n"}));

    // Cancel does not take it back.
    dialog->reject();
    // The count is read from the receiver, not from the dialog, to show that the 64 is still in
    // force there after Cancel.
    long count = 0;
    {
        CLIENT_BlockingAllowed allow("the test asks the receiver itself");
        receiver.GetNumberOfSamples(&count);
    }
    EXPECT_EQ(count, 64);
}

// After a refusal the dialog shows the receiver's count and not the button that was tapped.
TEST_F(MeterConfig, RefusedCountShowsWhatTheReceiverReports)
{
    dialog->Update();
    settle();
    ASSERT_EQ(selectedCount(), dialog->rbtn_NF_Med);

    // The receiver refuses 4 and keeps 16: Normal stays selected.
    ASSERT_EQ(sim.send("sim.fault rxnos@1 ERROR 5"), "OK");
    setMark();
    dialog->rbtn_NF_High->click();
    settle();
    EXPECT_EQ(selectedCount(), dialog->rbtn_NF_Med);
    EXPECT_EQ(requestsSinceMark(),
              (std::vector<std::string>{"set:rxnos 4\n", "get:rxnos\n", "set:rxnos 16\n", "get:rxnos\n"}));

    // A count that cannot be read back selects nothing and sends nothing more.
    ASSERT_EQ(sim.send("sim.fault rxnos Error"), "OK");
    setMark();
    dialog->rbtn_NF_Low->click();
    settle();
    EXPECT_EQ(selectedCount(), nullptr);
    EXPECT_EQ(requestsSinceMark(), (std::vector<std::string>{"set:rxnos 64\n", "get:rxnos\n"}));

    // Reopened on a receiver that still cannot answer: nothing selected.
    setMark();
    Meter3RangeConfig again;
    again.Update();
    settle();
    EXPECT_EQ(again.btng_NoiseFloor_Buttons->checkedButton(), nullptr);
    EXPECT_EQ(requestsSinceMark(), (std::vector<std::string>{"get:rxnos\n"}));
}

// The count is sent and read back off the GUI thread: held back by the
// hardware server, it leaves the dialog live and its button follows the count
// read back when it comes.
TEST_F(MeterConfig, SampleCountHeldBackLeavesTheDialogLive)
{
    GuiThreadRequests rec;
    dialog->Update();
    settle();
    ASSERT_EQ(selectedCount(), dialog->rbtn_NF_Med);
    // Set after Update has settled; otherwise the get from Update would use up the delay meant for
    // the click.
    ASSERT_EQ(sim.send("sim.fault rxnos@1 delay 2000"), "OK");
    setMark();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QElapsedTimer took;
    took.start();
    dialog->rbtn_NF_High->click();
    // The click only queues the request, so it returns long before the 2000 ms are over.
    EXPECT_LT(took.elapsed(), 100);
    QTest::qWait(1000);
    // A 20 ms timer can fire about 50 times in this second. 30 leaves room for a slow machine but
    // not for a blocked event loop.
    EXPECT_GE(ticks, 30);
    settle();
    // Shows that the delay really took place, without which the checks above would prove little.
    EXPECT_GE(took.elapsed(), 2000);
    EXPECT_EQ(selectedCount(), dialog->rbtn_NF_High);
    EXPECT_EQ(requestsSinceMark(),
              (std::vector<std::string>{"set:rxnos 4\n", "get:rxnos\n", "set:rxnos 4\n", "get:rxnos\n"}));
    EXPECT_TRUE(rec.Taken().empty());
}

// A locked dialog shows the one fixed button, checked and disabled. One for a receiver without a
// choice of counts shows none.
TEST_F(MeterConfig, SampleChoiceLockedOrAbsent)
{
    setMark();
    dialog->FixedNoiseFloor = 1;
    dialog->Update();
    settle();
    EXPECT_TRUE(dialog->rbtn_NF_High->isChecked());
    EXPECT_FALSE(dialog->rbtn_NF_High->isEnabled());
    EXPECT_TRUE(dialog->rbtn_NF_Low->isHidden());
    EXPECT_TRUE(dialog->rbtn_NF_Med->isHidden());
    EXPECT_FALSE(dialog->btng_NoiseFloor->isHidden());

    receiver.NOS_Selectable = 0;
    Meter3RangeConfig plain;
    plain.Update();
    settle();
    EXPECT_TRUE(plain.btng_NoiseFloor->isHidden());
    for (QRadioButton* rb : {plain.rbtn_NF_Low, plain.rbtn_NF_Med, plain.rbtn_NF_High})
        EXPECT_TRUE(rb->isHidden());
    // Covers both dialogs: neither the locked nor the absent choice reads or sets the count.
    EXPECT_TRUE(requestsSinceMark().empty());
}

TEST_F(MeterConfig, ModalTitledDialogWithThePictureOfTheMeter)
{
    // Asks for a non-modal, frameless window with a maximize button; the dialog is expected to
    // override all of this.
    Meter3RangeConfig d(nullptr, "x", false, Qt::FramelessWindowHint | Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.windowTitle(), "Configure Meter");
    EXPECT_FALSE(d.windowFlags() & (Qt::FramelessWindowHint | Qt::WindowMaximizeButtonHint |
                                    Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(d.windowFlags() & Qt::WindowTitleHint);
    EXPECT_EQ(d.cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(d.btn_OK->cursor().shape(), Qt::BlankCursor);

    // grab paints the dialog into an image without showing it.
    const QImage image = d.grab().toImage();
    // The zones are sampled midway between the boundary lines: the lines lie at 50, 130, 210 and
    // 290, so the middles are at 90, 170 and 250.
    EXPECT_EQ(image.pixelColor(180, 90), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(180, 170), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(180, 250), QColor(0, 255, 0));
    for (int y : {50, 130, 210, 290})
        EXPECT_EQ(image.pixelColor(130, y), QColor(Qt::black)) << y;
}
