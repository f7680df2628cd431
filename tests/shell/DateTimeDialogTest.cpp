// Date and time dialog: the field labels in both time and date formats, the
// spin boxes and the field selection, and OK against the clock's stand-in
// "/dev/rtc.log" and the saved formats.
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/Settings.h"
#include "shell/DateTime_Form.h"
#include "toolkit/DSelectLabel.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks a dialog that edits a time and date as plain numbers and shows them through labels and
// two shared spin boxes. Tapping a label picks the field a spin box edits and loads its value;
// changing the spin box writes the number back and redraws the label. The label tests set the
// form's fields directly and never show it, while the OK and Cancel tests run exec() and compare
// the clock log and the settings file afterwards. Formats come in through the global
// SavedSettings, so it must be set before a form is built. Since exec() blocks, each answer is
// registered before it.
const char* const kClockLog = "/dev/rtc.log";
const char* const kSettings = "/pim/setups/global.settings";

class DateTimeDialog : public ::testing::Test {
protected:
    // The log holds seconds since 1970, so the expected numbers hold in one time zone only. With
    // UTC, 13:45 on 29 February 2024 is 1709214300; tzset() makes the C library take up the
    // changed TZ.
    static void SetUpTestSuite()
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void SetUp() override
    {
        MSGBOX_CreateSharedBoxes();
        SavedSettings = Settings();
    }
    // SavedSettings is global and OK changes it, so it goes back to defaults here too; otherwise a
    // format saved by one test would reach later tests in the same process.
    void TearDown() override { SavedSettings = Settings(); }

    static void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Selection is read from the colours: a label counts as selected while its palette equals its
    // own SelectedPalette.
    static bool selected(const DSelectLabel* l) { return l->palette() == l->SelectedPalette; }
    static std::string timeText(const DateTime_Form& f)
    {
        std::string s = (f.DSL_Hour->text() + ":" + f.DSL_Min->text()).toStdString();
        // isHidden() and not isVisible(): most of these forms are never shown, and a child of an
        // unshown window is never visible, while isHidden() still tells whether the label itself
        // was hidden. Hour 13 gives "13:30" in 24 hour format and "01:30 PM" in the other.
        return f.DSL_AMPM->isHidden() ? s : s + " " + f.DSL_AMPM->text().toStdString();
    }
    // The labels are read by position. With DD/MM/YY the one named DSL_Month shows the day and
    // DSL_Day the month, so 7 March 2024 reads "7/3/24".
    static std::string dateText(const DateTime_Form& f)
    {
        return (f.DSL_Month->text() + "/" + f.DSL_Day->text() + "/" + f.DSL_Year->text()).toStdString();
    }

    TestRoot root;
};

// Runs a new dialog's exec() with action on it while it is open; returns the
// result. Any box shown after the dialog closed is answered and its caption
// and text are put in *box.
int runDialog(const std::function<void(DateTime_Form&)>& action, std::string* box = nullptr)
{
    DateTime_Form form(nullptr, "DTform", true);
    answerModal("DTform", [&](QWidget*) {
        // Registered before action runs, because action clicks OK and the box follows from that
        // click. Without a box pointer nothing answers one, so callers that expect an error must
        // pass it.
        if (box)
            answerModal("Warining OK", [box](QWidget* b) {
                *box = (b->windowTitle() + ": " + b->findChild<QLabel*>("lbl_Message")->text()).toStdString();
                clickButton(b, "btn_OK");
            });
        action(form);
    });
    return form.exec();
}

}  // namespace

TEST_F(DateTimeDialog, HourLabelsInBothTimeFormats)
{
    DateTime_Form f;
    f.Min = 7;
    for (int h = 0; h < 24; ++h) {
        SCOPED_TRACE(h);
        f.Hour = h;
        f.TimeFormat = 1;
        f.UpdateScreen();
        EXPECT_EQ(timeText(f), QString::asprintf("%02d:07", h).toStdString());
        f.TimeFormat = 2;
        f.UpdateScreen();
        // Hours 0 and 12 both leave remainder 0 and must show as 12: 0 gives "12:07 AM", 12 gives
        // "12:07 PM" and 15 gives "03:07 PM".
        const int h12 = h % 12 == 0 ? 12 : h % 12;
        EXPECT_EQ(timeText(f), QString::asprintf("%02d:07 %s", h12, h < 12 ? "AM" : "PM").toStdString());
    }
}

