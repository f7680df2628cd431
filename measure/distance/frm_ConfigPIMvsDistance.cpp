#include "measure/distance/frm_ConfigPIMvsDistance.h"

#include "measure/distance/DistanceFormTools.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

QFont labelFont() { return FORM_Font(QStringLiteral("helvetica"), 25, false); }
QFont valueFont() { return FORM_Font(QStringLiteral("helvetica"), 25, false); }
QFont stepFont() { return FORM_Font(QStringLiteral("helvetica"), 20, false); }
QFont pictureFont() { return FORM_Font(QStringLiteral("new century schoolbook"), 19, true); }
QFont loadFont() { return FORM_Font(QStringLiteral("times"), 19, true); }

QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

QPushButton* picture(QWidget* parent, const char* name, const QRect& r, PicSign sign, PicColour colour,
                     const char* caption, const QFont& font)
{
    return FORM_PictureButton(parent, name, r,
                              PIC_RoundButton(QSize(150, 80), sign, colour, QString::fromLatin1(caption)), font);
}

}  // namespace

frm_ConfigPIMvsDistance::frm_ConfigPIMvsDistance(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_ConfigPIMvsDistance", modal, QSize(800, 480), true,
                     "Configure PIM vs. Distance", QColor(235, 235, 235));

    gbox_HighBand_2_3 = FORM_Place<QGroupBox>(this, "gbox_HighBand_2_3", corners(10, 410, 619, 469));
    TextLabel1_2_4 = DFT_Label(gbox_HighBand_2_3, "TextLabel1_2_4", corners(20, 10, 299, 49),
                               "FFT Window Function :", labelFont());
    btn_FFT_Window =
        DFT_ValueButton(gbox_HighBand_2_3, "btn_FFT_Window", corners(310, 10, 599, 49), "Triangle", valueFont());

    gbox_HighBand_2 = FORM_Place<QGroupBox>(this, "gbox_HighBand_2", corners(10, 0, 619, 229));
    lbl_FreqStep =
        DFT_Label(gbox_HighBand_2, "lbl_FreqStep", corners(15, 15, 294, 54), "Rx Frequency Step:", labelFont());
    btn_RxFreqStep =
        DFT_ValueButton(gbox_HighBand_2, "btn_RxFreqStep", corners(365, 10, 534, 49), "0.4 MHz", valueFont());
    RxFreqStepUp = FORM_Place<QPushButton>(gbox_HighBand_2, "RxFreqStepUp", corners(540, 5, 599, 54));
    RxFreqStepUp->setText("+");
    RxFreqStepUp->setFocusPolicy(Qt::NoFocus);
    RxFreqStepDown = FORM_Place<QPushButton>(gbox_HighBand_2, "RxFreqStepDown", corners(300, 5, 359, 54));
    RxFreqStepDown->setText("-");
    RxFreqStepDown->setFocusPolicy(Qt::NoFocus);
    lbl_StartFreq = DFT_Label(gbox_HighBand_2, "lbl_StartFreq", corners(15, 65, 594, 104), "Start Rx Frequency :",
                              labelFont());
    lbl_StopFreq = DFT_Label(gbox_HighBand_2, "lbl_StopFreq", corners(15, 105, 599, 144), "Stop Rx Frequency :",
                             labelFont());
    lbl_MaxDistance = DFT_Label(gbox_HighBand_2, "lbl_MaxDistance", corners(15, 145, 604, 184),
                                "Max Distance: 500 feet", labelFont());
    lbl_Reselution = DFT_Label(gbox_HighBand_2, "lbl_Reselution", corners(15, 185, 604, 224),
                               "Reselution: 22.5 ft", labelFont());

    gbox_HighBand_2_2 = FORM_Place<QGroupBox>(this, "gbox_HighBand_2_2", corners(10, 240, 619, 399));
    TextLabel1_2_2 = DFT_Label(gbox_HighBand_2_2, "TextLabel1_2_2", corners(10, 10, 89, 49), "Cable:", labelFont());
    btn_Cable = DFT_ValueButton(gbox_HighBand_2_2, "btn_Cable", corners(100, 10, 599, 49), "RG400", valueFont());
    TextLabel1_2_2_2 = DFT_Label(gbox_HighBand_2_2, "TextLabel1_2_2_2", corners(10, 60, 239, 99),
                                 "Velocity Ratio (%):", labelFont());
    btn_VolRatio = DFT_ValueButton(gbox_HighBand_2_2, "btn_VolRatio", corners(240, 60, 379, 99), "0.67", valueFont());
    TextLabel1_2_2_2_2 = DFT_Label(gbox_HighBand_2_2, "TextLabel1_2_2_2_2", corners(10, 110, 239, 149),
                                   "Loss per 100 ft (dB)", labelFont());
    btn_Loss = DFT_ValueButton(gbox_HighBand_2_2, "btn_Loss", corners(240, 110, 379, 149), "10", valueFont());

    btn_Exit = picture(this, "btn_Exit", corners(640, 390, 795, 475), PicSign::LeftArrow, PicColour::Green, "Exit",
                       pictureFont());
    btn_LoadState = picture(this, "btn_LoadState", corners(640, 300, 795, 385), PicSign::UpArrow, PicColour::Blue,
                            "Load/Save Setup", loadFont());
    btn_Cal = picture(this, "btn_Cal", corners(640, 170, 795, 255), PicSign::Star, PicColour::Orange, "Calibrate",
                      pictureFont());
    btn_StartPlot = picture(this, "btn_StartPlot", corners(640, 45, 795, 130), PicSign::RightArrow, PicColour::Green,
                            "Start Plot", pictureFont());
    applyFonts();
    FORM_IgnoreEscape(this);

    connect(btn_FFT_Window, &QPushButton::clicked, this, &frm_ConfigPIMvsDistance::btn_FFT_WindowClicked);
    connect(btn_RxFreqStep, &QPushButton::clicked, this, &frm_ConfigPIMvsDistance::btn_FreqStepClicked);
    connect(RxFreqStepUp, &QPushButton::clicked, this, &frm_ConfigPIMvsDistance::btn_RxFreqStepUP);
    connect(RxFreqStepDown, &QPushButton::clicked, this, &frm_ConfigPIMvsDistance::btn_RxFreqStepDown);
    connect(btn_Cable, &QPushButton::clicked, this, &frm_ConfigPIMvsDistance::btn_CableClicked);
    connect(btn_VolRatio, &QPushButton::clicked, this, &frm_ConfigPIMvsDistance::btn_VolocityRationClicked);
    connect(btn_Loss, &QPushButton::clicked, this, &frm_ConfigPIMvsDistance::btn_CableLossClicked);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_ConfigPIMvsDistance::Exit);
    connect(btn_LoadState, &QPushButton::clicked, this, &frm_ConfigPIMvsDistance::LoadSaveSetting);
    connect(btn_Cal, &QPushButton::clicked, this, &frm_ConfigPIMvsDistance::Calibrate);
    connect(btn_StartPlot, &QPushButton::clicked, this, &frm_ConfigPIMvsDistance::Start_Plot);
}

