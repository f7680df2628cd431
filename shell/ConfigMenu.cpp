/*
 * Connects the entries of the configuration page to their dialogs, each of which blocks in exec()
 * until it closes. Most dialogs are built on the stack for one use, while TimerForm and the one
 * behind Gp_IPSettings_Form outlive the call. Buzzer() is the only entry that moves settings in
 * and out of its dialog here.
 */
#include "shell/ConfigMenu.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/PimTestPoint.h"
#include "reportui/LabelManage_Form.h"
#include "shell/About_Form.h"
#include "shell/DateTime_Form.h"
#include "shell/IPSettings_Form.h"
#include "shell/SoftwareUpdate_Form.h"
#include "shell/Units_Form.h"
#include "shell/frm_BuzzerSettings.h"
#include "toolkit/FormTools.h"

#include <QRadioButton>

ConfigMenu::ConfigMenu(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_configure(parent, name, Qt::Window | Qt::FramelessWindowHint)
    , TimerForm(nullptr, nullptr)
{
    FORM_BlankCursor(this, true);
}

void ConfigMenu::TimeDate()
{
    DateTime_Form dialog(this, nullptr, true);
    dialog.exec();
}

void ConfigMenu::Buzzer()
{
    frm_BuzzerSettings dialog(this, "", true, {});
    const bool on = Gp_LastPIMTestPoint->BuzzerOn != 0;
    dialog.rbtn_BuzzerOff->setChecked(!on);
    dialog.rbtn_BuzzerOn->setChecked(on);
    // Any other result leaves both the stored flag and the buzzer as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // BuzzerOn and Mute are opposites and have to change together: 1 goes with false, 0 with true.
    if (dialog.rbtn_BuzzerOn->isChecked()) {
        Gp_LastPIMTestPoint->BuzzerOn = 1;
        Gp_Buzzer->Mute = false;
    } else {
        Gp_LastPIMTestPoint->BuzzerOn = 0;
        Gp_Buzzer->Mute = true;
    }
}

void ConfigMenu::PowerInterval() { TimerForm.exec(); }

void ConfigMenu::ManageLabels()
{
    LabelManage_Form dialog(nullptr, nullptr, false, {});
    dialog.exec();
}

void ConfigMenu::About()
{
    About_Form dialog(this, nullptr, true);
    dialog.exec();
}

void ConfigMenu::IPSettings() { Gp_IPSettings_Form->exec(); }

void ConfigMenu::SoftwareUpdate()
{
    SoftwareUpdate_Form dialog(this, nullptr, true);
    dialog.exec();
}

void ConfigMenu::btn_Units_Clicked()
{
    Units_Form dialog(nullptr);
    dialog.exec();
}

// Only hides the page, so the menu and its TimerForm stay alive for the next opening.
void ConfigMenu::btn_Exit_Clicked() { hide(); }
