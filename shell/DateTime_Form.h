// The date and time dialog: sets the clock (system and hardware clock) and
// chooses the time format (24 hour or AM/PM) and the date order (MM/DD/YY or
// DD/MM/YY) kept in the global settings. The date and the time are shown as
// selectable fields; the spin box beside each row edits its selected field.
// Created for one use by its opener ("DTform"), run with exec().
#pragma once

#include "shell/frm_DateTime.h"

class DSelectLabel;

class DateTime_Form : public frm_DateTime {
    Q_OBJECT
public:
    // Always modal, with no window flags, whatever the caller passes.
    explicit DateTime_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                           Qt::WindowFlags fl = {});

    int Hour = 0;       // 0 to 23
    int Min = 0;        // 0 to 59
    int TimeField = 1;  // field spn_Time edits: 1 hour, 0 minute, 2 AM/PM, 6 none
    int Month = 1;      // 1 to 12
    int Day = 1;        // 1 to 31
    int Year = 0;       // calendar year - 2000
    int DateField = 3;  // field spn_Date edits: 3 first, 4 second, 5 year, 6 none
    int TimeFormat = 2; // 1 24 hour, 2 AM/PM
    int DateFormat = 1; // 1 MM/DD/YY, 2 DD/MM/YY
    DSelectLabel* DSL_Hour;
    DSelectLabel* DSL_Min;
    DSelectLabel* DSL_AMPM;
    DSelectLabel* DSL_Month;  // first date field: month (MM/DD/YY) or day (DD/MM/YY)
    DSelectLabel* DSL_Day;    // second date field: the other one
    DSelectLabel* DSL_Year;

    // Takes the formats from the global settings, reads the clock and runs
    // the dialog. OK sets the clock and saves the formats. Returns 1 after
    // OK, 0 after Cancel.
    int exec() override;

    // Reads the system clock into the fields.
    void GetTime();
    // Writes the fields into the labels in the chosen formats.
    void UpdateScreen();
    // Sets the system clock and the hardware clock from the fields (seconds 0).
    void SetTime();

public slots:
    void HourSelected();
    void MinSelected();
    void AMPMSelected();
    void MonthSelected();
    void DaySelected();
    void YearSelected();
    void spn_Time_Changed(int value) override;
    void spn_Date_Changed(int value) override;
    void rbtn_TimeFormat_Changed() override;
    void rbtn_DateFormat_Changed() override;

private:
    // Gives spin a new range and value while field is 6, so that the value
    // changes this causes are not stored, then sets field to which.
    void editWith(QSpinBox* spin, int& field, int which, int minimum, int maximum, int value);
    // Lets spn_Date edit the first (3) or second (4) date field.
    void editDayOrMonth(int field);
};
