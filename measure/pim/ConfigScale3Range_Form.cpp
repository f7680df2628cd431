/*
 * Edits the pass and fail limits, units, buzzer and sample count of a PIM reading. RunForTestPoint
 * copies a test point into the fields, Update brings the widgets in line, and the slots change the
 * fields until OK copies them back. Both limits are kept in dBm throughout; dBc exists only in the
 * texts and on the keypad, where TxPower is taken off and added again. Sample counts travel
 * asynchronously, and showingCount_ and countChoices_ keep a late answer from being taken for a
 * choice or from replacing a newer one.
 */
#include "measure/pim/ConfigScale3Range_Form.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/DToolBox.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QMutexLocker>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>


ConfigScale3Range_Form::ConfigScale3Range_Form(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : frm_Config3RangeScale(parent, name, modal, fl)
{
    FORM_BlankCursor(this, true);
}

int ConfigScale3Range_Form::RunForTestPoint(PimTestPoint* tp, bool fixedSamples)
{
    PassLimit = tp->PassIMLevel;
    FailLimit = tp->MargIMLevel;
    DefaultPassLimit = -97.0;
    DefaultFailLimit = -77.0;
    DefaultUnits = 0;
    DisplayUnits = tp->Units;
    // Read once before the dialog opens, so a later change of the test point's power does not move
    // the dBc figures on show.
    TxPower = DTOOL_RoundToFloat(tp->TargetTxPower);
    BuzzerEnabled = tp->BuzzerOn;
    FixedSamples = fixedSamples;
    // The fields must be filled before this and the widgets updated before exec(), or the dialog
    // would open with the values of its last run.
    Update();
    if (exec() == 0)
        return 0;
    // Locked only after the dialog has closed, so the lock is not held while the operator is
    // editing. It is released on return.
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    tp->SetLimits(PassLimit, FailLimit);
    tp->Units = DisplayUnits;
    tp->SetBuzzer(BuzzerEnabled != 0);
    return 1;
}

// With TxPower 20, a limit of -97 reads "-117dBc" in dBc and "-97dBm" in dBm. Six significant
// digits are kept and trailing zeros dropped.
QString ConfigScale3Range_Form::limitText(double dBm) const
{
    if (DisplayUnits == 0)
        return QString::number(dBm - TxPower, 'g', 6) + "dBc";
    return QString::number(dBm, 'g', 6) + "dBm";
}

void ConfigScale3Range_Form::UpdateScreen()
{
    // YR carries the pass limit and GY the fail limit. The two click handlers use the same
    // pairing, so change them together.
    btn_YR_Boundary->setText(limitText(PassLimit));
    btn_GY_Boundary->setText(limitText(FailLimit));
}

void ConfigScale3Range_Form::selectCount(long count, bool noneForOther)
{
    // A count of 16 picks the middle radio; 8 matches none and gives a null button.
    QRadioButton* button = count == 64 ? rbtn_NF_Low : count == 16 ? rbtn_NF_Med : count == 4 ? rbtn_NF_High : nullptr;
    if (!button && !noneForOther)
        return;
    showingCount_ = true;
    // Without exclusivity the group can also show no choice at all.
    btng_NoiseFloor_Buttons->setExclusive(false);
    // With a null button no radio matches, so all three are cleared.
    for (QRadioButton* b : {rbtn_NF_Low, rbtn_NF_Med, rbtn_NF_High})
        b->setChecked(b == button);
    // Exclusivity returns before the flag drops, so radio_NFChanged ignores whatever the radios
    // signal in between.
    btng_NoiseFloor_Buttons->setExclusive(true);
    showingCount_ = false;
}

void ConfigScale3Range_Form::Update()
{
    rbtn_dBc->setChecked(DisplayUnits == 0);
    rbtn_dBm->setChecked(DisplayUnits != 0);
    UpdateScreen();

    // The buzzer radios follow the buzzer's mute flag.
    const bool muted = Gp_Buzzer ? Gp_Buzzer->Mute : true;
    // Without a buzzer the state counts as muted, and Off is shown.
    if (muted)
        rbtn_BuzzerOff->setChecked(true);
    else
        rbtn_BuzzerOn->setChecked(true);

    if (!FixedSamples) {
        rbtn_NF_Low->show();
        rbtn_NF_Med->show();
        // Undoes the greying left by an earlier run with fixed samples.
        rbtn_NF_High->setEnabled(true);
        if (Gp_Receiver && Gp_Receiver->NOS_Selectable == 1) {
            btng_NoiseFloor->show();
            // The receiver's count, shown when it comes back.
            const unsigned choices = countChoices_;
            // If the operator picks 16 while this answer is under way, countChoices_ goes from 0
            // to 1, no longer equals the saved 0, and the late count is dropped.
            Gp_Receiver->PostNumberOfSamples(0, this, [this, choices](long count) {
                // A count chosen since is shown by its own read-back.
                if (choices == countChoices_)
                    selectCount(count, false);
            });
        } else {
            btng_NoiseFloor->hide();
        }
    } else {
        // The caller's count stands: "Extended" alone, chosen and greyed.
        btng_NoiseFloor->show();
        rbtn_NF_High->setChecked(true);
        rbtn_NF_High->setEnabled(false);
        rbtn_NF_Low->hide();
        rbtn_NF_Med->hide();
    }
}

void ConfigScale3Range_Form::radio_UnitsChanged()
{
    // Only the unit changes, not the limits. If neither radio is checked the old unit stays.
    if (rbtn_dBc->isChecked())
        DisplayUnits = 0;
    if (rbtn_dBm->isChecked())
        DisplayUnits = 1;
    UpdateScreen();
}

void ConfigScale3Range_Form::radio_BuzzerChanged()
{
    if (rbtn_BuzzerOn->isChecked()) {
        BuzzerEnabled = 1;
        if (Gp_Buzzer) {
            // A short test beep, ended by a timer so the dialog stays live.
            Gp_Buzzer->Mute = false;
            Gp_Buzzer->TurnOn(2000);
            // The buzzer is tested again because the global may have changed in the 300 ms.
            QTimer::singleShot(300, this, [] {
                if (Gp_Buzzer)
                    Gp_Buzzer->TurnOff();
            });
        }
    } else if (rbtn_BuzzerOff->isChecked()) {
        // The mute flag is not set here; it follows through SetBuzzer when OK is pressed.
        BuzzerEnabled = 0;
        if (Gp_Buzzer)
            Gp_Buzzer->TurnOff();
    }
    UpdateScreen();
}

void ConfigScale3Range_Form::radio_NFChanged()
{
    // Showing the count read back is no new choice: it is not sent again.
    if (showingCount_)
        return;
    // Stays 0 when no radio is checked, and then nothing is sent.
    long count = 0;
    if (rbtn_NF_Low->isChecked())
        count = 64;
    if (rbtn_NF_Med->isChecked())
        count = 16;
    if (rbtn_NF_High->isChecked())
        count = 4;
    if (count == 0 || !Gp_Receiver)
        return;
    // Sent and read back off the GUI thread; the radio of the count read
    // back, none when it is none of the three, once it comes.
    ++countChoices_;
    Gp_Receiver->PostNumberOfSamples(count, this, [this, count](long readBack) {
        // If 16 was sent and 4 comes back, the radio moves to the one for 4; if 8 comes back, all
        // are cleared.
        if (readBack != count)
            selectCount(readBack, true);
    });
}

void ConfigScale3Range_Form::editLimit(double& limit, const char* caption, const char* prompt)
{
    KeyPad* pad = Gp_NumericKeyPad;
    if (!pad)
        return;
    // In dBc with TxPower 20, a limit of -97 is offered as -117 within -160 to -80, and an entry
    // of -110 is stored as -90. The same offset must serve both ways.
    const double offset = DisplayUnits == 0 ? TxPower : 0.0;
    pad->setCap(QString::fromLatin1(caption));
    pad->SetPrompt(QString::fromLatin1(prompt));
    pad->setValue(limit - offset);
    pad->setUnits(DisplayUnits == 0 ? "dBc" : "dBm");
    pad->SetLimits(LimitMin - offset, LimitMax - offset);
    // Any result but 1 leaves the limit as it was.
    if (pad->exec() != 1)
        return;
    limit = pad->getValue() + offset;
    UpdateScreen();
}

void ConfigScale3Range_Form::btn_GY_Boundary_Clicked()
{
    editLimit(FailLimit, "Set Meter Max Fail Value", "Fail Level");
}

void ConfigScale3Range_Form::btn_YR_Boundary_Clicked()
{
    editLimit(PassLimit, "Set Meter Min Pass Value", "Pass Level");
}

void ConfigScale3Range_Form::btn_Default_Clicked()
{
    PassLimit = DefaultPassLimit;
    FailLimit = DefaultFailLimit;
    DisplayUnits = DefaultUnits;
    // The full Update is needed, not just UpdateScreen, because the unit radios must follow too.
    // The buzzer and sample count have no default here.
    Update();
}

void ConfigScale3Range_Form::paintEvent(QPaintEvent* e)
{
    frm_Config3RangeScale::paintEvent(e);
    QPainter p(this);
    // Drawn after the base class so the bands lie on top of its background. Each is 80 high, and
    // the black lines at 130 and 210 mark where the colours meet.
    p.fillRect(160, 50, 40, 80, QColor(255, 0, 0));
    p.fillRect(160, 130, 40, 80, QColor(255, 255, 0));
    p.fillRect(160, 210, 40, 80, QColor(0, 255, 0));
    p.fillRect(100, 130, 60, 1, Qt::black);
    p.fillRect(100, 210, 60, 1, Qt::black);
}
