/*
 * Builds the combined distance screen as a frameless 800 by 600 window on black: a column of
 * picture buttons at the right and a row of value buttons and check boxes at the bottom. User
 * actions leave through virtual slots, whose versions here just call FORM_NotImplemented, so the
 * measuring behaviour belongs to a derived class. Two places in the column hold a pair of widgets
 * on the same rectangle, and which one is seen depends on creation order and visibility.
 */
#include "measure/distance/frm_DTX.h"

#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace {

// White text on dark blue, grey when disabled.
QPalette valuePalette()
{
    QPalette p;
    p.setColor(QPalette::Button, QColor(0, 0, 127));
    p.setColor(QPalette::Light, QColor(0, 0, 190));
    p.setColor(QPalette::Dark, QColor(0, 0, 63));
    // setColor without a colour group writes the active, inactive and disabled groups alike. The
    // disabled grey therefore has to follow the white; the other way round, white would overwrite
    // it.
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    return p;
}

QPushButton* textButton(QWidget* parent, const char* name, const QRect& r, const char* text)
{
    auto* b = FORM_Place<QPushButton>(parent, name, r);
    b->setFlat(true);
    // Without a focus policy, neither Tab nor a click moves the keyboard focus to the button.
    b->setFocusPolicy(Qt::NoFocus);
    b->setPalette(valuePalette());
    // The text is read as Latin-1, one byte per character, so a UTF-8 literal with characters
    // beyond ASCII would come out garbled.
    b->setText(QString::fromLatin1(text));
    return b;
}

}  // namespace

// The caller's window flags are not used: the form is a frameless top-level window even when it
// has a parent, which then serves as owner and not as a frame around it.
frm_DTX::frm_DTX(QWidget* parent, const char* name, Qt::WindowFlags) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // A null or empty name falls back to the class name; the null test must stay in front, because
    // the second test reads the first character.
    setObjectName(name && *name ? QString::fromLatin1(name) : QStringLiteral("frm_DTX"));
    setFixedSize(800, 600);
    setBaseSize(800, 600);
    setWindowTitle("frm_DTX");
    FORM_SetBackground(this, QColor(0, 0, 0));

    const QFont pf = FORM_Font(FormFont::Schoolbook19Bold);
    // Places one button of the right-hand column; only y varies. The column spans x 640 to 796,
    // and its places are 90 apart for pictures 86 high, which leaves gaps of 4: 55, 145, 235, 325,
    // 415, 505.
    auto picture = [&](const char* n, int y, PicSign sign, PicColour colour, const char* word) {
        return FORM_PictureButton(this, n, QRect(640, y, 156, 86), PIC_RoundButton(FORM_SidePicture, sign, colour, word), pf);
    };
    btn_Exit = picture("btn_Exit", 505, PicSign::LeftArrow, PicColour::Green, "Exit");
    btn_LoadState = picture("btn_LoadState", 415, PicSign::UpArrow, PicColour::Blue, "Load/Save Setup");
    btn_Report = picture("btn_Report", 325, PicSign::RightArrow, PicColour::Blue, "Report Menu");
    btn_Cal = picture("btn_Cal", 235, PicSign::Star, PicColour::Blue, "Calibrate");
    // Shares its rectangle with btn_ReportPlot, made further down. Qt stacks later siblings on
    // top, so the button covers this picture until it is hidden.
    PIC_RF_On = FORM_Place<QLabel>(this, "PIC_RF_On", QRect(640, 145, 156, 86));
    PIC_SetLabelPicture(PIC_RF_On, PIC_RfOn(FORM_SidePicture));
    PIC_RF_On->setScaledContents(true);
    btn_StopPlot = picture("btn_StopPlot", 55, PicSign::Cross, PicColour::Red, "Stop Plot");
    // Same place as btn_StopPlot and created after it, so Start lies on top while both are
    // visible. Stop can be seen and pressed only once Start is hidden or the stacking changed.
    btn_StartPlot = picture("btn_StartPlot", 55, PicSign::Tick, PicColour::Green, "Start Plot");
    btn_ReportPlot = picture("btn_ReportPlot", 145, PicSign::Star, PicColour::Orange, "Record Plot");
    btn_P = textButton(this, "btn_P", QRect(0, 555, 135, 40), "P: 43.5 dBm");
    btn_IM = textButton(this, "btn_IM", QRect(145, 555, 105, 40), "IM:3");
    chk_DTP_Active = FORM_Place<QCheckBox>(this, "chk_DTP_Active", QRect(290, 560, 105, 36));
    chk_DTP_Active->setText("DTP");
    chk_DTF_Active = FORM_Place<QCheckBox>(this, "chk_DTF_Active", QRect(445, 560, 105, 36));
    chk_DTF_Active->setText("DTF");
    for (QCheckBox* c : {chk_DTP_Active, chk_DTF_Active}) {
        // Starts from the box's own palette and replaces the text colour alone, since the label
        // has to be readable on the black background.
        QPalette p = c->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        c->setPalette(p);
    }
    applyFonts();

    connect(btn_Exit, &QPushButton::clicked, this, &frm_DTX::btn_Exit_Clicked);
    connect(btn_LoadState, &QPushButton::clicked, this, &frm_DTX::btn_LoadSaveSetting_Clicked);
    connect(btn_Report, &QPushButton::clicked, this, &frm_DTX::btn_OpenReportMenu_Clicked);
    connect(btn_Cal, &QPushButton::clicked, this, &frm_DTX::btn_Calibrate_Clicked);
    connect(btn_StopPlot, &QPushButton::clicked, this, &frm_DTX::btn_Stop_Clicked);
    connect(btn_StartPlot, &QPushButton::clicked, this, &frm_DTX::btn_Start_Clicked);
    connect(btn_ReportPlot, &QPushButton::clicked, this, &frm_DTX::btn_RecoredReading_Clicked);
    connect(btn_P, &QPushButton::clicked, this, &frm_DTX::btn_SetP_Clicked);
    connect(btn_IM, &QPushButton::clicked, this, &frm_DTX::btn_SetIM_Clicked);
    // stateChanged carries the new state, but the slot takes no argument, so an override has to
    // ask the check box itself. The signal also fires when code changes the state, not just on a
    // tap.
    connect(chk_DTP_Active, &QCheckBox::stateChanged, this, &frm_DTX::chk_DTP_Changed);
    connect(chk_DTF_Active, &QCheckBox::stateChanged, this, &frm_DTX::chk_DTF_Changed);
}

