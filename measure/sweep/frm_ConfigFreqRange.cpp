/*
 * Lays out the frequency-range dialog at fixed positions and routes its clicks. OK and Cancel end
 * the dialog through QDialog's accept and reject, while Default and the three radios go to virtual
 * slots whose bodies here just pass their own name to FORM_NotImplemented, so the real behaviour
 * belongs in a subclass. The constructor creates the widgets first, then sets the fonts, then
 * connects the signals. The same font routine runs again when the application font changes.
 */
#include "measure/sweep/frm_ConfigFreqRange.h"

#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The text is read as Latin-1, so a caption with characters outside that set needs another
// conversion.
QLabel* label(QWidget* parent, const char* name, const QRect& r, const char* text)
{
    auto* l = FORM_Place<QLabel>(parent, name, r);
    l->setText(QString::fromLatin1(text));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QRadioButton* radio(QWidget* parent, const char* name, const QRect& r, const char* text)
{
    auto* rb = FORM_Place<QRadioButton>(parent, name, r);
    rb->setText(QString::fromLatin1(text));
    // A click leaves the keyboard focus where it was.
    rb->setFocusPolicy(Qt::NoFocus);
    // Each radio sits alone in its container; the subclass's slots keep the
    // three exclusive, so each one must be free to be unchecked.
    rb->setAutoExclusive(false);
    return rb;
}

}  // namespace

frm_ConfigFreqRange::frm_ConfigFreqRange(QWidget* parent, const char* name, bool, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_ConfigFreqRange", true, QSize(595, 400), true,
                     "Configure Frequency Parameters", QColor(235, 235, 235));

    // The group box is the radio's parent, so the radio's rectangle counts from the box's corner:
    // (10, 5) in a box at (20, 10) lies at (30, 15) in the dialog. Moving the box takes the radio
    // with it.
    gbox_LowBand = FORM_Place<QGroupBox>(this, "gbox_LowBand", QRect(20, 10, 445, 65));
    rbtn_LowBand = radio(gbox_LowBand, "rbtn_LowBand", QRect(10, 5, 430, 55), "AWS Band (1710 MHz - 1770 MHz)");
    gbox_HighBand = FORM_Place<QGroupBox>(this, "gbox_HighBand", QRect(20, 80, 445, 65));
    rbtn_HighBand = radio(gbox_HighBand, "rbtn_HighBand", QRect(9, 3, 430, 60), "PCS Band (1850 MHz - 1910 MHz)");

    Frame10 = FORM_Place<QFrame>(this, "Frame10", QRect(20, 150, 445, 170));
    Frame10->setFrameShape(QFrame::StyledPanel);
    Frame10->setFrameShadow(QFrame::Raised);
    rbtn_CustomFrequency = radio(Frame10, "rbtn_CustomFrequency", QRect(10, 5, 430, 60), "Specify Frequency");
    // The form opens with the free range chosen. setChecked() does not emit clicked, so
    // SetToUserDefined() does not run for this initial choice, whatever the order of the lines.
    rbtn_CustomFrequency->setChecked(true);
    lbl_5 = label(Frame10, "lbl_5", QRect(40, 65, 155, 40), "Start Freq:");
    lbl_6 = label(Frame10, "lbl_6", QRect(50, 115, 145, 40), "End Freq:");
    lbl_2_2 = label(Frame10, "lbl_2_2", QRect(340, 70, 80, 40), " MHz");
    lbl_2 = label(Frame10, "lbl_2", QRect(340, 110, 80, 40), " MHz");

    TextLabel1 = label(this, "TextLabel1", QRect(45, 340, 170, 40), "Step Size:");
    lbl_2_2_2 = label(this, "lbl_2_2_2", QRect(375, 340, 80, 40), " MHz");

    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(480, 285, 100, 100), MSGBOX_OKPicture(), FORM_Font(FormFont::Times19));
    btn_Default = FORM_PictureButton(this, "btn_Default", QRect(480, 150, 100, 100),
                                     PIC_RoundButton(QSize(100, 100), PicSign::Star, PicColour::Orange, "Default"),
                                     FORM_Font(FormFont::Times19));
    btn_Cancle = FORM_PictureButton(this, "btn_Cancle", QRect(480, 10, 100, 100), MSGBOX_CancelPicture(),
                                    FORM_Font(FormFont::Times19));
    // Must follow the creation of the last widget, since applyFonts() uses the label, radio and
    // button pointers without a null check.
    applyFonts();

    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancle, &QPushButton::clicked, this, &QDialog::reject);
    // The slots are virtual, so these connections reach a subclass's override. A subclass that
    // connects the same signal to the same slot again would have it run twice per click.
    connect(btn_Default, &QPushButton::clicked, this, &frm_ConfigFreqRange::SetDefault);
    // With auto-exclusion off, a click toggles the radio before clicked is emitted, so clicking
    // the checked one clears it. A handler therefore has to set the states of all three radios
    // itself.
    connect(rbtn_LowBand, &QRadioButton::clicked, this, &frm_ConfigFreqRange::SetToBand1);
    connect(rbtn_HighBand, &QRadioButton::clicked, this, &frm_ConfigFreqRange::SetToBand2);
    connect(rbtn_CustomFrequency, &QRadioButton::clicked, this, &frm_ConfigFreqRange::SetToUserDefined);
}

void frm_ConfigFreqRange::applyFonts()
{
    for (QLabel* l : {lbl_5, lbl_6, lbl_2_2, lbl_2, TextLabel1, lbl_2_2_2})
        l->setFont(FORM_Font(FormFont::Helvetica20Bold));
    for (QRadioButton* r : {rbtn_LowBand, rbtn_HighBand, rbtn_CustomFrequency})
        r->setFont(FORM_Font(FormFont::Helvetica24Bold));
    for (QPushButton* b : {btn_OK, btn_Default, btn_Cancle})
        b->setFont(FORM_Font(FormFont::Times19));
}

void frm_ConfigFreqRange::changeEvent(QEvent* event)
{
    // Widgets with a font of their own do not follow the application font, so theirs are set again
    // here. Setting them sends the children FontChange, a different event type, so this does not
    // call itself again.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_ConfigFreqRange::SetDefault() { FORM_NotImplemented("frm_ConfigFreqRange::SetDefault()"); }
void frm_ConfigFreqRange::SetToBand1() { FORM_NotImplemented("frm_ConfigFreqRange::SetToBand1()"); }
void frm_ConfigFreqRange::SetToBand2() { FORM_NotImplemented("frm_ConfigFreqRange::SetToBand2()"); }
void frm_ConfigFreqRange::SetToUserDefined() { FORM_NotImplemented("frm_ConfigFreqRange::SetToUserDefined()"); }
