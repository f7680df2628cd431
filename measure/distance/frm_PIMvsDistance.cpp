#include "measure/distance/frm_PIMvsDistance.h"

#include "measure/distance/DistanceFormTools.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace {

QFont valueFont() { return FORM_Font(QStringLiteral("helvetica"), 25, false); }
QFont pictureFont() { return FORM_Font(QStringLiteral("new century schoolbook"), 19, true); }
QFont loadFont() { return FORM_Font(QStringLiteral("times"), 19, true); }

QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

QPushButton* valueButton(QWidget* parent, const char* name, const QRect& r, const char* text)
{
    QPushButton* b = DFT_ValueButton(parent, name, r, text, valueFont());
    b->setFlat(false);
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
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    b->setPalette(pal);
    return b;
}

QPushButton* picture(QWidget* parent, const char* name, const QRect& r, PicSign sign, PicColour colour,
                     const char* caption, const QFont& font)
{
    return FORM_PictureButton(parent, name, r,
                              PIC_RoundButton(QSize(150, 80), sign, colour, QString::fromLatin1(caption)), font);
}

}  // namespace

frm_PIMvsDistance::frm_PIMvsDistance(QWidget* parent, const char* name, Qt::WindowFlags fl) : QWidget(parent, fl)
{
    setObjectName(QString::fromUtf8(name && *name ? name : "frm_PIMvsDistance"));
    setWindowTitle("frm_PIMvsDistance");
    setFixedSize(800, 480);

    btn_P = valueButton(this, "btn_P", corners(5, 435, 139, 474), "P: 43.5 dBm");
    btn_IM = valueButton(this, "btn_IM", corners(150, 435, 254, 474), "IM:3");
    btn_F2 = valueButton(this, "btn_F2", corners(420, 380, 594, 419), "F2: 894.6 MHz");
    btn_F1 = valueButton(this, "btn_F1", corners(265, 435, 619, 474), "Antenna : 100 ft");
    // Remote mode's way back to the touch screen.
    btn_Local = picture(this, "btn_Local", corners(640, 390, 795, 475), PicSign::LeftArrow, PicColour::Orange, "Local",
                        pictureFont());
    btn_Exit = picture(this, "btn_Exit", corners(640, 390, 795, 475), PicSign::LeftArrow, PicColour::Green, "Exit",
                       pictureFont());
    btn_LoadState = picture(this, "btn_LoadState", corners(640, 300, 795, 385), PicSign::UpArrow, PicColour::Blue,
                            "Load/Save Setup", loadFont());
    btn_Report = picture(this, "btn_Report", corners(640, 210, 795, 295), PicSign::Star, PicColour::Blue,
                         "Report Menu", pictureFont());
    btn_Cal = picture(this, "btn_Cal", corners(640, 210, 795, 295), PicSign::Star, PicColour::Orange, "Calibrate",
                      pictureFont());
    PIC_RF_On = FORM_Place<QLabel>(this, "PIC_RF_On", corners(640, 120, 795, 205));
    FORM_SetPicture(PIC_RF_On, PIC_RfOn(QSize(150, 80)));
    PIC_RF_On->setScaledContents(true);
    btn_ReportPlot = picture(this, "btn_ReportPlot", corners(640, 120, 795, 205), PicSign::Star, PicColour::Orange,
                             "Record Plot", pictureFont());
    btn_StartPlot = picture(this, "btn_StartPlot", corners(640, 30, 795, 115), PicSign::RightArrow, PicColour::Green,
                            "Start Plot", pictureFont());
    btn_StopPlot = picture(this, "btn_StopPlot", corners(640, 30, 795, 115), PicSign::Cross, PicColour::Red,
                           "Stop Plot", pictureFont());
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

void frm_PIMvsDistance::applyFonts()
{
    for (QPushButton* b : {btn_P, btn_IM, btn_F2, btn_F1})
        b->setFont(valueFont());
    for (QPushButton* b : {btn_Local, btn_Exit, btn_Report, btn_Cal, btn_ReportPlot, btn_StartPlot, btn_StopPlot})
        b->setFont(pictureFont());
    btn_LoadState->setFont(loadFont());
}

void frm_PIMvsDistance::changeEvent(QEvent* event)
{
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
