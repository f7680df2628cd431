/*
 * Builds the DAS transmit window: start, stop and exit buttons, the RF picture, text buttons for
 * the tone's frequency and power, and a spin box for the duration in minutes. Clicks and changes
 * of the duration go to virtual slots that a subclass overrides; nothing here drives a
 * transmitter. The spin box gets its range and value before its signal is connected, so building
 * the form does not report a change.
 */
#include "measure/sweep/frm_DAS_Tx.h"

#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Makes a button that looks like text: flat, so no raised frame, and without focus, so a press
// does not take the keyboard focus from another widget.
QPushButton* txButton(QWidget* parent, const char* name, const QRect& r, const char* text)
{
    auto* b = FORM_Place<QPushButton>(parent, name, r);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setText(QString::fromLatin1(text));
    return b;
}

QLabel* txLabel(QWidget* parent, const char* name, const QRect& r, const char* text)
{
    auto* l = FORM_Place<QLabel>(parent, name, r);
    l->setText(QString::fromLatin1(text));
    return l;
}

}  // namespace

// Always a frameless top-level window, whatever flags are passed; a parent, if given, owns it.
frm_DAS_Tx::frm_DAS_Tx(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QWidget(parent, fl | Qt::Window | Qt::FramelessWindowHint)
{
    // The class name stands in for a null or empty name.
    setObjectName(name && *name ? QString::fromLatin1(name) : QStringLiteral("frm_DAS_Tx"));
    setFixedSize(800, 600);
    setBaseSize(800, 600);
    setWindowTitle("DAS Tx");
    FORM_SetBackground(this, QColor(0, 0, 0));

    const QFont pf = FORM_Font(FormFont::Schoolbook19Bold);
    auto picture = [&](const char* n, const QRect& r, PicSign sign, PicColour colour, const char* word) {
        return FORM_PictureButton(this, n, r, PIC_RoundButton(FORM_SidePicture, sign, colour, word), pf);
    };
    // Start and Stop lie on the same rectangle, and Stop, created later, is drawn on top while
    // both are visible. Code that uses the form has to hide one of them.
    btn_StartTest = picture("btn_StartTest", QRect(640, 55, 156, 86), PicSign::Tick, PicColour::Green, "Start Test");
    btn_StopTest = picture("btn_StopTest", QRect(640, 55, 156, 86), PicSign::Cross, PicColour::Red, "Stop Test");
    PIC_RF_On = FORM_Place<QLabel>(this, "PIC_RF_On", QRect(640, 145, 156, 86));
    PIC_SetLabelPicture(PIC_RF_On, PIC_RfOn(FORM_SidePicture));
    // Stretches the picture to the label's size, so a picture of another size still fills the 156
    // x 86 area.
    PIC_RF_On->setScaledContents(true);
    btn_Exit = picture("btn_Exit", QRect(635, 505, 156, 86), PicSign::LeftArrow, PicColour::Green, "Exit");
    lbl_2 = txLabel(this, "lbl_2", QRect(10, 145, 270, 40), "Tone Frequency:");
    btn_Frequency = txButton(this, "btn_Frequency", QRect(300, 145, 175, 40), "F1: 894.6 MHz");
    lbl_2_2 = txLabel(this, "lbl_2_2", QRect(15, 215, 260, 40), "Tone Power:");
    btn_Power = txButton(this, "btn_Power", QRect(300, 215, 135, 40), "P: 43.5 dBm");
    lbl_3 = txLabel(this, "lbl_3", QRect(15, 325, 260, 40), "Test Duration:");
    slid_Timer = FORM_Place<QSpinBox>(this, "slid_Timer", QRect(300, 305, 280, 90));
    slid_Timer->setSuffix(" Mins");
    slid_Timer->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The range is set before the value because a spin box starts with 0 to 99 and clamps what it
    // is given: a start value of 120 set first would become 99.
    slid_Timer->setRange(15, 240);
    // Arrow steps go from 60 to 75 and stop at 15 and 240. The step does not force multiples of
    // 15: setValue(20) is kept, and one step up then gives 35.
    slid_Timer->setSingleStep(15);
    slid_Timer->setValue(60);
    slid_Timer->setFocusPolicy(Qt::NoFocus);
    FORM_TouchSpinBox(slid_Timer);
    // Needs the widgets above to exist, the spin box included.
    applyFonts();

    connect(btn_StartTest, &QPushButton::clicked, this, &frm_DAS_Tx::Start);
    connect(btn_StopTest, &QPushButton::clicked, this, &frm_DAS_Tx::Stop);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_DAS_Tx::Exit);
    connect(btn_Frequency, &QPushButton::clicked, this, &frm_DAS_Tx::SetFreq);
    connect(btn_Power, &QPushButton::clicked, this, &frm_DAS_Tx::SetPower);
    // qOverload picks the int form of valueChanged where the signal is overloaded. TimeChanged()
    // takes no argument, so Qt drops the number and a handler reads it from slid_Timer.
    connect(slid_Timer, qOverload<int>(&QSpinBox::valueChanged), this, &frm_DAS_Tx::TimeChanged);
}

void frm_DAS_Tx::applyFonts()
{
    for (QPushButton* b : {btn_StartTest, btn_StopTest, btn_Exit})
        b->setFont(FORM_Font(FormFont::Schoolbook19Bold));
    // The list type is spelled out because labels and buttons are mixed: a plain braced list of
    // QLabel* and QPushButton* has no common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_2, lbl_2_2, lbl_3, btn_Frequency, btn_Power})
        w->setFont(FORM_Font(FormFont::Schoolbook25));
    slid_Timer->setFont(FORM_Font(QStringLiteral("Times"), 44, false));
}

void frm_DAS_Tx::changeEvent(QEvent* event)
{
    // The fonts set by applyFonts() are explicit and would otherwise stay as they were when the
    // application font changes.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QWidget::changeEvent(event);
}

// Fallback bodies for the virtual slots, reached when a subclass leaves one out.
void frm_DAS_Tx::Exit() { FORM_NotImplemented("frm_DAS_Tx::Exit()"); }
void frm_DAS_Tx::SetFreq() { FORM_NotImplemented("frm_DAS_Tx::SetFreq()"); }
void frm_DAS_Tx::SetPower() { FORM_NotImplemented("frm_DAS_Tx::SetPower()"); }
void frm_DAS_Tx::Start() { FORM_NotImplemented("frm_DAS_Tx::Start()"); }
void frm_DAS_Tx::Stop() { FORM_NotImplemented("frm_DAS_Tx::Stop()"); }
void frm_DAS_Tx::TimeChanged() { FORM_NotImplemented("frm_DAS_Tx::TimeChanged()"); }