TEST_F(DateTimeDialog, DateLabelsInBothOrders)
{
    DateTime_Form f;
    f.Month = 3;
    f.Day = 7;
    f.Year = 24;
    f.DateFormat = 1;
    f.UpdateScreen();
    EXPECT_EQ(dateText(f), "3/7/24");
    f.DateFormat = 2;
    f.UpdateScreen();
    EXPECT_EQ(dateText(f), "7/3/24");
    f.Year = -30;  // a clock in 1970 shows its difference from 2000
    f.UpdateScreen();
    EXPECT_EQ(dateText(f), "7/3/-30");
}

// Wrapping must not carry into the next field: 23:59 with the minute stepped up becomes 23:00, not
// 00:00. The year wraps from 99 to 10, the spin box's minimum, and leaves the month alone.
TEST_F(DateTimeDialog, SpinBoxesWrapWithinTheirField)
{
    DateTime_Form f;
    f.Hour = 23;
    f.Min = 59;
    f.Month = 12;
    f.Year = 99;
    tap(f.DSL_Min);
    EXPECT_EQ(f.spn_Time->value(), 59);
    f.spn_Time->stepUp();
    EXPECT_EQ(f.Min, 0);
    EXPECT_EQ(f.Hour, 23);
    f.spn_Time->stepDown();
    EXPECT_EQ(f.Min, 59);
    tap(f.DSL_Hour);
    f.spn_Time->stepUp();
    EXPECT_EQ(f.Hour, 0);
    EXPECT_EQ(f.Min, 59);
    tap(f.DSL_Month);  // MM/DD/YY as built: the month
    f.spn_Date->stepUp();
    EXPECT_EQ(f.Month, 1);
    tap(f.DSL_Year);
    EXPECT_EQ(f.spn_Date->minimum(), 10);
    f.spn_Date->stepUp();
    EXPECT_EQ(f.Year, 10);
    EXPECT_EQ(f.Month, 1);
}

