/*
 * Lets the user set the start, end and step of a frequency range, either from a receiver band or
 * by typing each value on the shared keypad. The three public numbers hold the state, and the
 * labels are only a rendering of them, refreshed by Update(). Band choices write the band edges
 * widened by a tiny slack, while keypad entries are snapped to the 0.2 MHz grid. Without a
 * receiver the band edges are unknown, so start and end keep the values they have.
 */
#include "measure/sweep/ConfigFreqRange_Form.h"

#include "core/Global.h"
#include "foundation/Receiver.h"
#include "toolkit/DLabel.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"

#include <QMouseEvent>
#include <QRadioButton>

#include <cmath>

namespace {

// Band edges lie this far outside the band's own edges, so a later
// comparison at the edge still finds them inside.
constexpr double kEdgeSlack = 1e-9;

// These limits serve both StepAllowed() and the keypad, so typed steps and checked ones follow the
// same range.
constexpr double kMinStep = 0.2;  // MHz
constexpr double kMaxStep = 1.0;

DLabel* valueLabel(QWidget* parent, const char* name, const QRect& r)
{
    auto* l = new DLabel(parent, name);
    l->setGeometry(r);
    l->setFont(FORM_Font(QStringLiteral("helvetica"), 20, true));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// Edges are rounded to whole MHz: a band named A from 1850 to 1910 reads "A Band (1850 - 1910
// MHz)".
QString bandText(const Receiver& rx, int band)
{
    return QString::fromStdString(rx.BandName[band]) + " Band (" + QString::number(rx.BandMinFreq[band], 'f', 0) +
           " - " + QString::number(rx.BandMaxFreq[band], 'f', 0) + " MHz)";
}

// The receiver's closest frequency: the 0.2 MHz grid, ties to even.
double snapToGrid(double MHz) { return std::nearbyint(MHz * 5.0) / 5.0; }

}  // namespace

// The modal argument is ignored; the base class is given true whatever the caller passes.
ConfigFreqRange_Form::ConfigFreqRange_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags fl)
    : frm_ConfigFreqRange(parent, name, true, fl)
{
    lbl_StartFreq = valueLabel(this, "Start Freq Lable", QRect(235, 215, 110, 45));
    lbl_EndFreq = valueLabel(this, "End Freq Lable", QRect(235, 270, 110, 45));
    lbl_FreqStep = valueLabel(this, "Freq Step Lable", QRect(235, 335, 110, 45));
    FORM_BlankCursor(this, true);
    connect(lbl_StartFreq, &DLabel::clicked, this, &ConfigFreqRange_Form::StartFreq_Clicked);
    connect(lbl_EndFreq, &DLabel::clicked, this, &ConfigFreqRange_Form::EndFreq_Clicked);
    connect(lbl_FreqStep, &DLabel::clicked, this, &ConfigFreqRange_Form::FreqStep_Clicked);

    // Needs the three labels above, because it ends in Update(). Called from a constructor, it
    // runs this class's version even if a derived class overrides it.
    SetDefault();
    if (Gp_Receiver) {
        rbtn_LowBand->setText(bandText(*Gp_Receiver, 0));
        if (Gp_Receiver->NumberOfBands == 2)
            rbtn_HighBand->setText(bandText(*Gp_Receiver, 1));
        else
            rbtn_HighBand->hide();
    }
    Update();
}

int ConfigFreqRange_Form::exec()
{
    return frm_ConfigFreqRange::exec() == QDialog::Accepted ? 1 : 0;
}

void ConfigFreqRange_Form::Update()
{
    // One decimal hides the edge slack: a start of 1849.999999999 shows as 1850.0.
    lbl_StartFreq->setText(QString::number(StartFreq, 'f', 1));
    lbl_EndFreq->setText(QString::number(EndFreq, 'f', 1));
    lbl_FreqStep->setText(QString::number(FreqStep, 'f', 1));
}

void ConfigFreqRange_Form::HideBands()
{
    rbtn_LowBand->hide();
    rbtn_HighBand->hide();
}

void ConfigFreqRange_Form::SetDefault()
{
    FreqStep = 1.0;
    if (Gp_Receiver) {
        const Receiver& rx = *Gp_Receiver;
        StartFreq = rx.BandMinFreq[0] - kEdgeSlack;
        // On a two-band receiver the default runs from the first band's lower edge to the second
        // band's upper edge, so it also covers whatever lies between them.
        EndFreq = (rx.NumberOfBands == 2 ? rx.BandMaxFreq[1] : rx.BandMaxFreq[0]) + kEdgeSlack;
    }
    Update();
}

