/*
 * Runs the modal dialog that edits the PIM-vs-time settings held in its public fields.
 * UpdateScreen() copies the fields to the labels and the mode button, while clicks change the
 * fields directly, through the shared keypad for numbers. Edits are therefore already in the
 * fields when Cancel is pressed, and the caller must take them only when exec() returns 1.
 */
#include "measure/pim/PIMvsTimeConfig_Form.h"

#include "core/Global.h"
#include "toolkit/DLabel.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QRadioButton>

#include <cmath>

namespace {

// The parent widget owns the label and deletes it, so the form needs no clean-up of its own.
DLabel* valueLabel(QWidget* parent, const char* name, const QRect& r)
{
    auto* l = new DLabel(parent, name);
    l->setGeometry(r);
    return l;
}

}  // namespace

PIMvsTimeConfig_Form::PIMvsTimeConfig_Form(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : frm_PIMvsTimeConfig(parent, name, true, fl)
{
    ConTestTime = valueLabel(this, "ConTestTime", QRect(185, 150, 80, 45));
    // As a child of the group box, this label is placed relative to the box and is shown or hidden
    // with it.
    DisConTestTime = valueLabel(gbox_DisContMode, "DisConTestTime", QRect(185, 150, 80, 40));
    DisConTestEvery = valueLabel(gbox_DisContMode, "DisConTestEvery", QRect(185, 125, 80, 40));
    DisConAvg = valueLabel(gbox_DisContMode, "DisConAvg", QRect(215, 180, 50, 40));
    FORM_BlankCursor(this, true);
    connect(ConTestTime, &DLabel::clicked, this, &PIMvsTimeConfig_Form::ContTestTime_Clicked);
}

int PIMvsTimeConfig_Form::exec()
{
    UpdateScreen();
    return frm_PIMvsTimeConfig::exec() == QDialog::Accepted ? 1 : 0;
}

void PIMvsTimeConfig_Form::UpdateScreen()
{
    ConTestTime->setText(QString::number(CTestTime));
    DisConTestTime->setText(QString::number(DCTestTime));
    DisConTestEvery->setText(QString::number(DCTestEvery));
    DisConAvg->setText(QString::number(DCAvg));
    // A Mode other than 0 or 1 leaves the buttons as they are.
    if (Mode == 0)
        rbtn_Continuous->setChecked(true);
    else if (Mode == 1)
        rbtn_Continuous->setChecked(false);
}

void PIMvsTimeConfig_Form::SetDefault()
{
    Mode = 0;
    CTestTime = 60;
    DCTestTime = 30;
    DCTestEvery = 1;
    DCAvg = 10;
    UpdateScreen();
}

// A state of 0 means the continuous button was cleared, which selects mode 1. The partner button
// is set to the opposite; Qt signals a toggle only on a real change, so the two cannot keep
// triggering each other.
void PIMvsTimeConfig_Form::ChangeToContinuousMode(int state)
{
    rbtn_Non_Continous->setChecked(state == 0);
    Mode = state == 0 ? 1 : 0;
}

void PIMvsTimeConfig_Form::ChangeToDiscontinuouMode(int state)
{
    rbtn_Continuous->setChecked(state == 0);
    Mode = state != 0 ? 1 : 0;
}

// Edits the field in place, so the caller's member already holds the new value on return. Without
// a keypad nothing changes.
void PIMvsTimeConfig_Form::enter(int& field, const char* units, const char* caption, PVT_SettingRange range,
                                 const char* prompt)
{
    KeyPad* pad = Gp_NumericKeyPad;
    if (!pad)
        return;
    // The keypad is shared, so value, units, caption, limits and prompt are all set again before
    // each use.
    pad->setValue(field);
    pad->setUnits(QString::fromLatin1(units));
    pad->setCap(QString::fromLatin1(caption));
    pad->SetLimits(range.low, range.high);
    pad->SetPrompt(QString::fromLatin1(prompt));
    pad->exec();
    // After Esc the keypad hands back the value it was given.
    const double value = pad->getValue();
    // A fraction is cut, not rounded: 12.9 becomes 12. A NaN or infinity keeps the old value,
    // since it has no int equivalent.
    if (std::isfinite(value))
        field = static_cast<int>(std::trunc(value));
    UpdateScreen();
}

void PIMvsTimeConfig_Form::ContTestTime_Clicked(QMouseEvent*)
{
    enter(CTestTime, "sec", "Contnuous Test Time", PVT_ContTestTimeRange, "Test Time");
}

void PIMvsTimeConfig_Form::DisContTestTime_Clicked(QMouseEvent*)
{
    enter(DCTestTime, "min", "Non Contnuous Test Time", PVT_DisContTestTimeRange, "Test Time");
}

void PIMvsTimeConfig_Form::DisContTestEvery_Clicked(QMouseEvent*)
{
    enter(DCTestEvery, "min", "Non Contnuous Test Every", PVT_TestEveryRange, "Test Every");
}

void PIMvsTimeConfig_Form::DisContAvg_Clicked(QMouseEvent*)
{
    enter(DCAvg, "Tests", "Non Contnuous Avg", PVT_AvgRange, "Avg");
}
