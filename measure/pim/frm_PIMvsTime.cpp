/*
 * Lays out a black 800 by 600 screen with a column of picture buttons on the right and four flat
 * text buttons along the bottom. Several widgets share one place in the column, so which of them
 * is visible decides what the user can press. Clicks go to virtual slots that only report their
 * name here and take their behaviour from a subclass. Fonts are set after creation and again on an
 * application font change.
 */
#include "measure/pim/frm_PIMvsTime.h"

#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Makes a flat button, which shows no raised panel until it is pressed, so it looks like plain
// text on the background. It takes no keyboard focus.
QPushButton* textButton(QWidget* parent, const char* name, const QRect& r, const char* text)
{
    auto* b = FORM_Place<QPushButton>(parent, name, r);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setText(QString::fromLatin1(text));
    return b;
}

}  // namespace

// Stands outside the unnamed namespace because the header declares it for other code. It uses the
// same FORM_SidePicture size as the column's buttons, so the indicator matches them.
PIC_Picture FRM_RFOnPicture()
{
    return PIC_RfOn(FORM_SidePicture);
}

frm_PIMvsTime::frm_PIMvsTime(QWidget* parent, const char* name, Qt::WindowFlags fl) : QWidget(parent, fl)
{
    setObjectName(name && *name ? QString::fromLatin1(name) : QStringLiteral("frm_PIMvsTime"));
    // Sets the minimum and maximum size together, so the screen cannot be resized and the fixed
    // coordinates below stay valid.
    setFixedSize(800, 600);
    setBaseSize(800, 600);
    setWindowTitle("frm_PIMvsTime");
    FORM_SetBackground(this, QColor(0, 0, 0));

    const QFont pf = FORM_Font(FormFont::Schoolbook19Bold);
    // Captures by reference, which is sound because the helper is used only inside this
    // constructor, while pf is alive.
    auto picture = [&](const char* n, int y, PicSign sign, PicColour colour, const char* word) {
        return FORM_PictureButton(this, n, QRect(640, y, 156, 86), PIC_RoundButton(FORM_SidePicture, sign, colour, word), pf);
    };
    btn_StartPlot = picture("btn_StartPlot", 55, PicSign::Tick, PicColour::Green, "Start Plot");
    // Same place as btn_StartPlot. Among visible siblings Qt draws the later one on top and gives
    // it the clicks, so Stop covers Start unless one of them is hidden.
    btn_StopPlot = picture("btn_StopPlot", 55, PicSign::Cross, PicColour::Red, "Stop Plot");
    btn_ReportPlot = picture("btn_ReportPlot", 145, PicSign::Star, PicColour::Orange, "Record Plot");
    // A label in spite of its prefix, and in the same place as btn_ReportPlot. While it is visible
    // it covers that button, and clicks on it do not reach the button below.
    PIC_RF_On = FORM_Place<QLabel>(this, "PIC_RF_On", QRect(640, 145, 156, 86));
    PIC_SetLabelPicture(PIC_RF_On, FRM_RFOnPicture());
    // Stretches the picture to the label's full 156 by 86 pixels, whatever size it was drawn at.
    PIC_RF_On->setScaledContents(true);
    btn_Report = picture("btn_Report", 235, PicSign::RightArrow, PicColour::Blue, "Report Menu");
    btn_LoadState = picture("btn_LoadState", 325, PicSign::UpArrow, PicColour::Blue, "Load/Save Setup");
    btn_Back = picture("btn_Back", 505, PicSign::LeftArrow, PicColour::Green, "Back");
    // Remote mode's way back to the touch screen.
    btn_Local = picture("btn_Local", 505, PicSign::LeftArrow, PicColour::Orange, "Local");
    // The third button at y 505, after btn_Back and btn_Local; as the last one created it lies
    // over both while it is visible.
    btn_Exit = picture("btn_Exit", 505, PicSign::LeftArrow, PicColour::Green, "Exit");
    // The row reads P, F1, F2, IM from left to right, unlike the order of creation. Gaps are 10
    // pixels: P ends at 140, F1 runs from 150 to 325, F2 from 335 to 510 and IM from 520 to 625,
    // short of the column at 640.
    btn_IM = textButton(this, "btn_IM", QRect(520, 550, 105, 40), "IM:3");
    btn_F2 = textButton(this, "btn_F2", QRect(335, 550, 175, 40), "F2: 894.6 MHz");
    btn_P = textButton(this, "btn_P", QRect(5, 550, 135, 40), "P: 43.5 dBm");
    btn_F1 = textButton(this, "btn_F1", QRect(150, 550, 175, 40), "F1: 894.6 MHz");
    applyFonts();

    connect(btn_StartPlot, &QPushButton::clicked, this, &frm_PIMvsTime::Start);
    connect(btn_StopPlot, &QPushButton::clicked, this, &frm_PIMvsTime::Stop);
    connect(btn_ReportPlot, &QPushButton::clicked, this, &frm_PIMvsTime::RecoredReading);
    connect(btn_Report, &QPushButton::clicked, this, &frm_PIMvsTime::OpenReportMenu);
    connect(btn_LoadState, &QPushButton::clicked, this, &frm_PIMvsTime::LoadSaveSetting);
    connect(btn_Back, &QPushButton::clicked, this, &frm_PIMvsTime::btn_Back_Clicked);
    connect(btn_Local, &QPushButton::clicked, this, &frm_PIMvsTime::Local);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_PIMvsTime::Exit);
    connect(btn_IM, &QPushButton::clicked, this, &frm_PIMvsTime::SetIM);
    connect(btn_F2, &QPushButton::clicked, this, &frm_PIMvsTime::SetF2);
    connect(btn_P, &QPushButton::clicked, this, &frm_PIMvsTime::SetP);
    connect(btn_F1, &QPushButton::clicked, this, &frm_PIMvsTime::SetF1);
}

