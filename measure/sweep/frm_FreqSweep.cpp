/*
 * Builds the frequency sweep window: a column of picture buttons on the right and a note line at
 * the bottom, with the area to the left of the buttons left free. Clicks go to virtual slots whose
 * bodies here just call FORM_NotImplemented, so a subclass does the plotting, recording and
 * leaving. Fonts are set after the widgets are created and again when the application font
 * changes.
 */
#include "measure/sweep/frm_FreqSweep.h"

#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

// The added Qt::Window flag makes this a window of its own even when a parent is given.
frm_FreqSweep::frm_FreqSweep(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QWidget(parent, fl | Qt::Window | Qt::FramelessWindowHint)
{
    // Tests the pointer before the first character, so null and empty both lead to the default
    // name.
    setObjectName(name && *name ? QString::fromLatin1(name) : QStringLiteral("frm_FreqSweep"));
    setFixedSize(800, 600);
    setBaseSize(800, 600);
    setWindowTitle("frm_FreqSweep");
    FORM_SetBackground(this, QColor(0, 0, 0));

    const QFont pf = FORM_Font(FormFont::Schoolbook19Bold);
    // Fixes the column and size and leaves the row to the caller. A button at y = 55 ends at 141,
    // just above the next row at 145; the row at 415 stays empty.
    auto picture = [&](const char* n, int y, PicSign sign, PicColour colour, const char* word) {
        return FORM_PictureButton(this, n, QRect(640, y, 156, 86), PIC_RoundButton(FORM_SidePicture, sign, colour, word), pf);
    };
    // Start and Stop occupy the same place. Stop is created later and so covers Start until the
    // code using the form hides one.
    btn_StartPlot = picture("btn_StartPlot", 55, PicSign::Tick, PicColour::Green, "Start Plot");
    btn_StopPlot = picture("btn_StopPlot", 55, PicSign::Cross, PicColour::Red, "Stop Plot");
    btn_ReportPlot = picture("btn_ReportPlot", 145, PicSign::Star, PicColour::Orange, "Record Plot");
    btn_Report = picture("btn_Report", 235, PicSign::RightArrow, PicColour::Blue, "Report Menu");
    btn_LoadState = picture("btn_LoadState", 325, PicSign::UpArrow, PicColour::Blue, "Load/Save Setup");
    btn_Exit = picture("btn_Exit", 505, PicSign::LeftArrow, PicColour::Green, "Exit");
    // Ends at x = 620, 20 pixels short of the button column, so a long note does not run under the
    // buttons.
    lbl_dBcNote = FORM_Place<QLabel>(this, "lbl_dBcNote", QRect(15, 555, 605, 35));
    lbl_dBcNote->setText("TextLabel1");
    // Changes a copy of the label's palette and sets it back, which leaves the other colours
    // alone. Without the white text the note could be unreadable on the black window.
    QPalette pal = lbl_dBcNote->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    lbl_dBcNote->setPalette(pal);
    applyFonts();

    // Virtual slots, so overrides are called through these connections and a subclass need not
    // connect the buttons itself.
    connect(btn_StartPlot, &QPushButton::clicked, this, &frm_FreqSweep::Start);
    connect(btn_StopPlot, &QPushButton::clicked, this, &frm_FreqSweep::Stop);
    connect(btn_ReportPlot, &QPushButton::clicked, this, &frm_FreqSweep::RecoredReading);
    connect(btn_Report, &QPushButton::clicked, this, &frm_FreqSweep::OpenReportMenu);
    connect(btn_LoadState, &QPushButton::clicked, this, &frm_FreqSweep::LoadSaveSetting);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_FreqSweep::Exit);
}

void frm_FreqSweep::applyFonts()
{
    for (QPushButton* b : {btn_StartPlot, btn_StopPlot, btn_ReportPlot, btn_Report, btn_Exit})
        b->setFont(FORM_Font(FormFont::Schoolbook19Bold));
    // Set apart from the list because its font is requested by family name, not by a FormFont
    // value.
    btn_LoadState->setFont(FORM_Font(QStringLiteral("times"), 19, true));
    lbl_dBcNote->setFont(FORM_Font(QStringLiteral("helvetica"), 14, false));
}

void frm_FreqSweep::changeEvent(QEvent* event)
{
    // Renews the explicit fonts, which Qt does not replace when the application font changes.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QWidget::changeEvent(event);
}

void frm_FreqSweep::Exit() { FORM_NotImplemented("frm_FreqSweep::Exit()"); }
void frm_FreqSweep::LoadSaveSetting() { FORM_NotImplemented("frm_FreqSweep::LoadSaveSetting()"); }
void frm_FreqSweep::OpenReportMenu() { FORM_NotImplemented("frm_FreqSweep::OpenReportMenu()"); }
void frm_FreqSweep::RecoredReading() { FORM_NotImplemented("frm_FreqSweep::RecoredReading()"); }
void frm_FreqSweep::Start() { FORM_NotImplemented("frm_FreqSweep::Start()"); }
void frm_FreqSweep::Stop() { FORM_NotImplemented("frm_FreqSweep::Stop()"); }
