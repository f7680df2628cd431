/*
 * Edits a copy of the axis settings, with the distances held in metres and converted to feet just
 * for display and entry. The caller fills the fields, calls InitializeScreen() and then exec(),
 * which does not refresh the widgets itself. The unit and antenna slots read their widget into its
 * field and redraw, and typed distances go through enterDistance().
 */
#include "measure/distance/DTX_Config_X_Scale_Form.h"

#include "foundation/DToolBox.h"
#include "measure/distance/DistanceFormTools.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

DTX_Config_X_Scale_Form::DTX_Config_X_Scale_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_DTX_Config_X_Scale(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    FORM_BlankCursor(this, true);
    btn_Default->hide();
}

void DTX_Config_X_Scale_Form::InitializeScreen()
{
    rbtn_Units_Meters->setChecked(UnitsMeters);
    rbtn_Units_Feet->setChecked(!UnitsMeters);
    chk_AntLocation->setChecked(AntennaShown);
    UpdateScreen();
}

void DTX_Config_X_Scale_Form::UpdateScreen()
{
    // One factor serves the three distances: 100 m shows as "328" in feet. The rounding to whole
    // units touches the text alone, and the fields keep their full precision.
    const double scale = UnitsMeters ? 1.0 : DTOOL_FeetPerMetre;
    btn_StartDist->setText(QString::number(StartDistance * scale, 'f', 0));
    btn_EndDist->setText(QString::number(EndDistance * scale, 'f', 0));
    btn_AntDist->setText(QString::number(AntennaDistance * scale, 'f', 0));
    const QString unit = UnitsMeters ? "Meters" : "Feet";
    for (QLabel* l : {lbl_Units_1, lbl_Units_2, lbl_Units_3})
        l->setText(unit);
    btn_AntDist->setVisible(AntennaShown);
    lbl_Units_2->setVisible(AntennaShown);
}

int DTX_Config_X_Scale_Form::exec()
{
    return frm_DTX_Config_X_Scale::exec() == QDialog::Accepted ? 1 : 0;
}

void DTX_Config_X_Scale_Form::Exit()
{
    reject();
}

void DTX_Config_X_Scale_Form::radio_UnitsChanged()
{
    // The distances need no conversion here because they stay in metres, so switching back and
    // forth loses no precision.
    UnitsMeters = rbtn_Units_Meters->isChecked();
    UpdateScreen();
}

void DTX_Config_X_Scale_Form::chk_AntLocation_Changed()
{
    AntennaShown = chk_AntLocation->isChecked();
    UpdateScreen();
}

void DTX_Config_X_Scale_Form::enterDistance(double* metres, const char* caption)
{
    // The keypad works in the displayed unit, and 3280.839895 ft is the same upper limit as 1000
    // m. If the entry is not accepted, *metres stays untouched.
    double value = UnitsMeters ? *metres : *metres * DTOOL_FeetPerMetre;
    if (DFT_EnterNumber(caption, UnitsMeters ? "Meters" : "Feet", 0.0, UnitsMeters ? 1000.0 : 3280.839895,
                        &value) != 1)
        return;
    *metres = UnitsMeters ? value : value * DTOOL_MetresPerFoot;
    UpdateScreen();
}

void DTX_Config_X_Scale_Form::btn_EndDistance_Clicked()
{
    // The window keeps a width: an end at or before the start is refused as
    // the keypad refuses a value out of its range.
    double end = EndDistance;
    // The entry goes into a local copy, so EndDistance is still intact if the width test fails.
    // With a start of 0, an entered 0 is refused.
    enterDistance(&end, "Graph End Distance");
    if (end <= StartDistance) {
        MSGBOX_Show(MsgBox::Warning, "Value Error", "Value is out of range");
        UpdateScreen();
        return;
    }
    EndDistance = end;
}

void DTX_Config_X_Scale_Form::btn_AntDistance_Clicked()
{
    // Written straight to the field: the antenna may lie outside the graph's window, as just the
    // keypad's limits apply.
    enterDistance(&AntennaDistance, "Antenna Distance");
}

void DTX_Config_X_Scale_Form::btn_StartDist_Clicked() {}

void DTX_Config_X_Scale_Form::btn_Default_Clicked() {}
