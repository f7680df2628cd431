/*
 * Lays out an 800 by 480 measuring screen with blue value buttons at the bottom and a right-hand
 * column of picture buttons. The constructor places the widgets, sets their fonts and connects
 * each button to a virtual slot, where a derived class puts the real action. Several column places
 * hold two widgets on the same rectangle, and nothing here hides either, so the code using the
 * form decides which one is seen. Fonts are set again through changeEvent when the application
 * font changes.
 */
#include "measure/distance/frm_PIMvsDistance.h"

#include "measure/distance/DistanceFormTools.h"
#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace {

// Makes one raised value button. It starts from the shared DFT_ValueButton look and then overrides
// the frame and part of the palette.
QPushButton* valueButton(QWidget* parent, const char* name, const QRect& r, const char* text)
{
    QPushButton* b = DFT_ValueButton(parent, name, r, text, FORM_Font(FormFont::Helvetica25));
    // Without the flat style the button's frame is drawn, and the shades of blue set below give it
    // its light and dark edges.
    b->setFlat(false);
    // This is a copy, so roles not named below keep the button's colours, and nothing changes on
    // screen until setPalette.
    QPalette pal = b->palette();
    pal.setColor(QPalette::Light, QColor(0, 0, 190));
    pal.setColor(QPalette::Midlight, QColor(0, 0, 158));
    pal.setColor(QPalette::Dark, QColor(0, 0, 63));
    pal.setColor(QPalette::Mid, QColor(0, 0, 84));
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Shadow, Qt::black);
    pal.setColor(QPalette::Highlight, QColor(0, 0, 128));
    // A setColor without a group writes the active, inactive and disabled colours together. The
    // two grey disabled entries therefore come after the white WindowText, which would otherwise
    // overwrite the second of them.
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    b->setPalette(pal);
    return b;
}

}  // namespace

frm_PIMvsDistance::frm_PIMvsDistance(QWidget* parent, const char* name, Qt::WindowFlags fl) : QWidget(parent, fl)
{
    // The pointer is tested before its first character, so both a null and an empty name fall back
    // to the class name.
    setObjectName(QString::fromUtf8(name && *name ? name : "frm_PIMvsDistance"));
    setWindowTitle("frm_PIMvsDistance");
    // The widgets stand at absolute coordinates without a layout, so the size is fixed to match
    // them.
    setFixedSize(800, 480);

    // The four numbers are two corners, not a place and a size: in the right-hand column 640 to
    // 795 fits the 800 pixel width, while a width of 795 would not.
    btn_P = valueButton(this, "btn_P", DFT_Corners(5, 435, 139, 474), "P: 43.5 dBm");
    btn_IM = valueButton(this, "btn_IM", DFT_Corners(150, 435, 254, 474), "IM:3");
    btn_F2 = valueButton(this, "btn_F2", DFT_Corners(420, 380, 594, 419), "F2: 894.6 MHz");
    // This button shows the antenna distance although its name and slot say F1, so a handler for
    // the antenna text belongs in SetF1.
    btn_F1 = valueButton(this, "btn_F1", DFT_Corners(265, 435, 619, 474), "Antenna : 100 ft");
    // Remote mode's way back to the touch screen.
    btn_Local = DFT_PictureButton(this, "btn_Local", DFT_Corners(640, 390, 795, 475), PicSign::LeftArrow, PicColour::Orange, "Local",
                        FORM_Font(FormFont::Schoolbook19Bold));
    // Shares its rectangle with btn_Local. Of two overlapping siblings the one created later lies
    // on top and takes the clicks, so showing Local means hiding Exit.
    btn_Exit = DFT_PictureButton(this, "btn_Exit", DFT_Corners(640, 390, 795, 475), PicSign::LeftArrow, PicColour::Green, "Exit",
                       FORM_Font(FormFont::Schoolbook19Bold));
    btn_LoadState = DFT_PictureButton(this, "btn_LoadState", DFT_Corners(640, 300, 795, 385), PicSign::UpArrow, PicColour::Blue,
                            "Load/Save Setup", FORM_Font(FormFont::Times19Bold));
    btn_Report = DFT_PictureButton(this, "btn_Report", DFT_Corners(640, 210, 795, 295), PicSign::Star, PicColour::Blue,
                         "Report Menu", FORM_Font(FormFont::Schoolbook19Bold));
    // Shares its place with btn_Report in the same way.
    btn_Cal = DFT_PictureButton(this, "btn_Cal", DFT_Corners(640, 210, 795, 295), PicSign::Star, PicColour::Orange, "Calibrate",
                      FORM_Font(FormFont::Schoolbook19Bold));
    PIC_RF_On = FORM_Place<QLabel>(this, "PIC_RF_On", DFT_Corners(640, 120, 795, 205));
    PIC_SetLabelPicture(PIC_RF_On, PIC_RfOn(QSize(150, 80)));
    // The picture is made for 150 by 80, a little smaller than the label, and is stretched to fill
    // it.
    PIC_RF_On->setScaledContents(true);
    // Lies over the RF-on label, which can be seen only while this button is hidden.
    btn_ReportPlot = DFT_PictureButton(this, "btn_ReportPlot", DFT_Corners(640, 120, 795, 205), PicSign::Star, PicColour::Orange,
                             "Record Plot", FORM_Font(FormFont::Schoolbook19Bold));
    btn_StartPlot = DFT_PictureButton(this, "btn_StartPlot", DFT_Corners(640, 30, 795, 115), PicSign::RightArrow, PicColour::Green,
                            "Start Plot", FORM_Font(FormFont::Schoolbook19Bold));
    // Start and Stop share a place too. The form does not swap them on a click, so the handlers of
    // Start and Stop have to.
    btn_StopPlot = DFT_PictureButton(this, "btn_StopPlot", DFT_Corners(640, 30, 795, 115), PicSign::Cross, PicColour::Red,
                           "Stop Plot", FORM_Font(FormFont::Schoolbook19Bold));
    // Must follow the creation of the buttons, since applyFonts uses their pointers without a
    // test.
    applyFonts();

    connect(btn_P, &QPushButton::clicked, this, &frm_PIMvsDistance::SetP);
    connect(btn_IM, &QPushButton::clicked, this, &frm_PIMvsDistance::SetIM);
    connect(btn_F2, &QPushButton::clicked, this, &frm_PIMvsDistance::SetF2);
    connect(btn_F1, &QPushButton::clicked, this, &frm_PIMvsDistance::SetF1);
    connect(btn_Local, &QPushButton::clicked, this, &frm_PIMvsDistance::Local);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_PIMvsDistance::Exit);
    connect(btn_LoadState, &QPushButton::clicked, this, &frm_PIMvsDistance::LoadSaveSetting);
    connect(btn_Report, &QPushButton::clicked, this, &frm_PIMvsDistance::OpenReportMenu);
    connect(btn_Cal, &QPushButton::clicked, this, &frm_PIMvsDistance::Calibrate);
    connect(btn_ReportPlot, &QPushButton::clicked, this, &frm_PIMvsDistance::RecoredReading);
    connect(btn_StartPlot, &QPushButton::clicked, this, &frm_PIMvsDistance::Start);
    connect(btn_StopPlot, &QPushButton::clicked, this, &frm_PIMvsDistance::Stop);
}

