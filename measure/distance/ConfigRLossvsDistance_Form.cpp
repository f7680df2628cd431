/*
 * Reuses the plan and step handling of ConfigPIMvsDistance_Form but swaps the cable button for the
 * loss button, whose entry lands in CableLoss.
 */
#include "measure/distance/ConfigRLossvsDistance_Form.h"

#include "measure/distance/DistanceFormTools.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

ConfigRLossvsDistance_Form::ConfigRLossvsDistance_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : ConfigPIMvsDistance_Form(parent, name, flags)
{
    btn_Cable->hide();
    TextLabel1_2_2->hide();
    btn_Loss->show();
    TextLabel1_2_2_2_2->show();
}

void ConfigRLossvsDistance_Form::UpdateScreen()
{
    ConfigPIMvsDistance_Form::UpdateScreen();
    // Must follow the base call, which sets the same button to the number without its unit.
    btn_Loss->setText(QString::number(CableLoss, 'f', 1) + " dB");
}

void ConfigRLossvsDistance_Form::btn_CableLossClicked()
{
    // The keypad gets a copy, so CableLoss changes only when it returns 1.
    double value = CableLoss;
    if (DFT_EnterLoss("Cable Loss Per 100 ft (dB)", false, 1000.0, &value) == 1)
        CableLoss = value;
    UpdateScreen();
}