void frm_ConfigPIMvsDistance::applyFonts()
{
    for (QLabel* l : {TextLabel1_2_4, lbl_FreqStep, lbl_StartFreq, lbl_StopFreq, lbl_MaxDistance, lbl_Reselution,
                      TextLabel1_2_2, TextLabel1_2_2_2, TextLabel1_2_2_2_2})
        l->setFont(labelFont());
    for (QPushButton* b : {btn_FFT_Window, btn_RxFreqStep, btn_Cable, btn_VolRatio, btn_Loss})
        b->setFont(valueFont());
    for (QPushButton* b : {RxFreqStepUp, RxFreqStepDown})
        b->setFont(stepFont());
    for (QPushButton* b : {btn_Exit, btn_Cal, btn_StartPlot})
        b->setFont(pictureFont());
    btn_LoadState->setFont(loadFont());
}

void frm_ConfigPIMvsDistance::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_ConfigPIMvsDistance::Calibrate() { FORM_NotImplemented("frm_ConfigPIMvsDistance::Calibrate()"); }
void frm_ConfigPIMvsDistance::Exit() { FORM_NotImplemented("frm_ConfigPIMvsDistance::Exit()"); }
void frm_ConfigPIMvsDistance::LoadSaveSetting() { FORM_NotImplemented("frm_ConfigPIMvsDistance::LoadSaveSetting()"); }
void frm_ConfigPIMvsDistance::btn_CableClicked() { FORM_NotImplemented("frm_ConfigPIMvsDistance::btn_CableClicked()"); }
void frm_ConfigPIMvsDistance::btn_CableLossClicked() { FORM_NotImplemented("frm_ConfigPIMvsDistance::btn_CableLossClicked()"); }
void frm_ConfigPIMvsDistance::btn_FFT_WindowClicked() { FORM_NotImplemented("frm_ConfigPIMvsDistance::btn_FFT_WindowClicked()"); }
void frm_ConfigPIMvsDistance::btn_FreqStepClicked() { FORM_NotImplemented("frm_ConfigPIMvsDistance::btn_FreqStepClicked()"); }
void frm_ConfigPIMvsDistance::btn_RxFreqStepDown() { FORM_NotImplemented("frm_ConfigPIMvsDistance::btn_RxFreqStepDown()"); }
void frm_ConfigPIMvsDistance::btn_RxFreqStepUP() { FORM_NotImplemented("frm_ConfigPIMvsDistance::btn_RxFreqStepUP()"); }
void frm_ConfigPIMvsDistance::btn_VolocityRationClicked() { FORM_NotImplemented("frm_ConfigPIMvsDistance::btn_VolocityRationClicked()"); }
void frm_ConfigPIMvsDistance::Start_Plot() { FORM_NotImplemented("frm_ConfigPIMvsDistance::Start_Plot()"); }
