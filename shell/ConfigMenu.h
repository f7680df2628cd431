// The configuration menu: the page from which the system settings dialogs
// open. The main menu owns the one instance; Exit hides it.
#pragma once

#include "shell/Timer_Form.h"
#include "shell/frm_configure.h"

class ConfigMenu : public frm_configure {
    Q_OBJECT
public:
    // Without title bar or border whatever flags are given.
    explicit ConfigMenu(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    // The transmit-on timer dialog, kept for the menu's life.
    Timer_Form TimerForm;

public slots:
    // Each runs its dialog modally and ignores the result; a dialog created
    // here serves that one use.
    void About() override;
    void Buzzer() override;
    void IPSettings() override;
    void SoftwareUpdate() override;
    void ManageLabels() override;
    void PowerInterval() override;
    void TimeDate() override;
    void btn_Exit_Clicked() override;
    void btn_Units_Clicked() override;
};
