/*
 * Edits the meter's levels, units and buzzer switch in public members that bring the opener's
 * values in and carry the user's choices out. Levels stay in dBm throughout; CarrierPower is
 * subtracted just for button texts and keypad entry in dBc. Update() copies the members into the
 * widgets and the slots write changes back. The sample count goes to Gp_Receiver instead, and its
 * button follows the answer; flags and a counter let one chosen count travel at a time and drop
 * the opening read's answer once a choice has been sent.
 */
#include "instrument/Meter3RangeConfig.h"

#include "foundation/Buzzer.h"
#include "foundation/Receiver.h"
#include "core/Global.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>


namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// With any other value UpdateScreen() keeps the old button texts, editLevel() does not open the
// keypad and setVisible() leaves the units choice as it is.
bool knownUnits(int units)
{
    return units == 0 || units == 1 || units == -1;
}

}  // namespace

Meter3RangeConfig::Meter3RangeConfig(QWidget* parent, const char* name, bool, Qt::WindowFlags)
    : frm_ConfigMeter(parent, name, true, kWindowFlags)
{
    // Single-shot, so one start gives one TurnOff; starting it again while it runs counts the 300
    // ms afresh.
    beepTimer_.setSingleShot(true);
    beepTimer_.setTimerType(Qt::PreciseTimer);
    beepTimer_.setInterval(300);
    connect(&beepTimer_, &QTimer::timeout, this, [] {
        if (Gp_Buzzer)
            Gp_Buzzer->TurnOff();
    });
    FORM_BlankCursor(this, true);
}

void Meter3RangeConfig::UpdateScreen()
{
    if (!knownUnits(UnitsMode))
        return;
    const bool dBc = UnitsMode == 0;
    const auto text = [&](double level) {
        // With CarrierPower 20 a level of -97 dBm reads "-117dBc" in dBc and "-97dBm" in dBm.
        return dBc ? QString::number(level - CarrierPower, 'g', 6) + "dBc" : QString::number(level, 'g', 6) + "dBm";
    };
    btn_R_Boundary->setText(text(MaxLevel));
    btn_YR_Boundary->setText(text(FailLevel));
    btn_GY_Boundary->setText(text(PassLevel));
    btn_G_Boundary->setText(text(MinLevel));
}

void Meter3RangeConfig::Update()
{
    UpdateScreen();
    if (UnitsMode == 0)
        rbtn_dBc->setChecked(true);
    else if (UnitsMode == 1 || UnitsMode == -1)
        rbtn_dBm->setChecked(true);

    // Switching the buzzer on here beeps, as a tap would.
    if (BuzzerFlag == 1)
        rbtn_BuzzerOn->setChecked(true);
    else if (BuzzerFlag == 0)
        rbtn_BuzzerOff->setChecked(true);

    if (FixedNoiseFloor) {
        rbtn_NF_High->setChecked(true);
        rbtn_NF_High->setEnabled(false);
        rbtn_NF_Low->hide();
        rbtn_NF_Med->hide();
    } else if (Gp_Receiver && Gp_Receiver->NOS_Selectable == 1) {
        // The receiver's count, read off the GUI thread and selected when it
        // comes back; a change of the selection sends the count again.
        const unsigned choices = countChoices_;
        Gp_Receiver->PostNumberOfSamples(0, this, [this, choices](long count) {
            // A count chosen since is shown by its own read-back.
            if (choices == countChoices_)
                selectCount(count);
        });
    } else {
        btng_NoiseFloor->hide();
        for (QRadioButton* rb : {rbtn_NF_Low, rbtn_NF_Med, rbtn_NF_High})
            rb->hide();
    }
}

void Meter3RangeConfig::setVisible(bool visible)
{
    // UnitsMode has to be set before the dialog is shown, since the units choice of a meter fixed
    // to dBm (-1) is hidden here.
    if (visible && knownUnits(UnitsMode)) {
        const bool show = UnitsMode != -1;
        btng_Units->setVisible(show);
        rbtn_dBm->setVisible(show);
        rbtn_dBc->setVisible(show);
    }
    frm_ConfigMeter::setVisible(visible);
}

void Meter3RangeConfig::editLevel(double& level, const char* caption, const char* prompt, double minLimit)
{
    if (!knownUnits(UnitsMode) || !Gp_NumericKeyPad)
        return;
    KeyPad* pad = Gp_NumericKeyPad;
    const bool dBc = UnitsMode == 0;
    // One offset shifts the value and both limits, and is added back after entry so that the
    // member stays in dBm. With CarrierPower 20, MaxLevel -60 and minLimit -140 the keypad takes
    // -160 to -80 dBc, and an entry of -120 is stored as -100.
    const double offset = dBc ? CarrierPower : 0;
    pad->setCap(QString::fromLatin1(caption));
    pad->SetPrompt(QString::fromLatin1(prompt));
    pad->setValue(level - offset);
    pad->setUnits(dBc ? QStringLiteral("dBc") : QStringLiteral("dBm"));
    pad->SetLimits(minLimit - offset, MaxLevel - offset);
    if (pad->exec() != 1)
        return;
    level = pad->getValue() + offset;
    UpdateScreen();
}

