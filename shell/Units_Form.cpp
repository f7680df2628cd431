/*
 * Copies two unit choices from the global settings to radio buttons and, on OK, back again and to
 * disk. Both copies are made under GLOBAL_AppLock.
 */
#include "shell/Units_Form.h"

#include "core/Global.h"
#include "foundation/Settings.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QMutexLocker>
#include <QRadioButton>

Units_Form::Units_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags) : frm_Units(parent, name, true, {})
{
    FORM_BlankCursor(this, true);
}

int Units_Form::exec()
{
    int distance, reflection;
    {
        // The lock covers just the reading; it is released before the dialog runs, so other
        // threads don't wait for the user.
        QMutexLocker lock(&GLOBAL_AppLock);
        distance = SavedSettings.DistanceUnits;
        reflection = SavedSettings.VSWR_Units;
    }
    // Any other stored value leaves the form's choice (Feet, VSWR).
    if (distance == 1)
        rbtn_Distance_Feet->setChecked(true);
    else if (distance == 2)
        rbtn_Distance_Meters->setChecked(true);
    if (reflection == 1)
        rbtn_RLoss->setChecked(true);
    else if (reflection == 2)
        rbtn_VSWR->setChecked(true);

    if (frm_Units::exec() != QDialog::Accepted)
        return 0;

    int saved;
    {
        // Both units change and are saved under one lock. It ends before the message box, which
        // waits for a tap.
        QMutexLocker lock(&GLOBAL_AppLock);
        SavedSettings.DistanceUnits = rbtn_Distance_Feet->isChecked() ? 1 : 2;
        SavedSettings.VSWR_Units = rbtn_RLoss->isChecked() ? 1 : 2;
        saved = SavedSettings.SaveSettings();
    }
    if (saved != 0)
        MSGBOX_Show(MsgBox::Warning, "Settings Error", "Can't write /pim/setups/global.settings");
    return saved;
}
