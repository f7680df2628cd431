/*
 * Builds the DAS receive window: a column of picture buttons on the right, the level and time
 * readouts in the middle and the receive frequency along the bottom. It holds no measurement
 * logic; button clicks go to virtual slots that a subclass overrides, and the readouts keep their
 * initial texts until other code sets them. Widgets are created first, then given fonts, then
 * connected, and the fonts are set again when the application font changes.
 */
#include "measure/sweep/frm_DAS_Rx.h"

#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel* rxLabel(QWidget* parent, const char* name, const QRect& r, const char* text)
{
    auto* l = FORM_Place<QLabel>(parent, name, r);
    l->setText(QString::fromLatin1(text));
    return l;
}

}  // namespace

// The window and frameless flags are added to those passed in, so a parent gives ownership but
// does not embed the form.
frm_DAS_Rx::frm_DAS_Rx(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QWidget(parent, fl | Qt::Window | Qt::FramelessWindowHint)
{
    // Null and empty names both give the object name "frm_DAS_Rx".
    setObjectName(name && *name ? QString::fromLatin1(name) : QStringLiteral("frm_DAS_Rx"));
    setFixedSize(800, 600);
    setBaseSize(800, 600);
    setWindowTitle("Form6");
    FORM_SetBackground(this, QColor(0, 0, 0));

    const QFont pf = FORM_Font(FormFont::Schoolbook19Bold);
    // Places a button in the right-hand column, where just the height varies. x = 640 plus a width
    // of 156 ends at 796, inside the 800 of the window. Rows are 90 apart for a height of 86, so
    // 55, 145, 235 and 325 leave gaps of 4 pixels. The lambda captures by reference and must not
    // outlive the constructor.
    auto picture = [&](const char* n, int y, PicSign sign, PicColour colour, const char* word) {
        return FORM_PictureButton(this, n, QRect(640, y, 156, 86), PIC_RoundButton(FORM_SidePicture, sign, colour, word), pf);
    };
    // Start and Stop share one rectangle. Neither is hidden here, and Qt stacks the later sibling
    // on top, so Stop covers Start until one of them is hidden.
    btn_Start = picture("btn_Start", 55, PicSign::Tick, PicColour::Green, "Start Test");
    btn_Stop = picture("btn_Stop", 55, PicSign::Cross, PicColour::Red, "Stop Test");
    // Display and Graph share a place in the same way, with Graph on top at first.
    btn_Display = picture("btn_Display", 145, PicSign::Star, PicColour::Blue, "Display View");
    btn_Graph = picture("btn_Graph", 145, PicSign::RightArrow, PicColour::Blue, "Graph View");
    btn_RecoredMeasurment = picture("btn_RecoredMeasurment", 235, PicSign::Star, PicColour::Orange, "Record Reading");
    btn_Load_Save = picture("btn_Load_Save", 325, PicSign::UpArrow, PicColour::Blue, "Load/Save Setup");
    btn_SingleFreq_Exit = picture("btn_SingleFreq_Exit", 505, PicSign::LeftArrow, PicColour::Green, "Exit");
    // The two readouts split the width of the time label below: 170 to 390 and 390 to 610, against
    // 170 to 610. The rows also adjoin, at 150, 190 and 245, so a taller label would overlap the
    // next one.
    lbl_MinRxRSSI = rxLabel(this, "lbl_MinRxRSSI", QRect(170, 150, 220, 40), "");
    lbl_MaxRxRSSI = rxLabel(this, "lbl_MaxRxRSSI", QRect(390, 150, 220, 40), "");
    lbl_Time = rxLabel(this, "lbl_Time", QRect(170, 190, 440, 55), "T = 100");
    lbl_ = rxLabel(this, "lbl_", QRect(170, 245, 440, 75), "");
    lbl_RxFreq = rxLabel(this, "lbl_RxFreq", QRect(180, 555, 180, 31), "Rx Frequency");
    lbl_RxFreq->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    btn_RxFreq = FORM_Place<QPushButton>(this, "btn_RxFreq", QRect(380, 550, 155, 40));
    // A flat button draws no raised frame, so the frequency reads as plain text but can still be
    // pressed.
    btn_RxFreq->setFlat(true);
    btn_RxFreq->setFocusPolicy(Qt::NoFocus);
    btn_RxFreq->setText("869.0 MHz");
    // Runs once the last widget exists, as applyFonts() dereferences the buttons and labels
    // directly.
    applyFonts();

    // The signals are tied to virtual slots, so a subclass just overrides them; connecting them
    // again would handle a click twice.
    connect(btn_Start, &QPushButton::clicked, this, &frm_DAS_Rx::btn_Start_Clicked);
    connect(btn_Stop, &QPushButton::clicked, this, &frm_DAS_Rx::btn_Stop_Clicked);
    connect(btn_Display, &QPushButton::clicked, this, &frm_DAS_Rx::btn_Display_Clicked);
    connect(btn_Graph, &QPushButton::clicked, this, &frm_DAS_Rx::btn_Graph_Clicked);
    connect(btn_RecoredMeasurment, &QPushButton::clicked, this, &frm_DAS_Rx::RecoredReading);
    connect(btn_Load_Save, &QPushButton::clicked, this, &frm_DAS_Rx::LoadSaveSetting);
    connect(btn_SingleFreq_Exit, &QPushButton::clicked, this, &frm_DAS_Rx::btn_Exit_Clicked);
    connect(btn_RxFreq, &QPushButton::clicked, this, &frm_DAS_Rx::btn_RxFreq_Clicked);
}

void frm_DAS_Rx::applyFonts()
{
    for (QPushButton* b : {btn_Start, btn_Stop, btn_Display, btn_Graph, btn_RecoredMeasurment, btn_SingleFreq_Exit})
        b->setFont(FORM_Font(FormFont::Schoolbook19Bold));
    // Takes its font by family name and so stays out of the list above; adding it there would
    // change its look.
    btn_Load_Save->setFont(FORM_Font(QStringLiteral("times"), 19, true));
    for (QLabel* l : {lbl_MinRxRSSI, lbl_MaxRxRSSI, lbl_Time, lbl_})
        l->setFont(FORM_Font(FormFont::Schoolbook25));
    lbl_RxFreq->setFont(FORM_Font(FormFont::Schoolbook25Bold));
    btn_RxFreq->setFont(FORM_Font(FormFont::Schoolbook25));
}

void frm_DAS_Rx::changeEvent(QEvent* event)
{
    // Explicit fonts survive a change of the application font, so they are renewed here. The event
    // still goes on to QWidget, which does its own handling.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QWidget::changeEvent(event);
}

// These bodies run where a subclass does not override the slot; each names itself to
// FORM_NotImplemented.
void frm_DAS_Rx::LoadSaveSetting() { FORM_NotImplemented("frm_DAS_Rx::LoadSaveSetting()"); }
void frm_DAS_Rx::RecoredReading() { FORM_NotImplemented("frm_DAS_Rx::RecoredReading()"); }
void frm_DAS_Rx::btn_Display_Clicked() { FORM_NotImplemented("frm_DAS_Rx::btn_Display_Clicked()"); }
void frm_DAS_Rx::btn_Exit_Clicked() { FORM_NotImplemented("frm_DAS_Rx::btn_Exit_Clicked()"); }
void frm_DAS_Rx::btn_Graph_Clicked() { FORM_NotImplemented("frm_DAS_Rx::btn_Graph_Clicked()"); }
void frm_DAS_Rx::btn_Report_Clicked() { FORM_NotImplemented("frm_DAS_Rx::btn_Report_Clicked()"); }
void frm_DAS_Rx::btn_Reset_Clicked() { FORM_NotImplemented("frm_DAS_Rx::btn_Reset_Clicked()"); }
void frm_DAS_Rx::btn_RxFreq_Clicked() { FORM_NotImplemented("frm_DAS_Rx::btn_RxFreq_Clicked()"); }
void frm_DAS_Rx::btn_Start_Clicked() { FORM_NotImplemented("frm_DAS_Rx::btn_Start_Clicked()"); }
void frm_DAS_Rx::btn_Stop_Clicked() { FORM_NotImplemented("frm_DAS_Rx::btn_Stop_Clicked()"); }