// A new button has to be added to one of these lists, or it misses the update when the application
// font changes.
void frm_PIMvsDistance::applyFonts()
{
    for (QPushButton* b : {btn_P, btn_IM, btn_F2, btn_F1})
        b->setFont(FORM_Font(FormFont::Helvetica25));
    for (QPushButton* b : {btn_Local, btn_Exit, btn_Report, btn_Cal, btn_ReportPlot, btn_StartPlot, btn_StopPlot})
        b->setFont(FORM_Font(FormFont::Schoolbook19Bold));
    btn_LoadState->setFont(FORM_Font(FormFont::Times19Bold));
}

void frm_PIMvsDistance::changeEvent(QEvent* event)
{
    // The handler reacts to the application-wide change only. The setFont calls it leads to send
    // FontChange to the buttons and do not bring it back here.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QWidget::changeEvent(event);
}

void frm_PIMvsDistance::Exit() { FORM_NotImplemented("frm_PIMvsDistance::Exit()"); }
void frm_PIMvsDistance::LoadSaveSetting() { FORM_NotImplemented("frm_PIMvsDistance::LoadSaveSetting()"); }
void frm_PIMvsDistance::Local() { FORM_NotImplemented("frm_PIMvsDistance::Local()"); }
void frm_PIMvsDistance::OpenReportMenu() { FORM_NotImplemented("frm_PIMvsDistance::OpenReportMenu()"); }
void frm_PIMvsDistance::RecoredReading() { FORM_NotImplemented("frm_PIMvsDistance::RecoredReading()"); }
void frm_PIMvsDistance::SetF1() { FORM_NotImplemented("frm_PIMvsDistance::SetF1()"); }
void frm_PIMvsDistance::SetF2() { FORM_NotImplemented("frm_PIMvsDistance::SetF2()"); }
void frm_PIMvsDistance::SetIM() { FORM_NotImplemented("frm_PIMvsDistance::SetIM()"); }
void frm_PIMvsDistance::SetP() { FORM_NotImplemented("frm_PIMvsDistance::SetP()"); }
void frm_PIMvsDistance::Start() { FORM_NotImplemented("frm_PIMvsDistance::Start()"); }
void frm_PIMvsDistance::Stop() { FORM_NotImplemented("frm_PIMvsDistance::Stop()"); }
void frm_PIMvsDistance::Calibrate() { FORM_NotImplemented("frm_PIMvsDistance::Calibrate()"); }
