/*
 * Lets the user edit date, time and their display formats, and applies them only when the dialog
 * is accepted. Two spin boxes serve six fields: selecting a label loads its value and range into a
 * spin box, and TimeField or DateField records where later changes are stored. Hour, Min, Day,
 * Month and Year hold the edited values, and UpdateScreen() redraws the labels from them. On
 * acceptance exec() calls SetTime() for the clocks, then saves the formats under GLOBAL_AppLock.
 */
#include "shell/DateTime_Form.h"

#include "core/Global.h"
#include "foundation/Settings.h"
#include "platform/SystemClock.h"
#include "toolkit/DSelectLabel.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QRadioButton>
#include <QSpinBox>
#include <cstdio>

namespace {

// No field: spin box changes are stored nowhere.
constexpr int kNoField = 6;

// Seconds since 1970 UTC of a local date and time by the system's time zone,
// or -1 when it has none.
long long toUTC(const QDateTime& local)
{
    return local.isValid() ? local.toSecsSinceEpoch() : -1;
}

QString twoDigits(int n)
{
    return QString::asprintf("%02d", n);
}

}  // namespace

DateTime_Form::DateTime_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags)
    : frm_DateTime(parent, name, true, {})
{
    FORM_BlankCursor(this, true);
    auto field = [this](const char* objectName, int x, int y, int width, void (DateTime_Form::*slot)()) {
        auto* l = new DSelectLabel(this, objectName);
        l->setGeometry(x, y, width, 50);
        connect(l, &DSelectLabel::Selected, this, slot);
        return l;
    };
    DSL_Month = field("DSL_Month", 125, 95, 40, &DateTime_Form::MonthSelected);
    DSL_Day = field("DSL_Day", 180, 95, 40, &DateTime_Form::DaySelected);
    DSL_Year = field("DSL_Year", 235, 95, 40, &DateTime_Form::YearSelected);
    DSL_Hour = field("DSL_Hour", 110, 240, 40, &DateTime_Form::HourSelected);
    DSL_Min = field("DSL_Min", 170, 240, 40, &DateTime_Form::MinSelected);
    DSL_AMPM = field("DSL_AMPM", 225, 240, 50, &DateTime_Form::AMPMSelected);
    // The selection handlers only unselect the neighbouring labels, so the two fields active at
    // the start are marked here.
    DSL_Hour->Select();
    DSL_Month->Select();
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        // Any stored value other than 1 counts as 2, so the rest of the class deals with just two
        // formats.
        TimeFormat = SavedSettings.TimeFormat == 1 ? 1 : 2;
        DateFormat = SavedSettings.DateFormat == 1 ? 1 : 2;
    }
    // Must precede the two calls below, which load Hour and the first date field into the spin
    // boxes.
    GetTime();
    HourSelected();
    MonthSelected();
}

int DateTime_Form::exec()
{
    int timeFormat, dateFormat;
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        // Copied out so that the lock is free again before the buttons' handlers and the modal
        // loop run.
        timeFormat = SavedSettings.TimeFormat;
        dateFormat = SavedSettings.DateFormat;
    }
    // Checking a button runs the format handlers when the checked one changes.
    (timeFormat == 1 ? rbtn_TimeFormat_24H : rbtn_TimeFormat_AMPM)->setChecked(true);
    // Set here as well, because no handler runs when the right button was already checked.
    TimeFormat = timeFormat == 1 ? 1 : 2;
    (dateFormat == 1 ? rbtn_DateFormat_MMDDYY : rbtn_DateFormat_DDMMYY)->setChecked(true);
    DateFormat = dateFormat == 1 ? 1 : 2;
    // Reads the clock again, since time may have passed between construction and this opening.
    GetTime();
    HourSelected();
    MonthSelected();

    // Nothing has been written up to this point, so cancelling drops the edited time and formats
    // alike.
    if (frm_DateTime::exec() != QDialog::Accepted)
        return 0;

    SetTime();
    int saved;
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        SavedSettings.TimeFormat = TimeFormat;
        SavedSettings.DateFormat = DateFormat;
        saved = SavedSettings.SaveSettings();
    }
    // Shown after the lock is released, so that an open message box does not hold up other users
    // of the settings.
    if (saved != 0)
        MSGBOX_Show(MsgBox::Warning, "Settings Error", "Can't write /pim/setups/global.settings");
    return 1;
}

