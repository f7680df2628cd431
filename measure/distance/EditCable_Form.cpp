/*
 * Lets the user edit one cable through buttons that each open a keyboard or keypad, store an
 * accepted entry in a public field and redraw the form. The fields are the only copy of the data,
 * and the loss stays in dB per 100 ft whatever unit is shown. Entries change the fields at once,
 * so a caller must look at the result of exec() before it uses them.
 */
#include "measure/distance/EditCable_Form.h"

#include "core/Global.h"
#include "foundation/DToolBox.h"
#include "foundation/Settings.h"
#include "measure/distance/Cable.h"
#include "measure/distance/DistanceFormTools.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TextKeyBoard.h"

#include <QLabel>
#include <QPushButton>
#include <cstdio>

namespace {

bool unitsMetres()
{
    // In this setting 2 stands for metres, while the point codes in DistanceVectors.h use 2 for
    // feet; the two must not be mixed.
    return SavedSettings.DistanceUnits == 2;
}

}  // namespace

double EC_UNITS_Loss_Per_feet_to_meters(double x)
{
    // A metre holds more cable than a foot, so its loss is larger: 0.1 dB per foot is about 0.33
    // dB per metre.
    return x * DTOOL_FeetPerMetre;
}

double EC_UNITS_Loss_Per_meters_to_feet(double x)
{
    return x * DTOOL_MetresPerFoot;
}

EditCable_Form::EditCable_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_EditCable(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    // The window flags passed in are ignored; the base always gets a frameless dialog.
    FORM_BlankCursor(this, true);
}

int EditCable_Form::exec()
{
    // The caller sets the fields after construction, so the buttons must be filled in here, before
    // the form shows.
    UpdateScreen();
    return frm_EditCable::exec() == QDialog::Accepted ? 1 : 0;
}

void EditCable_Form::Exit() {}

void EditCable_Form::UpdateScreen()
{
    btn_Cable->setText(CableName);
    // The field is a fraction: 0.85 shows as 85.0.
    btn_VolRatio->setText(QString::number(CableVelocity * 100.0, 'f', 1));
    if (unitsMetres()) {
        btn_Loss->setText(QString::number(CableLossPer100ft * DTOOL_FeetPerMetre, 'f', 1) + "dB");
        lbl_LossPer->setText("Loss Per 100 meters (dB)");
    } else {
        btn_Loss->setText(QString::number(CableLossPer100ft, 'f', 1) + "dB");
        lbl_LossPer->setText("Loss Per 100 feet (dB)");
    }
}

void EditCable_Form::btn_CableClicked()
{
    TextKeyBoard* kb = Gp_TextKeyBoard;
    if (!kb)
        return;
    kb->SetText(CableName);
    kb->SetPrompt("Cable PN");
    if (kb->exec()) {
        // The list file keeps one cable per line, its fields split at commas,
        // and the name becomes the part number of the set-ups.
        if (!Cable::NameAccepted(kb->EnteredText))
            MSGBOX_Show(MsgBox::Warning, "Edit Cable Info", "A cable name cannot hold a comma or a line break.");
        else if (!Cable::PartNumberHeld(kb->EnteredText))
            MSGBOX_Tell(MsgBox::Warning, "Edit Cable Info", Cable::PartNumberRefusal(kb->EnteredText));
        else
            CableName = kb->EnteredText;
    }
    UpdateScreen();
}

void EditCable_Form::btn_VolocityRationClicked()
{
    // The result can be ignored, since the fraction stays unchanged when the keypad is left
    // without an entry.
    DFT_EnterVelocity(&CableVelocity);
    UpdateScreen();
}

void EditCable_Form::btn_CableLossClicked()
{
    const bool metres = unitsMetres();
    double value = metres ? CableLossPer100ft * DTOOL_FeetPerMetre : CableLossPer100ft;
    if (DFT_EnterLoss(metres ? "Cable Loss Per 100 meters" : "Cable Loss Per 100 ft", metres, 100, &value) == 1) {
        // Turns the entry back into the stored unit: 10 dB per 100 m becomes about 3.05 dB per 100
        // ft.
        CableLossPer100ft = metres ? value * DTOOL_MetresPerFoot : value;
        printf("Loss Per 100 ft = %.2f\n", CableLossPer100ft);
    }
    UpdateScreen();
}
