/*
 * Turns the receive band and the frequency step into a sweep plan and shows it with the cable
 * values. exec notes the opening step and refreshes the screen before the modal loop, so the
 * fields must be set before it is called. The step, cable and velocity handlers change fields and
 * then call UpdateScreen, which works out the stop frequency, point count and distance afresh.
 */
#include "measure/distance/ConfigPIMvsDistance_Form.h"

#include "foundation/DToolBox.h"
#include "measure/distance/Cable.h"
#include "measure/distance/CableSelect_Form.h"
#include "measure/distance/DistanceFormTools.h"
#include "toolkit/FormTools.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <cstdio>

ConfigPIMvsDistance_Form::ConfigPIMvsDistance_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_ConfigPIMvsDistance(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    FORM_BlankCursor(this, true);
    // The hidden controls still exist: UpdateScreen goes on setting the text of btn_Loss, and
    // ConfigRLossvsDistance_Form shows it again.
    btn_LoadState->hide();
    btn_Loss->hide();
    TextLabel1_2_2_2_2->hide();
    gbox_HighBand_2_3->hide();
    TextLabel1_2_4->hide();
    btn_FFT_Window->hide();
}

int ConfigPIMvsDistance_Form::exec()
{
    OrigStep = static_cast<int>(RxFreqStep * 100.0);
    UpdateScreen();
    return frm_ConfigPIMvsDistance::exec();
}

void ConfigPIMvsDistance_Form::UpdateScreen()
{
    // Converted exactly as in exec, so an untouched step compares equal to OrigStep.
    const int current = static_cast<int>(RxFreqStep * 100.0);
    printf(" Orig = %d , Current = %d\n", OrigStep, current);
    btn_StartPlot->setEnabled(!NeedsCalibration && current == OrigStep);
    lbl_StartFreq->setText("Start Rx Frequency: " + QString::number(StartRxFreq, 'f', 1) + " MHz");
    btn_RxFreqStep->setText(QString::number(RxFreqStep, 'f', 1) + " MHz");

    // A step that is not positive gives a plan of one point.
    const double steps = RxFreqStep > 0.0 ? std::floor((RxBandMaxFreq - RxBandMinFreq) / RxFreqStep + 0.00001) : 0.0;
    // The 0.00001 added above keeps a quotient just below a whole number from losing its last
    // step, and the cap of 1.0e6 keeps the cast within int. A band of 100 to 120 MHz with a step
    // of 0.6 gives 33.3, so k is 33, the stop 119.8 MHz and the plan 34 points.
    const int k = std::isfinite(steps) && steps > 0.0 ? static_cast<int>(std::fmin(steps, 1.0e6)) : 0;
    StopRxFreq = RxBandMinFreq + k * RxFreqStep;
    NumberOfPoints = k + 1;
    lbl_StopFreq->setText("Stop Rx Frequency: " + QString::number(StopRxFreq, 'f', 1) + " MHz");
    lbl_Reselution->setText("Number Of Points :" + QString::number(NumberOfPoints));

    // A larger step shortens the range: 0.4 MHz at velocity 0.88 gives 150 / 0.4 * 0.5 * 0.88 =
    // 165 m.
    const double metres = 150.0 / RxFreqStep * 0.5 * CableRelVelocity;
    lbl_MaxDistance->setText("Max Distance: " + QString::number(metres, 'f', 0) + " m ( " +
                             QString::number(metres * DTOOL_FeetPerMetre, 'f', 0) + "ft )");
    btn_Cable->setText(CablePartNumber);
    btn_VolRatio->setText(QString::number(CableRelVelocity * 100.0, 'f', 1));
    btn_Loss->setText(QString::number(CableLoss, 'f', 1));
}

void ConfigPIMvsDistance_Form::Calibrate()
{
    done(1);
}

void ConfigPIMvsDistance_Form::Exit()
{
    done(0);
}

void ConfigPIMvsDistance_Form::Start_Plot()
{
    done(2);
}

void ConfigPIMvsDistance_Form::btn_RxFreqStepUP()
{
    RxFreqStep += RxFreqStepIncrement;
    // With the default bounds, + takes 0.8 to 1.2, which is cut to 1.0; a following - then gives
    // 0.6.
    if (RxFreqStep > MaxRxFreqStep)
        RxFreqStep = MaxRxFreqStep;
    UpdateScreen();
}

void ConfigPIMvsDistance_Form::btn_RxFreqStepDown()
{
    RxFreqStep -= RxFreqStepIncrement;
    if (RxFreqStep < MinRxFreqStep)
        RxFreqStep = MinRxFreqStep;
    UpdateScreen();
}

void ConfigPIMvsDistance_Form::btn_CableClicked()
{
    CableSelect_Form select(this, "CableSelect");
    if (select.exec() != 1)
        return;
    CablePartNumber = select.CableName;
    if (Cable::VelocityAccepted(select.CableVelocity))
        CableRelVelocity = select.CableVelocity;
    if (Cable::LossAccepted(select.CableLossPer100ft))
        CableLoss = select.CableLossPer100ft;
    UpdateScreen();
}

void ConfigPIMvsDistance_Form::btn_VolocityRationClicked()
{
    DFT_EnterVelocity(&CableRelVelocity);
    UpdateScreen();
}

void ConfigPIMvsDistance_Form::LoadSaveSetting() {}
// Does nothing here; ConfigRLossvsDistance_Form overrides it with the loss keypad.
void ConfigPIMvsDistance_Form::btn_CableLossClicked() {}
void ConfigPIMvsDistance_Form::btn_FFT_WindowClicked() {}
void ConfigPIMvsDistance_Form::btn_FreqStepClicked() {}
void ConfigPIMvsDistance_Form::btn_NumberOfPointeClicked() {}
void ConfigPIMvsDistance_Form::btn_StartFreqClicked() {}
void ConfigPIMvsDistance_Form::btn_StopFreqClicked() {}