void DateTime_Form::GetTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    Hour = now.time().hour();
    Min = now.time().minute();
    Month = now.date().month();
    Day = now.date().day();
    // Kept as an offset from 2000, so 2031 is stored as 31. SetTime() adds the 2000 back.
    Year = now.date().year() - 2000;
    UpdateScreen();
}

// Hour stays in the 24-hour form, 0 to 23, in both formats, and only the text differs.
void DateTime_Form::UpdateScreen()
{
    DSL_Min->setText(twoDigits(Min));
    if (TimeFormat == 1) {
        DSL_Hour->setText(twoDigits(Hour));
        DSL_AMPM->hide();
    } else {
        // Hour 0 shows as 12 AM, 12 as 12 PM and 15 as 3 PM, the last from 15 % 12 = 3.
        DSL_Hour->setText(twoDigits(Hour % 12 == 0 ? 12 : Hour % 12));
        DSL_AMPM->setText(Hour < 12 ? "AM" : "PM");
        DSL_AMPM->show();
    }
    const bool monthFirst = DateFormat == 1;
    // DSL_Month and DSL_Day are really the first and second position: with day first, DSL_Month
    // shows the day.
    DSL_Month->setText(QString::number(monthFirst ? Month : Day));
    DSL_Day->setText(QString::number(monthFirst ? Day : Month));
    DSL_Year->setText(QString::number(Year));
}

// Points a spin box at another field without storing anything on the way. field is TimeField or
// DateField by reference, and it is parked at kNoField because setRange() and setValue() can emit
// change signals. Going from minute 45 to the hour, for example, the new range 0 to 23 clamps 45
// to 23; with field still at 0, that 23 would be stored in Min. The new field is set only once the
// spin box holds its value.
void DateTime_Form::editWith(QSpinBox* spin, int& field, int which, int minimum, int maximum, int value)
{
    field = kNoField;
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    field = which;
}

// TimeField codes are 1 for the hour, 0 for the minute and 2 for AM/PM.
void DateTime_Form::HourSelected()
{
    DSL_Min->UnSelect();
    DSL_AMPM->UnSelect();
    editWith(spn_Time, TimeField, 1, 0, 23, Hour);
}

void DateTime_Form::MinSelected()
{
    DSL_Hour->UnSelect();
    DSL_AMPM->UnSelect();
    editWith(spn_Time, TimeField, 0, 0, 59, Min);
}

void DateTime_Form::AMPMSelected()
{
    DSL_Hour->UnSelect();
    DSL_Min->UnSelect();
    // The spin box offers just 0 for AM and 1 for PM, starting from the half of the day Hour is
    // in.
    editWith(spn_Time, TimeField, 2, 0, 1, Hour >= 12 ? 1 : 0);
}

void DateTime_Form::MonthSelected()
{
    DSL_Day->UnSelect();
    DSL_Year->UnSelect();
    editDayOrMonth(3);
}

void DateTime_Form::DaySelected()
{
    DSL_Month->UnSelect();
    DSL_Year->UnSelect();
    editDayOrMonth(4);
}

// DateField 3 is the first position and 4 the second; the year is 5. With DD/MM/YY, field 3 gives
// true == false, so the day is edited with the range 1 to 31. That range ignores the month's
// length, which SetTime() checks later.
void DateTime_Form::editDayOrMonth(int field)
{
    // The first field is the month in MM/DD/YY and the day in DD/MM/YY.
    const bool month = (field == 3) == rbtn_DateFormat_MMDDYY->isChecked();
    editWith(spn_Date, DateField, field, 1, month ? 12 : 31, month ? Month : Day);
}

