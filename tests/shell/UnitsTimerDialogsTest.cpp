// Units dialog against the stored units and the global settings file, and the
// transmit-on timer dialog against GLOBAL_TimerInterval.
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/Settings.h"
#include "shell/Timer_Form.h"
#include "shell/Units_Form.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

const char* const kGlobalSettings = "/pim/setups/global.settings";

// Runs dialog's exec() with action on it while it is open.
template <typename Dialog>
int run(Dialog& dialog, const std::function<void(Dialog&)>& action)
{
    // The answer is registered before exec() because exec() blocks until the dialog closes. The
    // lambda may hold references to action and dialog, since both outlive that call.
    answerModal(dialog.objectName(), [&](QWidget*) { action(dialog); });
    return dialog.exec();
}

// SavedSettings is a global shared with other tests, so it goes back to a default Settings before
// and after each one.
class UnitsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        MSGBOX_CreateSharedBoxes();
        SavedSettings = Settings();
    }
    void TearDown() override { SavedSettings = Settings(); }

    // gtest builds a new fixture object per test, so each test gets its own root, made before
    // SetUp runs.
    TestRoot root;
};

}  // namespace

TEST_F(UnitsDialog, StoredUnitsAgainstTheButtonsAndTheSavedValues)
{
    // In the stored values distance 1 is feet and 2 metres, reflection 1 is return loss and 2
    // VSWR. The fourth row opens on feet and VSWR (1, 2), clicks metres and must store 2, 2.
    struct Case {
        int distance, reflection;
        bool feet, returnLoss;  // checked at opening
        const char* click;      // a button clicked before OK, or nullptr
        int savedDistance, savedReflection;
    } cases[] = {
        {1, 1, true, true, nullptr, 1, 1},
        {2, 2, false, false, nullptr, 2, 2},
        {3, 0, true, false, nullptr, 1, 2},  // other values: the form's Feet and VSWR
        {1, 2, true, false, "rbtn_Distance_Meters", 2, 2},
        {2, 2, false, false, "rbtn_RLoss", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " " + std::to_string(c.reflection));
        // Without this, a row could pass on the file an earlier row wrote. Removing a file that
        // does not exist is no error, so the first row may run it too.
        std::filesystem::remove(root.host(kGlobalSettings));
        SavedSettings.DistanceUnits = c.distance;
        SavedSettings.VSWR_Units = c.reflection;
        Units_Form form;
        const int result = run<Units_Form>(form, [&](Units_Form& f) {
            EXPECT_EQ(f.rbtn_Distance_Feet->isChecked(), c.feet);
            EXPECT_EQ(f.rbtn_Distance_Meters->isChecked(), !c.feet);
            EXPECT_EQ(f.rbtn_RLoss->isChecked(), c.returnLoss);
            EXPECT_EQ(f.rbtn_VSWR->isChecked(), !c.returnLoss);
            if (c.click)
                clickButton(&f, c.click);
            clickButton(&f, "btn_OK");
        });
        // OK and Cancel both return 0 here, so only the stored values and the file tell them
        // apart.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(SavedSettings.DistanceUnits, c.savedDistance);
        EXPECT_EQ(SavedSettings.VSWR_Units, c.savedReflection);
        Settings saved;  // OK rewrites the file, also without a change
        ASSERT_EQ(saved.LoadSettings(), 0);
        EXPECT_EQ(saved.DistanceUnits, c.savedDistance);
        EXPECT_EQ(saved.VSWR_Units, c.savedReflection);
    }
}

