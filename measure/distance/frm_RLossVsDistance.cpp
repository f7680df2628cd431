/*
 * Lays out an 800 by 480 black screen with a right-hand column of picture buttons, a Sweep button,
 * an antenna button and two radio buttons for the display mode. The constructor places the
 * widgets, sets the starting mode and fonts, and makes the connections last. The slots are
 * virtual, so a derived class supplies the behaviour without touching the layout. Some column
 * places hold two widgets at once, and the form leaves it to its user to show the right one.
 */
#include "measure/distance/frm_RLossVsDistance.h"

#include "measure/pim/frm_PIMvsTime.h"
#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

frm_RLossVsDistance::frm_RLossVsDistance(QWidget* parent, const char* name, Qt::WindowFlags fl) : QWidget(parent, fl)
{
    // A null or empty name falls back to the class name. The pointer is tested first, so a null
    // one is not read.
    setObjectName(name && *name ? QString::fromLatin1(name) : QStringLiteral("frm_RLossVsDistance"));
    setFixedSize(800, 480);
    setBaseSize(800, 480);
    setWindowTitle("frm_RLossVsDistance");
    FORM_SetBackground(this, QColor(0, 0, 0));

    const QFont pf = FORM_Font(FormFont::Schoolbook19Bold);
    // Places one button of the column, so that only the height, sign, colour and word differ. Rows
    // are 90 pixels apart and 86 high, which leaves a gap of 4: a button at 30 ends at 116 and the
    // next starts at 120. The captures are references to locals, so the lambda must not outlive
    // the constructor.
    auto picture = [&](const char* n, int y, PicSign sign, PicColour colour, const char* word) {
        return FORM_PictureButton(this, n, QRect(640, y, 156, 86), PIC_RoundButton(FORM_SidePicture, sign, colour, word), pf);
    };
    // Remote mode's way back to the touch screen.
    btn_Local = picture("btn_Local", 390, PicSign::LeftArrow, PicColour::Orange, "Local");
    // Takes the same rectangle as btn_Local and, being created later, covers it. Local can be
    // reached only while Exit is hidden.
    btn_Exit = picture("btn_Exit", 390, PicSign::LeftArrow, PicColour::Green, "Exit");
    btn_LoadState = picture("btn_LoadState", 300, PicSign::UpArrow, PicColour::Blue, "Load/Save Setup");
    btn_Report = picture("btn_Report", 210, PicSign::RightArrow, PicColour::Blue, "Report Menu");
    // Covers btn_Report in the same way at height 210.
    btn_Cal = picture("btn_Cal", 210, PicSign::Star, PicColour::Blue, "Calibrate");
    PIC_RF_On = FORM_Place<QLabel>(this, "PIC_RF_On", QRect(640, 120, 156, 86));
    PIC_SetLabelPicture(PIC_RF_On, FRM_RFOnPicture());
    // Lets the label stretch the picture to its own 156 by 86 size, whatever size the picture has.
    PIC_RF_On->setScaledContents(true);
    // Created after the RF-on label and on the same place, so it has to be hidden for the label to
    // be seen.
    btn_ReportPlot = picture("btn_ReportPlot", 120, PicSign::Star, PicColour::Orange, "Record Plot");
    btn_StartPlot = picture("btn_StartPlot", 30, PicSign::Tick, PicColour::Green, "Start Plot");
    btn_StopPlot = picture("btn_StopPlot", 30, PicSign::Cross, PicColour::Red, "Stop Plot");

    btn_Sweep = FORM_Place<QPushButton>(this, "btn_Sweep", QRect(475, 440, 140, 35));
    // A click or the Tab key does not move the keyboard focus to this button.
    btn_Sweep->setFocusPolicy(Qt::NoFocus);
    btn_Sweep->setText("Sweep");
    btn_AntDistance = FORM_Place<QPushButton>(this, "btn_AntDistance", QRect(350, 375, 280, 40));
    btn_AntDistance->setFlat(true);
    btn_AntDistance->setFocusPolicy(Qt::NoFocus);
    btn_AntDistance->setText("Antenna : 100 ft");
    // A flat button does not paint its background by itself. Without this the blue set below would
    // not show.
    btn_AntDistance->setAutoFillBackground(true);
    QPalette pal = btn_AntDistance->palette();
    pal.setColor(QPalette::Button, QColor(0, 0, 127));
    pal.setColor(QPalette::ButtonText, Qt::white);
    btn_AntDistance->setPalette(pal);
    rbtn_DTF = FORM_Place<QRadioButton>(this, "rbtn_DTF", QRect(135, 440, 155, 35));
    rbtn_DTF->setText("Dist. To Fault");
    // Distance to fault is the starting mode. It is set before the connections are made, so
    // building the form does not call DistToFault_Clicked.
    rbtn_DTF->setChecked(true);
    rbtn_RLoss = FORM_Place<QRadioButton>(this, "rbtn_RLoss", QRect(10, 440, 110, 35));
    rbtn_RLoss->setText("R. Loss");
    // Each radio button switches the other off itself.
    rbtn_DTF->setAutoExclusive(false);
    // Both buttons have the same parent, and by default Qt would keep just one of them checked.
    // With that off, both or neither can be checked, and a click on a checked button clears it, so
    // the slots behind toggled have to manage the pair.
    rbtn_RLoss->setAutoExclusive(false);
    // Comes after the last widget is created, because applyFonts uses the pointers without a test.
    applyFonts();

    connect(btn_Local, &QPushButton::clicked, this, &frm_RLossVsDistance::Local);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_RLossVsDistance::Exit);
    connect(btn_LoadState, &QPushButton::clicked, this, &frm_RLossVsDistance::LoadSaveSetting);
    connect(btn_Report, &QPushButton::clicked, this, &frm_RLossVsDistance::OpenReportMenu);
    connect(btn_Cal, &QPushButton::clicked, this, &frm_RLossVsDistance::Calibrate);
    connect(btn_ReportPlot, &QPushButton::clicked, this, &frm_RLossVsDistance::RecoredReading);
    connect(btn_StartPlot, &QPushButton::clicked, this, &frm_RLossVsDistance::Start);
    connect(btn_StopPlot, &QPushButton::clicked, this, &frm_RLossVsDistance::Stop);
    connect(btn_Sweep, &QPushButton::clicked, this, &frm_RLossVsDistance::btn_RefreshClicked);
    // The toggled signal comes on clearing as well as on checking, and also when code changes the
    // button. The slot takes no argument, so an override must ask isChecked() for the new state
    // and expect calls caused by its own setChecked.
    connect(rbtn_DTF, &QRadioButton::toggled, this, &frm_RLossVsDistance::DistToFault_Clicked);
    connect(rbtn_RLoss, &QRadioButton::toggled, this, &frm_RLossVsDistance::RLoss_Cliked);
}

