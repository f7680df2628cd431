/*
 * Builds the fixed 800 by 600 cable-loss form: a column of picture buttons on the right and a loss
 * label at the bottom left. The constructor places the widgets, sets their fonts through
 * applyFonts and connects each button to its slot. The slots here only call FORM_NotImplemented,
 * so the working behaviour has to come from overrides in a subclass.
 */
#include "measure/distance/frm_CLoss.h"

#include "measure/pim/frm_PIMvsTime.h"
#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_CLoss::frm_CLoss(QWidget* parent, const char* name, Qt::WindowFlags fl) : QWidget(parent, fl)
{
    // A null or empty name falls back to the class name, so the object name is never empty.
    setObjectName(name && *name ? QString::fromLatin1(name) : QStringLiteral("frm_CLoss"));
    setFixedSize(800, 600);
    setBaseSize(800, 600);
    setWindowTitle("frm_CLoss");
    FORM_SetBackground(this, QColor(0, 0, 0));

    const QFont pf = FORM_Font(FormFont::Schoolbook19Bold);
    // Every button shares x = 640 and a size of 156 by 86. The rows are 90 pixels apart from 55 to
    // 505, which leaves a gap of 4 pixels.
    auto picture = [&](const char* n, int y, PicSign sign, PicColour colour, const char* word) {
        return FORM_PictureButton(this, n, QRect(640, y, 156, 86), PIC_RoundButton(FORM_SidePicture, sign, colour, word), pf);
    };
    // Shares its rectangle with btn_ReportPlot, which is created later and so lies above it. The
    // picture can be seen only while that button is hidden.
    PIC_RF_On = FORM_Place<QLabel>(this, "PIC_RF_On", QRect(640, 145, 156, 86));
    PIC_SetLabelPicture(PIC_RF_On, FRM_RFOnPicture());
    PIC_RF_On->setScaledContents(true);
    // Stop and Start occupy the same place. Start is created second and covers Stop until one of
    // them is hidden or raised.
    btn_StopPlot = picture("btn_StopPlot", 55, PicSign::Cross, PicColour::Red, "Stop Plot");
    btn_StartPlot = picture("btn_StartPlot", 55, PicSign::Tick, PicColour::Green, "Start Plot");
    btn_ReportPlot = picture("btn_ReportPlot", 145, PicSign::Star, PicColour::Orange, "Record Plot");
    btn_Cal = picture("btn_Cal", 235, PicSign::Star, PicColour::Blue, "Calibrate");
    btn_Report = picture("btn_Report", 325, PicSign::RightArrow, PicColour::Blue, "Report Menu");
    btn_LoadState = picture("btn_LoadState", 415, PicSign::UpArrow, PicColour::Blue, "Load/Save Setup");
    btn_Exit = picture("btn_Exit", 505, PicSign::LeftArrow, PicColour::Green, "Exit");
    lbl_AverageLoss = FORM_Place<QLabel>(this, "lbl_AverageLoss", QRect(15, 545, 406, 41));
    lbl_AverageLoss->setText("Average Loss:");
    QPalette pal = lbl_AverageLoss->palette();
    // Only the text colour changes in the copied palette; the default dark text would be lost on
    // the black background.
    pal.setColor(QPalette::WindowText, Qt::white);
    lbl_AverageLoss->setPalette(pal);
    applyFonts();

    // The slots are virtual, so these connections reach a subclass's override without being made
    // again.
    connect(btn_StopPlot, &QPushButton::clicked, this, &frm_CLoss::btn_Stop_Clicked);
    connect(btn_StartPlot, &QPushButton::clicked, this, &frm_CLoss::btn_Start_Clicked);
    connect(btn_ReportPlot, &QPushButton::clicked, this, &frm_CLoss::btn_RecoredReading_Clicked);
    connect(btn_Cal, &QPushButton::clicked, this, &frm_CLoss::btn_Calibrate_Clicked);
    connect(btn_Report, &QPushButton::clicked, this, &frm_CLoss::btn_OpenReportMenu_Clicked);
    connect(btn_LoadState, &QPushButton::clicked, this, &frm_CLoss::btn_LoadSaveSetting_Clicked);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_CLoss::btn_Exit_Clicked);
}

void frm_CLoss::applyFonts()
{
    for (QPushButton* b : {btn_StopPlot, btn_StartPlot, btn_ReportPlot, btn_Cal, btn_Report, btn_Exit})
        b->setFont(FORM_Font(FormFont::Schoolbook19Bold));
    // Left out of the loop above because it uses a different family. This also replaces the font
    // the button was created with.
    btn_LoadState->setFont(FORM_Font(QStringLiteral("times"), 19, true));
    lbl_AverageLoss->setFont(FORM_Font(QStringLiteral("helvetica"), 24, true));
}

void frm_CLoss::changeEvent(QEvent* event)
{
    // Setting a widget's font raises FontChange, not ApplicationFontChange, so applyFonts does not
    // trigger itself again.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QWidget::changeEvent(event);
}

void frm_CLoss::btn_Calibrate_Clicked() { FORM_NotImplemented("frm_CLoss::btn_Calibrate_Clicked()"); }
void frm_CLoss::btn_Exit_Clicked() { FORM_NotImplemented("frm_CLoss::btn_Exit_Clicked()"); }
void frm_CLoss::btn_LoadSaveSetting_Clicked() { FORM_NotImplemented("frm_CLoss::btn_LoadSaveSetting_Clicked()"); }
void frm_CLoss::btn_OpenReportMenu_Clicked() { FORM_NotImplemented("frm_CLoss::btn_OpenReportMenu_Clicked()"); }
void frm_CLoss::btn_RecoredReading_Clicked() { FORM_NotImplemented("frm_CLoss::btn_RecoredReading_Clicked()"); }
void frm_CLoss::btn_Start_Clicked() { FORM_NotImplemented("frm_CLoss::btn_Start_Clicked()"); }
void frm_CLoss::btn_Stop_Clicked() { FORM_NotImplemented("frm_CLoss::btn_Stop_Clicked()"); }
