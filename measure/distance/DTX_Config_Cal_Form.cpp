/*
 * Works on public fields that the caller fills before exec() and reads once it returns 1.
 * UpdateScreen() copies the fields to the widgets, and the entry slots write an accepted value
 * straight to its field, while the two check boxes reach theirs only in Calibrate(). Exit() undoes
 * none of the entries, so after a 0 the caller has to drop the fields.
 */
#include "measure/distance/DTX_Config_Cal_Form.h"

#include "foundation/DToolBox.h"
#include "measure/distance/CableSelect_Form.h"
#include "measure/distance/DistanceFormTools.h"
#include "toolkit/FormTools.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cstdio>

// A metre is longer than a foot, so the loss grows: 0.02 dB per foot gives about 0.066 dB per
// metre.
double UNITS_Loss_Per_feet_to_meters(double x)
{
    return x * DTOOL_FeetPerMetre;
}

double UNITS_Loss_Per_meters_to_feet(double x)
{
    return x * DTOOL_MetresPerFoot;
}

DTX_Config_Cal_Form::DTX_Config_Cal_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_DTX_Config_Cal(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    FORM_BlankCursor(this, true);
    gbox_FFT->hide();
    btn_FFT_Window->hide();
    lbl_FFT_Window_Function->hide();
}

int DTX_Config_Cal_Form::exec()
{
    // The caller sets the fields after construction, so the widgets have to be filled here, before
    // the modal run.
    UpdateScreen();
    return frm_DTX_Config_Cal::exec() == 1 ? 1 : 0;
}

void DTX_Config_Cal_Form::InitializeScreen()
{
    UpdateScreen();
}

void DTX_Config_Cal_Form::UpdateScreen()
{
    chk_DTP_Active->setChecked(DTPActive);
    chk_DTF_Active->setChecked(DTFActive);
    btn_Cable->setText(CableName);
    btn_VolRatio->setText(QString::number(CableVelocity * 100.0, 'f', 1) + "%");
    printf("DTX_Config_Cal_Form::UpdateScreen(): Loss Per 100 ft = %.2f\n", CableLossPer100ft);
    // A stored 2.00 dB per 100 ft reads "6.6dB" in metres and "2.0dB" in feet. With another unit
    // code the button and its caption keep their text.
    if (DistanceUnits == 1) {
        btn_Loss->setText(QString::number(CableLossPer100ft * DTOOL_FeetPerMetre, 'f', 1) + "dB");
        lbl_Loss_Per_100ft->setText("Loss Per 100 meters (dB)");
    } else if (DistanceUnits == 2) {
        btn_Loss->setText(QString::number(CableLossPer100ft, 'f', 1) + "dB");
        lbl_Loss_Per_100ft->setText("Loss Per 100 feet (dB)");
    }
    btn_DTP_Tx_Power_Level->setText(QString::number(DTPPower, 'f', 1));
    btn_DTP_IM->setText(QString::number(DTPIMOrder));
}

void DTX_Config_Cal_Form::Calibrate()
{
    DTPActive = chk_DTP_Active->isChecked();
    DTFActive = chk_DTF_Active->isChecked();
    done(1);
}

void DTX_Config_Cal_Form::Exit()
{
    done(0);
}

void DTX_Config_Cal_Form::LoadSaveSetting() {}

void DTX_Config_Cal_Form::btn_CableClicked()
{
    CableSelect_Form select(this, "CableSelect");
    if (select.exec() != 1)
        return;
    CableName = select.CableName;
    // Velocity and loss are tested separately, so one can be taken while the other is refused.
    if (Cable::VelocityAccepted(select.CableVelocity))
        CableVelocity = select.CableVelocity;
    if (Cable::LossAccepted(select.CableLossPer100ft))
        CableLossPer100ft = select.CableLossPer100ft;
    UpdateScreen();
}

void DTX_Config_Cal_Form::btn_CableVolocity_Clicked()
{
    if (DFT_EnterVelocity(&CableVelocity, "Velocity") == 1)
        btn_VolRatio->setText(QString::number(CableVelocity * 100.0, 'f', 1) + " %");
}

void DTX_Config_Cal_Form::btn_DTP_TxPowerLevel_Clicked()
{
    double value = DTPPower;
    // The limits equal those of DTX_Settings::PowerAllowed(), so a value within them is also
    // stored after Calibrate.
    if (DFT_EnterNumber("Tx power Level", "dBm", 20, 46, &value) != 1)
        return;
    DTPPower = value;
    btn_DTP_Tx_Power_Level->setText(QString::number(value, 'f', 1) + " dBm");
}

void DTX_Config_Cal_Form::btn_CableLossClicked()
{
    const bool metres = DistanceUnits == 1;
    // The entry starts from the value in the displayed unit and is converted back once accepted:
    // 6.56 dB per 100 m is stored as about 2.0 dB per 100 ft.
    double value = metres ? CableLossPer100ft * DTOOL_FeetPerMetre : CableLossPer100ft;
    if (DFT_EnterLoss(metres ? "Cable Loss Per 100 meters" : "Cable Loss Per 100 ft", metres, 100, &value) == 1) {
        if (DistanceUnits == 2)
            CableLossPer100ft = value;
        else if (metres)
            CableLossPer100ft = value * DTOOL_MetresPerFoot;
        btn_Loss->setText(QString::number(value, 'f', 1) + " dB");
    }
    printf("Loss Per 100 ft = %.2f\n", CableLossPer100ft);
}