void frm_RLossVsDistance::applyFonts()
{
    for (QPushButton* b : {btn_Exit, btn_Report, btn_Cal, btn_ReportPlot, btn_StartPlot, btn_StopPlot})
        b->setFont(FORM_Font(FormFont::Schoolbook19Bold));
    btn_LoadState->setFont(FORM_Font(QStringLiteral("times"), 19, true));
    btn_Sweep->setFont(FORM_Font(QStringLiteral("helvetica"), 19, false));
    // Starts from the font the button has at this moment, not from a named family, so the result
    // depends on what was set before.
    btn_AntDistance->setFont(FORM_Font(btn_AntDistance->font(), 25, false));
    rbtn_DTF->setFont(FORM_Font(QStringLiteral("helvetica"), 19, false));
    rbtn_RLoss->setFont(FORM_Font(QStringLiteral("helvetica"), 19, false));
}

void frm_RLossVsDistance::changeEvent(QEvent* event)
{
    // Only the application-wide change is handled. The fonts set by applyFonts raise FontChange on
    // the children and cause no loop.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QWidget::changeEvent(event);
}

// The slots are virtual and already connected where a widget drives them, so an override needs no
// connect of its own. A second connect would run it twice per click.
void frm_RLossVsDistance::Calibrate() { FORM_NotImplemented("frm_RLossVsDistance::Calibrate()"); }
void frm_RLossVsDistance::DistToFault_Clicked() { FORM_NotImplemented("frm_RLossVsDistance::DistToFault_Clicked()"); }
void frm_RLossVsDistance::Exit() { FORM_NotImplemented("frm_RLossVsDistance::Exit()"); }
void frm_RLossVsDistance::LoadSaveSetting() { FORM_NotImplemented("frm_RLossVsDistance::LoadSaveSetting()"); }
void frm_RLossVsDistance::Local() { FORM_NotImplemented("frm_RLossVsDistance::Local()"); }
void frm_RLossVsDistance::OpenReportMenu() { FORM_NotImplemented("frm_RLossVsDistance::OpenReportMenu()"); }
void frm_RLossVsDistance::RLoss_Cliked() { FORM_NotImplemented("frm_RLossVsDistance::RLoss_Cliked()"); }
void frm_RLossVsDistance::RecoredReading() { FORM_NotImplemented("frm_RLossVsDistance::RecoredReading()"); }
void frm_RLossVsDistance::Start() { FORM_NotImplemented("frm_RLossVsDistance::Start()"); }
void frm_RLossVsDistance::Stop() { FORM_NotImplemented("frm_RLossVsDistance::Stop()"); }
void frm_RLossVsDistance::chk_FreeRunChanged() { FORM_NotImplemented("frm_RLossVsDistance::chk_FreeRunChanged()"); }
void frm_RLossVsDistance::btn_RefreshClicked() { FORM_NotImplemented("frm_RLossVsDistance::btn_RefreshClicked()"); }