void Meter3RangeConfig::btn_R_BoundaryClicked()
{
    editLevel(MaxLevel, "Set Meter Max Value", "Max Level", -140);
}

void Meter3RangeConfig::btn_YR_Boundary_Clicked()
{
    editLevel(FailLevel, "Set Meter Max Fail Value", "Fail Level", -140);
}

void Meter3RangeConfig::btn_GY_Boundary_Clicked()
{
    editLevel(PassLevel, "Set Meter Min Pass Value", "Pass Level", -140);
}

void Meter3RangeConfig::btn_G_Boundary_Clicked()
{
    editLevel(MinLevel, "Set Meter Min Value", "Min Level", MinLevel);
}

void Meter3RangeConfig::radio_UnitsChanged()
{
    // A meter fixed to dBm keeps -1.
    if (UnitsMode != -1) {
        // The levels are in dBm either way, so a change of units alters their texts but not their
        // values.
        if (rbtn_dBc->isChecked())
            UnitsMode = 0;
        else if (rbtn_dBm->isChecked())
            UnitsMode = 1;
    }
    UpdateScreen();
}

Meter3RangeConfig::~Meter3RangeConfig()
{
    // A dialog closed during its test beep does not leave the tone on.
    if (beepTimer_.isActive() && Gp_Buzzer)
        Gp_Buzzer->TurnOff();
}

void Meter3RangeConfig::radio_BuzzerChanged()
{
    if (rbtn_BuzzerOn->isChecked()) {
        BuzzerFlag = 1;
        if (Gp_Buzzer) {
            // A short test beep; a timer ends it, so the dialog stays live.
            Gp_Buzzer->Mute = false;
            Gp_Buzzer->TurnOn(2000);
            beepTimer_.start();
        }
    } else if (rbtn_BuzzerOff->isChecked()) {
        BuzzerFlag = 0;
        beepTimer_.stop();
        if (Gp_Buzzer)
            Gp_Buzzer->TurnOff();
    }
    UpdateScreen();
}

void Meter3RangeConfig::selectCount(long count)
{
    QRadioButton* button = count == 64 ? rbtn_NF_Low : count == 16 ? rbtn_NF_Med : count == 4 ? rbtn_NF_High : nullptr;
    if (button) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be cleared, so exclusivity is lifted for
    // a moment. A count of 32, say, then leaves no button selected.
    if (QAbstractButton* checked = btng_NoiseFloor_Buttons->checkedButton()) {
        btng_NoiseFloor_Buttons->setExclusive(false);
        checked->setChecked(false);
        btng_NoiseFloor_Buttons->setExclusive(true);
    }
}

void Meter3RangeConfig::radio_NFChanged()
{
    // Showing the count read back is no new choice: it is not sent again.
    if (reflectingCount_ || !Gp_Receiver)
        return;
    // One count at a time: a change while one is sent (the second button of
    // a move) is taken up once the first count read back is shown.
    if (sendingCount_) {
        countChangedAgain_ = true;
        return;
    }
    const long count = rbtn_NF_Low->isChecked() ? 64 : rbtn_NF_Med->isChecked() ? 16 : rbtn_NF_High->isChecked() ? 4 : 0;
    if (count == 0)
        return;
    // Puts the read started in Update() out of date, so that its late answer cannot move the
    // selection.
    ++countChoices_;
    sendingCount_ = true;
    Gp_Receiver->PostNumberOfSamples(count, this, [this](long readBack) {
        // setChecked() emits its signals before it returns, so the flag needs to cover just this
        // call.
        reflectingCount_ = true;
        selectCount(readBack);
        reflectingCount_ = false;
        sendingCount_ = false;
        // Both flags are down by now; either one would make the call below return without sending.
        if (countChangedAgain_) {
            countChangedAgain_ = false;
            radio_NFChanged();
        }
    });
}

// The levels and, unless fixed, the units are reset; BuzzerFlag keeps its value.
void Meter3RangeConfig::btn_Default_Clicked()
{
    MaxLevel = DefaultMax;
    FailLevel = DefaultFail;
    PassLevel = DefaultPass;
    MinLevel = DefaultMin;
    if (UnitsMode != -1)
        UnitsMode = DefaultUnits;
    Update();
}

void Meter3RangeConfig::paintEvent(QPaintEvent* e)
{
    frm_ConfigMeter::paintEvent(e);
    QPainter p(this);
    // A fixed legend drawn over the base form: three zones of 80 pixels whatever the levels are,
    // with boundary lines running from x 100 to the bar's left edge at 160.
    p.fillRect(160, 50, 40, 80, QColor(255, 0, 0));
    p.fillRect(160, 130, 40, 80, QColor(255, 255, 0));
    p.fillRect(160, 210, 40, 80, QColor(0, 255, 0));
    for (int y : {50, 130, 210, 290})
        p.fillRect(100, y, 60, 1, Qt::black);
}