void frm_DTX::applyFonts()
{
    for (QPushButton* b : {btn_Exit, btn_Report, btn_Cal, btn_StopPlot, btn_StartPlot, btn_ReportPlot})
        b->setFont(FORM_Font(FormFont::Schoolbook19Bold));
    // Kept out of the list above because it takes a different family. The constructor first gives
    // it the column's Schoolbook font; this later call is the one that lasts.
    btn_LoadState->setFont(FORM_Font(QStringLiteral("times"), 19, true));
    // The power button sits at the screen's left edge: a smaller size than
    // its neighbour's keeps "P: 43.0 dBm" clear of the edge.
    btn_P->setFont(FORM_Font(QStringLiteral("helvetica"), 22, false));
    btn_IM->setFont(FORM_Font(FormFont::Helvetica25));
    chk_DTP_Active->setFont(FORM_Font(FormFont::Helvetica25Bold));
    chk_DTF_Active->setFont(FORM_Font(FormFont::Helvetica25Bold));
}

void frm_DTX::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QWidget::changeEvent(event);
}

// Overrides in a derived form replace these bodies, and the connections made in the constructor
// reach them by virtual dispatch.
void frm_DTX::btn_Calibrate_Clicked() { FORM_NotImplemented("frm_DTX::btn_Calibrate_Clicked()"); }
void frm_DTX::btn_Exit_Clicked() { FORM_NotImplemented("frm_DTX::btn_Exit_Clicked()"); }
void frm_DTX::btn_LoadSaveSetting_Clicked() { FORM_NotImplemented("frm_DTX::btn_LoadSaveSetting_Clicked()"); }
void frm_DTX::btn_OpenReportMenu_Clicked() { FORM_NotImplemented("frm_DTX::btn_OpenReportMenu_Clicked()"); }
void frm_DTX::btn_RecoredReading_Clicked() { FORM_NotImplemented("frm_DTX::btn_RecoredReading_Clicked()"); }
void frm_DTX::btn_SetIM_Clicked() { FORM_NotImplemented("frm_DTX::btn_SetIM_Clicked()"); }
void frm_DTX::btn_SetP_Clicked() { FORM_NotImplemented("frm_DTX::btn_SetP_Clicked()"); }
void frm_DTX::btn_Start_Clicked() { FORM_NotImplemented("frm_DTX::btn_Start_Clicked()"); }
void frm_DTX::btn_Stop_Clicked() { FORM_NotImplemented("frm_DTX::btn_Stop_Clicked()"); }
void frm_DTX::chk_DTP_Changed() { FORM_NotImplemented("frm_DTX::chk_DTP_Changed()"); }
void frm_DTX::chk_DTF_Changed() { FORM_NotImplemented("frm_DTX::chk_DTF_Changed()"); }
