/*
 * Lays out a frameless sweep window of fixed size, with texts along the bottom and a column of
 * picture buttons at the right. The constructor places the widgets, sets their fonts through
 * applyFonts() and then ties the button clicks to virtual slots. The slot bodies here just call
 * FORM_NotImplemented, so the behaviour comes from a derived form that overrides them.
 * changeEvent() sets the fonts again when the application font changes.
 */
#include "measure/sweep/frm_PIMSweep.h"

#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Makes a solid dark blue box with white text. A flat button normally paints no panel until it is
// pressed, so the automatic fill supplies the colour. With no focus policy, a click leaves the
// keyboard focus where it was.
QPushButton* textButton(QWidget* parent, const char* name, const QRect& r, const char* text)
{
    auto* b = FORM_Place<QPushButton>(parent, name, r);
    b->setFlat(true);
    b->setAutoFillBackground(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setText(QString::fromLatin1(text));
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, QColor(0, 0, 127));
    pal.setColor(QPalette::Window, QColor(0, 0, 127));
    pal.setColor(QPalette::ButtonText, Qt::white);
    b->setPalette(pal);
    return b;
}

}  // namespace

frm_PIMSweep::frm_PIMSweep(QWidget* parent, const char* name, Qt::WindowFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(name && *name ? QString::fromLatin1(name) : QStringLiteral("frm_PIMSweep"));
    // Equal minimum and maximum sizes stop the window from being resized, which the fixed
    // coordinates below rely on.
    setMinimumSize(800, 600);
    setMaximumSize(800, 600);
    setBaseSize(800, 600);
    resize(800, 600);
    setWindowTitle("frm_PIMSweep");
    FORM_SetBackground(this, QColor(0, 0, 0));

    btn_P = textButton(this, "btn_P", QRect(5, 555, 135, 40), "P: 43.5 dBm");
    btn_IM = textButton(this, "btn_IM", QRect(150, 555, 105, 40), "IM:3");
    // Spans x 275 to 606, between btn_IM, which ends at 255, and the picture column, which starts
    // at 640.
    lbl_PeakPoint = FORM_Place<QLabel>(this, "lbl_PeakPoint", QRect(275, 555, 331, 41));
    lbl_PeakPoint->setText("PEAK: -123.4 dBm @ 2998.5 MHz\nF1 = 2543.2 MHz, F2 = 2654.3 MHz");
    lbl_PeakPoint->setAlignment(Qt::AlignCenter);
    lbl_PeakPoint->setAutoFillBackground(true);
    QPalette peak = lbl_PeakPoint->palette();
    peak.setColor(QPalette::Window, Qt::black);
    peak.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lbl_PeakPoint->setPalette(peak);

    const QFont pf = FORM_Font(FormFont::Schoolbook19Bold);
    auto picture = [&](const char* n, int y, PicSign sign, PicColour colour, const char* word) {
        return FORM_PictureButton(this, n, QRect(640, y, 156, 86), PIC_RoundButton(FORM_SidePicture, sign, colour, word), pf);
    };
    btn_Exit = picture("btn_Exit", 505, PicSign::LeftArrow, PicColour::Green, "Exit");
    btn_LoadState = picture("btn_LoadState", 325, PicSign::UpArrow, PicColour::Blue, "Load/Save Setup");
    btn_Report = picture("btn_Report", 235, PicSign::RightArrow, PicColour::Blue, "Report Menu");
    PIC_RF_On = FORM_Place<QLabel>(this, "PIC_RF_On", QRect(640, 145, 156, 86));
    PIC_SetLabelPicture(PIC_RF_On, PIC_RfOn(FORM_SidePicture));
    PIC_RF_On->setScaledContents(true);
    btn_ReportPlot = picture("btn_ReportPlot", 145, PicSign::Star, PicColour::Orange, "Record Plot");
    btn_StopPlot = picture("btn_StopPlot", 55, PicSign::Cross, PicColour::Red, "Stop Plot");
    // Shares its rectangle with btn_StopPlot, as btn_ReportPlot does with PIC_RF_On. Qt stacks a
    // later sibling on top, so the order of creation decides which of the two is seen while both
    // are shown.
    btn_StartPlot = picture("btn_StartPlot", 55, PicSign::Tick, PicColour::Green, "Start Plot");
    applyFonts();

    // An override in a derived form gets the click through these connections; connecting it again
    // there would run it twice.
    connect(btn_P, &QPushButton::clicked, this, &frm_PIMSweep::SetP);
    connect(btn_IM, &QPushButton::clicked, this, &frm_PIMSweep::SetIM);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_PIMSweep::Exit);
    connect(btn_LoadState, &QPushButton::clicked, this, &frm_PIMSweep::LoadSaveSetting);
    connect(btn_Report, &QPushButton::clicked, this, &frm_PIMSweep::OpenReportMenu);
    connect(btn_ReportPlot, &QPushButton::clicked, this, &frm_PIMSweep::RecoredReading);
    connect(btn_StopPlot, &QPushButton::clicked, this, &frm_PIMSweep::Stop);
    connect(btn_StartPlot, &QPushButton::clicked, this, &frm_PIMSweep::Start);
}

// Must run after the widgets exist, since it uses their pointers unchecked. btn_LoadState swaps
// the font it was created with for one chosen by family name.
void frm_PIMSweep::applyFonts()
{
    for (QPushButton* b : {btn_Exit, btn_Report, btn_ReportPlot, btn_StopPlot, btn_StartPlot})
        b->setFont(FORM_Font(FormFont::Schoolbook19Bold));
    btn_LoadState->setFont(FORM_Font(QStringLiteral("times"), 19, true));
    for (QPushButton* b : {btn_P, btn_IM})
        b->setFont(FORM_Font(FormFont::Helvetica25));
    lbl_PeakPoint->setFont(FORM_Font(FormFont::Helvetica14Bold));
}

void frm_PIMSweep::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QWidget::changeEvent(event);
}

// Mode 3 tests isHidden(), the label's own state, rather than isVisible(), which is also false
// while the window is off screen. Two toggles in a row therefore return to the starting state even
// then.
void frm_PIMSweep::showRfOn(int mode)
{
    if (mode == 0)
        PIC_RF_On->hide();
    else if (mode == 3)
        PIC_RF_On->setVisible(PIC_RF_On->isHidden());
    else
        PIC_RF_On->show();
}

void frm_PIMSweep::OpenReportMenu() { FORM_NotImplemented("frm_PIMSweep::OpenReportMenu()"); }
void frm_PIMSweep::Exit() { FORM_NotImplemented("frm_PIMSweep::Exit()"); }
void frm_PIMSweep::LoadSaveSetting() { FORM_NotImplemented("frm_PIMSweep::LoadSaveSetting()"); }
void frm_PIMSweep::RecoredReading() { FORM_NotImplemented("frm_PIMSweep::RecoredReading()"); }
void frm_PIMSweep::SetF1() { FORM_NotImplemented("frm_PIMSweep::SetF1()"); }
void frm_PIMSweep::SetF2() { FORM_NotImplemented("frm_PIMSweep::SetF2()"); }
void frm_PIMSweep::SetIM() { FORM_NotImplemented("frm_PIMSweep::SetIM()"); }
void frm_PIMSweep::SetP() { FORM_NotImplemented("frm_PIMSweep::SetP()"); }
void frm_PIMSweep::Start() { FORM_NotImplemented("frm_PIMSweep::Start()"); }
void frm_PIMSweep::Stop() { FORM_NotImplemented("frm_PIMSweep::Stop()"); }