void frm_PIMvsTime::applyFonts()
{
    for (QPushButton* b : {btn_StartPlot, btn_StopPlot, btn_ReportPlot, btn_Report, btn_Back, btn_Local, btn_Exit})
        b->setFont(FORM_Font(FormFont::Schoolbook19Bold));
    // Kept out of the loop above because it takes a different font from the rest of the column.
    btn_LoadState->setFont(FORM_Font(QStringLiteral("times"), 19, true));
    for (QPushButton* b : {btn_IM, btn_F2, btn_P, btn_F1})
        b->setFont(FORM_Font(FormFont::Helvetica25));
}

void frm_PIMvsTime::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QWidget::changeEvent(event);
}

// Base versions of the slots, reached through the connections above unless a subclass overrides
// them.
void frm_PIMvsTime::Exit() { FORM_NotImplemented("frm_PIMvsTime::Exit()"); }
void frm_PIMvsTime::LoadSaveSetting() { FORM_NotImplemented("frm_PIMvsTime::LoadSaveSetting()"); }
void frm_PIMvsTime::Local() { FORM_NotImplemented("frm_PIMvsTime::Local()"); }
void frm_PIMvsTime::OpenReportMenu() { FORM_NotImplemented("frm_PIMvsTime::OpenReportMenu()"); }
void frm_PIMvsTime::RecoredReading() { FORM_NotImplemented("frm_PIMvsTime::RecoredReading()"); }
void frm_PIMvsTime::SetF1() { FORM_NotImplemented("frm_PIMvsTime::SetF1()"); }
void frm_PIMvsTime::SetF2() { FORM_NotImplemented("frm_PIMvsTime::SetF2()"); }
void frm_PIMvsTime::SetIM() { FORM_NotImplemented("frm_PIMvsTime::SetIM()"); }
void frm_PIMvsTime::SetP() { FORM_NotImplemented("frm_PIMvsTime::SetP()"); }
void frm_PIMvsTime::Start() { FORM_NotImplemented("frm_PIMvsTime::Start()"); }
void frm_PIMvsTime::Stop() { FORM_NotImplemented("frm_PIMvsTime::Stop()"); }
void frm_PIMvsTime::btn_Back_Clicked() { FORM_NotImplemented("frm_PIMvsTime::btn_Back_Clicked()"); }