void DateTime_Form::YearSelected()
{
    DSL_Month->UnSelect();
    DSL_Day->UnSelect();
    // The range stands for the years 2010 to 2099.
    editWith(spn_Date, DateField, 5, 10, 99, Year);
}

void DateTime_Form::spn_Time_Changed(int value)
{
    printf("DateTime_Form::spn_Time_Changed(): Entered : Value = %d\n", value);
    // Stores the value in the field selected last. For AM/PM, Hour 9 with value 1 becomes 21, and
    // 21 with value 0 goes back to 9.
    switch (TimeField) {
    case 1: Hour = value; break;
    case 0: Min = value; break;
    case 2:
        // PM moves a morning hour to the afternoon, AM the other way; an
        // hour already on the chosen side stays.
        if (value == 1 && Hour < 12)
            Hour += 12;
        else if (value == 0 && Hour >= 12)
            Hour -= 12;
        break;
    default: break;
    }
    UpdateScreen();
}

void DateTime_Form::spn_Date_Changed(int value)
{
    // Uses the same button as editDayOrMonth(), so a value lands in the quantity whose range was
    // loaded.
    const bool monthFirst = rbtn_DateFormat_MMDDYY->isChecked();
    switch (DateField) {
    case 3: (monthFirst ? Month : Day) = value; break;
    case 4: (monthFirst ? Day : Month) = value; break;
    case 5: Year = value; break;
    default: break;
    }
    UpdateScreen();
}

void DateTime_Form::rbtn_TimeFormat_Changed()
{
    if (rbtn_TimeFormat_AMPM->isChecked()) {
        TimeFormat = 2;
    } else {
        TimeFormat = 1;
        if (TimeField == 2) {  // the AM/PM field disappears
            // The spin box must leave the AM/PM field, or its 0 or 1 would go on changing a label
            // that is no longer visible.
            DSL_Hour->Select();
            HourSelected();
        }
    }
    UpdateScreen();
    if (TimeField == 1) {
        HourSelected();
        UpdateScreen();
    }
}

// Positions stay selected while their meaning swaps. With 20 May and the first position active, a
// change to DD/MM/YY turns the spin box from 5 of 12 to 20 of 31. A selected year needs no reload.
void DateTime_Form::rbtn_DateFormat_Changed()
{
    DateFormat = rbtn_DateFormat_DDMMYY->isChecked() ? 2 : 1;
    // The selected field now means the other quantity.
    if (DateField == 3)
        MonthSelected();
    else if (DateField == 4)
        DaySelected();
    UpdateScreen();
}

void DateTime_Form::SetTime()
{
    printf("ARM: DateTime_Form::SetTime(): Hour=%d, Min=%d, Year=%d, Month=%d, Date=%d\n", Hour, Min, Year, Month,
           Day);
    // Catches combinations the separate ranges allow, such as 31 in month 4. Neither clock is
    // touched then.
    const QDate date(Year + 2000, Month, Day);
    if (!date.isValid()) {
        MSGBOX_Show(MsgBox::Warning, "Date Error", "Invalid date, Please fix it");
        return;
    }
    // Seconds are not edited, so the clock is set to the start of the chosen minute.
    const QDateTime local(date, QTime(Hour, Min, 0), Qt::LocalTime);
    if (!local.isValid()) {
        qWarning("Invalid date/time");
        return;
    }
    // A refusal is only noted here and reported at the end, so the message box does not delay the
    // hardware clock call.
    bool refused = false;
    const long long seconds = toUTC(local);
    if (seconds != -1)
        refused = platform::setSystemClock(seconds) != 0;
    platform::writeHardwareClock();
    if (refused)
        MSGBOX_Show(MsgBox::Warning, "Date Error", "Can't set the clock");
}