// In the AM/PM field the spin box holds 0 for AM and 1 for PM, and a change moves Hour by 12
// within the same day. From 13, value 0 gives 1 and value 1 gives 13 again; from 12, value 0 gives
// 0, which shows as "12:30 AM".
TEST_F(DateTimeDialog, AmPmFieldAroundNoonAndOne)
{
    struct Step {
        int hour;        // before selecting the AM/PM field
        int start;       // the spin box's value then
        int steps[3];    // values set one after the other
        int hours[3];    // Hour after each
        const char* shown[3];
    } steps[] = {
        {12, 1, {0, 0, 1}, {0, 0, 12}, {"12:30 AM", "12:30 AM", "12:30 PM"}},
        {13, 1, {0, 1, 1}, {1, 13, 13}, {"01:30 AM", "01:30 PM", "01:30 PM"}},
        {0, 0, {1, 0, 1}, {12, 0, 12}, {"12:30 PM", "12:30 AM", "12:30 PM"}},
        {11, 0, {1, 1, 0}, {23, 23, 11}, {"11:30 PM", "11:30 PM", "11:30 AM"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hour);
        DateTime_Form f;
        f.rbtn_TimeFormat_AMPM->setChecked(true);
        f.TimeFormat = 2;
        f.Hour = s.hour;
        f.Min = 30;
        // Tapped after Hour is set, since selecting the field is what loads the spin box: 12 and
        // 13 load 1, 0 and 11 load 0.
        tap(f.DSL_AMPM);
        EXPECT_TRUE(selected(f.DSL_AMPM));
        EXPECT_FALSE(selected(f.DSL_Hour));
        EXPECT_EQ(f.TimeField, 2);
        EXPECT_EQ(f.spn_Time->value(), s.start);
        EXPECT_EQ(f.Hour, s.hour);  // selecting changes nothing
        for (int i = 0; i < 3; ++i) {
            // Some rows set the same value twice. The repeat must leave Hour where it is, so 11
            // goes to 23 and stays there instead of moving another 12 hours.
            f.spn_Time->setValue(s.steps[i]);
            EXPECT_EQ(f.Hour, s.hours[i]) << i;
            EXPECT_EQ(timeText(f), s.shown[i]) << i;
        }
    }
}

// The 24 hour format hides the AM/PM label, so a selection on it has to move to the hour, with the
// spin box's range and value following. A date switch keeps the selected position but changes what
// it edits: the first label goes from month 3, at most 12, to day 20, at most 31.
TEST_F(DateTimeDialog, FormatSwitchMovesTheSelection)
{
    DateTime_Form f;
    f.rbtn_TimeFormat_AMPM->setChecked(true);
    f.Hour = 15;
    tap(f.DSL_AMPM);
    f.rbtn_TimeFormat_24H->click();
    EXPECT_EQ(f.TimeFormat, 1);
    EXPECT_EQ(f.TimeField, 1);
    EXPECT_TRUE(selected(f.DSL_Hour));
    EXPECT_FALSE(selected(f.DSL_AMPM));
    EXPECT_TRUE(f.DSL_AMPM->isHidden());
    EXPECT_EQ(f.spn_Time->maximum(), 23);
    EXPECT_EQ(f.spn_Time->value(), 15);
    EXPECT_EQ(f.Hour, 15);

    f.Month = 3;
    f.Day = 20;
    tap(f.DSL_Month);
    EXPECT_EQ(f.spn_Date->maximum(), 12);
    EXPECT_EQ(f.spn_Date->value(), 3);
    f.rbtn_DateFormat_DDMMYY->click();
    EXPECT_EQ(f.DateFormat, 2);
    EXPECT_EQ(f.DateField, 3);
    EXPECT_EQ(f.spn_Date->maximum(), 31);
    EXPECT_EQ(f.spn_Date->value(), 20);
    // The year is cut off because this test never sets it.
    EXPECT_EQ(dateText(f).substr(0, 5), "20/3/");
    f.spn_Date->stepUp();
    EXPECT_EQ(f.Day, 21);
    EXPECT_EQ(f.Month, 3);
    // The second label holds the month in DD/MM/YY. Switching back to MM/DD/YY turns the same
    // selected label into the day, so the limit returns to 31 and the value to 21.
    tap(f.DSL_Day);  // now the month
    EXPECT_EQ(f.spn_Date->maximum(), 12);
    f.rbtn_DateFormat_MMDDYY->click();
    EXPECT_EQ(f.spn_Date->maximum(), 31);
    EXPECT_EQ(f.spn_Date->value(), 21);
}

TEST_F(DateTimeDialog, OkSetsTheClockAndSavesTheFormats)
{
    struct Case {
        int storedTime, storedDate;
        bool h24, ddmm;  // buttons checked at opening
        std::function<void(DateTime_Form&)> edit;
        std::string log;
        int savedTime, savedDate;
    } cases[] = {
        // 24 hour, DD/MM/YY: the first date field is the day.
        {1, 2, true, true,
         [](DateTime_Form& f) {
             tap(f.DSL_Hour);
             f.spn_Time->setValue(13);
             tap(f.DSL_Min);
             f.spn_Time->setValue(45);
             tap(f.DSL_Month);
             f.spn_Date->setValue(29);
             tap(f.DSL_Day);
             f.spn_Date->setValue(2);
             tap(f.DSL_Year);
             f.spn_Date->setValue(24);
             EXPECT_EQ(timeText(f), "13:45");
             EXPECT_EQ(dateText(f), "29/2/24");
         },
         "1709214300\nhwclock\n", 1, 2},
        // Values other than 1 open AM/PM and DD/MM/YY and are saved as 2; a
        // year outside the spin box's span is written back as it stands.
        {3, 0, false, true,
         [](DateTime_Form& f) {
             f.Year = -30;
             f.Month = 1;
             f.Day = 1;
             f.Hour = 0;
             f.Min = 5;
         },
         "300\nhwclock\n", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedTime);
        // Emptied for each case, so the comparison below sees this case's entry alone.
        root.write(kClockLog, "");
        SavedSettings.TimeFormat = c.storedTime;
        SavedSettings.DateFormat = c.storedDate;
        testing::internal::CaptureStdout();
        const int result = runDialog([&](DateTime_Form& f) {
            EXPECT_EQ(f.rbtn_TimeFormat_24H->isChecked(), c.h24);
            EXPECT_EQ(f.rbtn_DateFormat_DDMMYY->isChecked(), c.ddmm);
            c.edit(f);
            clickButton(&f, "btn_OK");
        });
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(root.read(kClockLog), c.log);
        // The expected text carries the first case's numbers. Date=29 and Month=2 show that the
        // day typed into the first label was not taken for the month.
        if (c.storedTime == 1) {
            EXPECT_NE(out.find("ARM: DateTime_Form::SetTime(): Hour=13, Min=45, Year=24, Month=2, Date=29\n"),
                      std::string::npos);
        }
        // Read back through a fresh object, which shows that the formats reached the file and not
        // just SavedSettings.
        Settings saved;
        saved.LoadSettings();
        EXPECT_EQ(saved.TimeFormat, c.savedTime);
        EXPECT_EQ(saved.DateFormat, c.savedDate);
    }
}

// Each number is within its own spin box's range, so the date fails only as a whole: 2023 is no
// leap year, and April and June have 30 days. The dialog still closes with result 1, and the
// format switched from 1 to 2 is saved although the clock log stays empty.
TEST_F(DateTimeDialog, ImpossibleDateLeavesTheClockButSavesTheFormats)
{
    for (const auto& [year, month, day] : {std::tuple{23, 2, 29}, std::tuple{24, 4, 31}, std::tuple{25, 6, 31}}) {
        SCOPED_TRACE(month);
        SavedSettings.TimeFormat = 1;
        SavedSettings.DateFormat = 1;
        std::string box;
        const int result = runDialog(
            [&](DateTime_Form& f) {
                tap(f.DSL_Year);
                f.spn_Date->setValue(year);
                tap(f.DSL_Month);
                f.spn_Date->setValue(month);
                tap(f.DSL_Day);
                f.spn_Date->setValue(day);
                f.rbtn_TimeFormat_AMPM->click();
                clickButton(&f, "btn_OK");
            },
            &box);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(box, "Date Error: Invalid date, Please fix it");
        EXPECT_EQ(root.read(kClockLog), "");
        Settings saved;
        saved.LoadSettings();
        EXPECT_EQ(saved.TimeFormat, 2);
    }
}

// The format button is clicked first so that there is a change to drop: SavedSettings must still
// hold 1, and no settings file may appear.
TEST_F(DateTimeDialog, CancelChangesNothing)
{
    SavedSettings.TimeFormat = 1;
    const int result = runDialog([](DateTime_Form& f) {
        f.rbtn_TimeFormat_AMPM->click();
        clickButton(&f, "btn_Cancel");
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(root.read(kClockLog), "");
    EXPECT_FALSE(root.exists(kSettings));
    EXPECT_EQ(SavedSettings.TimeFormat, 1);
}

TEST_F(DateTimeDialog, RefusedClockAndUnwritableSettingsAreReported)
{
    std::filesystem::remove(root.host(kClockLog));
    // A folder under the file's name makes opening it for writing fail whatever the user's rights.
    // The log file has to go first, as a folder cannot be created over it.
    std::filesystem::create_directory(root.host(kClockLog));
    std::filesystem::create_directory(root.host(kSettings));
    std::string boxes;
    // Built here and not through runDialog, which answers one box at most; this OK brings up two.
    DateTime_Form form(nullptr, "DTform", true);
    answerModal("DTform", [&](QWidget*) {
        auto answer = [&](QWidget* b) {
            boxes += (b->windowTitle() + ": " + b->findChild<QLabel*>("lbl_Message")->text() + "\n").toStdString();
            clickButton(b, "btn_OK");
        };
        // The answer is captured by copy because it is local to the outer handler, which may have
        // returned by the time a box appears. The next answer is registered after the first box is
        // dealt with, as both boxes go by the same name.
        answerModal("Warining OK", [&, answer](QWidget* b) {
            answer(b);
            answerModal("Warining OK", answer);  // the second box follows the first
        });
        clickButton(&form, "btn_OK");
    });
    // Neither failure keeps the dialog open, and a refused clock does not stop the settings from
    // being tried: the clock's message comes first, then the one for the file.
    EXPECT_EQ(form.exec(), 1);
    EXPECT_EQ(boxes, "Date Error: Can't set the clock\n"
                     "Settings Error: Can't write /pim/setups/global.settings\n");
}