bool ConfigFreqRange_Form::FreqAllowed(double MHz)
{
    // Turns away NaN and infinity first, since without a receiver every other number is accepted.
    if (!std::isfinite(MHz))
        return false;
    if (!Gp_Receiver)
        return true;
    const Receiver& rx = *Gp_Receiver;
    auto inBand = [&](int band) { return MHz >= rx.BandMinFreq[band] && MHz <= rx.BandMaxFreq[band]; };
    // Band edges count as inside. The second band's entry is read only when the receiver has two
    // bands.
    return inBand(0) || (rx.NumberOfBands == 2 && inBand(1));
}

bool ConfigFreqRange_Form::StepAllowed(double MHz)
{
    // NaN fails both comparisons, so it needs no check of its own.
    return MHz >= kMinStep && MHz <= kMaxStep;
}

// The band must be a valid index into the receiver's tables; the two band slots pass 0 and 1.
void ConfigFreqRange_Form::takeBand(int band)
{
    if (Gp_Receiver) {
        StartFreq = Gp_Receiver->BandMinFreq[band] - kEdgeSlack;
        EndFreq = Gp_Receiver->BandMaxFreq[band] + kEdgeSlack;
    }
    Update();
}

void ConfigFreqRange_Form::SetToBand1()
{
    // All three buttons are set here, so a call from code also leaves them matching the range.
    rbtn_CustomFrequency->setChecked(false);
    rbtn_HighBand->setChecked(false);
    rbtn_LowBand->setChecked(true);
    takeBand(0);
}

void ConfigFreqRange_Form::SetToBand2()
{
    rbtn_CustomFrequency->setChecked(false);
    rbtn_LowBand->setChecked(false);
    rbtn_HighBand->setChecked(true);
    takeBand(1);
}

// Changes only the buttons. The current start, end and step stay as the point to edit from.
void ConfigFreqRange_Form::SetToUserDefined()
{
    rbtn_CustomFrequency->setChecked(true);
    rbtn_LowBand->setChecked(false);
    rbtn_HighBand->setChecked(false);
}

// The value is a reference to the dialog's own field, so an accepted entry changes it directly,
// while a cancelled one leaves it as it was.
void ConfigFreqRange_Form::enter(double& value, const char* caption, const char* prompt, bool inBands)
{
    KeyPad* pad = Gp_NumericKeyPad;
    if (!pad)
        return;
    // The keypad is shared with other screens, so value, units, caption and prompt are set before
    // each run.
    pad->setValue(value);
    pad->setUnits(QStringLiteral("MHz"));
    pad->setCap(QString::fromLatin1(caption));
    if (!inBands) {
        pad->SetLimits(kMinStep, kMaxStep);
    } else if (Gp_Receiver) {
        const Receiver& rx = *Gp_Receiver;
        // Two bands go to the keypad as two separate ranges, not as one span from lowest to
        // highest edge.
        if (rx.NumberOfBands == 2)
            pad->SetDualLimits(rx.BandMinFreq[0], rx.BandMaxFreq[0], rx.BandMinFreq[1], rx.BandMaxFreq[1]);
        else
            pad->SetLimits(rx.BandMinFreq[0], rx.BandMaxFreq[0]);
    }
    pad->SetPrompt(QString::fromLatin1(prompt));
    // Snapping can change what was typed: a step of 0.5 gives 2.5 grid units, the tie goes to 2,
    // and 0.4 is stored.
    if (pad->exec() == 1)
        value = snapToGrid(pad->getValue());
    Update();
}

void ConfigFreqRange_Form::StartFreq_Clicked(QMouseEvent*)
{
    enter(StartFreq, "Set Start Freq", "Start Freq", true);
}

void ConfigFreqRange_Form::EndFreq_Clicked(QMouseEvent*)
{
    enter(EndFreq, "Set End Freq", "End Freq", true);
}

void ConfigFreqRange_Form::FreqStep_Clicked(QMouseEvent*)
{
    // Passing false selects the step limits instead of the receive bands.
    enter(FreqStep, "Set Freq Step", "Freq Step", false);
}