TEST_F(UnitsDialog, CancelKeepsTheStoredValues)
{
    // With 3 and 0 the form shows Feet and VSWR, which OK would store as 1 and 2. Finding 3 and 0
    // afterwards shows that Cancel wrote back neither the click nor the form's own reading.
    SavedSettings.DistanceUnits = 3;
    SavedSettings.VSWR_Units = 0;
    Units_Form form;
    const int result = run<Units_Form>(form, [](Units_Form& f) {
        clickButton(&f, "rbtn_Distance_Meters");
        clickButton(&f, "btn_Cancel");
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(SavedSettings.DistanceUnits, 3);
    EXPECT_EQ(SavedSettings.VSWR_Units, 0);
    EXPECT_FALSE(root.exists(kGlobalSettings));
}

TEST_F(UnitsDialog, UnwritableSettingsFileIsReported)
{
    // A directory in the file's place makes opening it for writing fail even for a superuser, whom
    // file permissions would not stop.
    std::filesystem::create_directory(root.host(kGlobalSettings));
    Units_Form form;
    QString box;
    const int result = run<Units_Form>(form, [&](Units_Form& f) {
        // The box opens from within the click on OK below, while the form is still in exec(), so
        // its answer has to be registered first. Its text is copied out here and compared once
        // both are closed.
        answerModal("Warining OK", [&](QWidget* b) {
            box = b->windowTitle() + ": " + b->findChild<QLabel*>("lbl_Message")->text();
            clickButton(b, "btn_OK");
        });
        clickButton(&f, "btn_OK");
    });
    EXPECT_LT(result, 0);
    EXPECT_EQ(box, "Settings Error: Can't write /pim/setups/global.settings");
}

namespace {

class TimerDialog : public ::testing::Test {
protected:
    // The interval is a global too; 120 is also the value the Default button sets.
    void TearDown() override { GLOBAL_TimerInterval = 120; }
};

}  // namespace

// Construction reads 90 and setValue(30) changes only the spin box. After the global becomes 45,
// exec() must show 45, neither the 30 left in the box nor the 90 read first.
TEST_F(TimerDialog, ShowsTheIntervalAtEveryOpening)
{
    GLOBAL_TimerInterval = 90;
    Timer_Form form;
    EXPECT_EQ(form.slid_Timer->value(), 90);
    EXPECT_EQ(form.slid_Timer->text(), "90 Secs");
    form.slid_Timer->setValue(30);
    GLOBAL_TimerInterval = 45;
    int shown = 0;
    run<Timer_Form>(form, [&](Timer_Form& f) {
        shown = f.slid_Timer->value();
        clickButton(&f, "btn_Cancel");
    });
    EXPECT_EQ(shown, 45);
    EXPECT_EQ(GLOBAL_TimerInterval, 45);
}

// The range is 15 to 240 in steps of 15: a step beyond either end leaves the value alone, and one
// up from 15 gives 30.
TEST_F(TimerDialog, StepsStopAtTheLimits)
{
    Timer_Form form;
    QSpinBox* spin = form.slid_Timer;
    spin->setValue(240);
    spin->stepUp();
    EXPECT_EQ(spin->value(), 240);
    spin->setValue(15);
    spin->stepDown();
    EXPECT_EQ(spin->value(), 15);
    spin->stepUp();
    EXPECT_EQ(spin->value(), 30);
}

TEST_F(TimerDialog, DefaultHoldsAfterCancelAndOkStoresTheValue)
{
    // Default stores 120 at once. The step up that follows changes only the spin box, so Cancel
    // drops it but does not bring back 45.
    GLOBAL_TimerInterval = 45;
    Timer_Form form;
    EXPECT_EQ(run<Timer_Form>(form,
                              [](Timer_Form& f) {
                                  clickButton(&f, "btn_Default");
                                  EXPECT_EQ(f.slid_Timer->value(), 120);
                                  f.slid_Timer->stepUp();
                                  clickButton(&f, "btn_Cancel");
                              }),
              0);
    EXPECT_EQ(GLOBAL_TimerInterval, 120);

    // The same form opens again on the stored 120; one step down and OK store 105. Unlike the
    // units dialog, OK returns 1 here.
    EXPECT_EQ(run<Timer_Form>(form,
                              [](Timer_Form& f) {
                                  f.slid_Timer->stepDown();
                                  clickButton(&f, "btn_OK");
                              }),
              1);
    EXPECT_EQ(GLOBAL_TimerInterval, 105);
}
