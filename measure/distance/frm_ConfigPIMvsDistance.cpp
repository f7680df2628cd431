/*
 * Builds the 800 by 480 setup dialog for PIM against distance. Three group boxes on the left hold
 * the receive frequency settings, the cable data and the FFT window, while four picture buttons
 * stand in a column on the right. The constructor fills in starting texts, calls applyFonts and
 * connects every button. The handlers only call FORM_NotImplemented, and no value shown is read
 * back or calculated by this code.
 */
#include "measure/distance/frm_ConfigPIMvsDistance.h"

#include "measure/distance/DistanceFormTools.h"
#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

frm_ConfigPIMvsDistance::frm_ConfigPIMvsDistance(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    // The height is 480, not the 600 of the other distance forms. The lowest items end at 469 and
    // 475, so there is no room for another row below them.
    FORM_SetupDialog(this, name, "frm_ConfigPIMvsDistance", modal, QSize(800, 480), true,
                     "Configure PIM vs. Distance", QColor(235, 235, 235));

    // The rectangles are given as two corners, not as a corner and a size, so moving an item means
    // changing both pairs. The boxes span 0 to 229, 240 to 399 and 410 to 469 from top to bottom.
    // The bottom one is created first, and Qt's default tab order follows creation order.
    gbox_HighBand_2_3 = FORM_Place<QGroupBox>(this, "gbox_HighBand_2_3", DFT_Corners(10, 410, 619, 469));
    // Children are placed relative to their group box: a top of 10 in this box, which starts at
    // 410, is 420 in the dialog.
    TextLabel1_2_4 = DFT_Label(gbox_HighBand_2_3, "TextLabel1_2_4", DFT_Corners(20, 10, 299, 49),
                               "FFT Window Function :", FORM_Font(FormFont::Helvetica25));
    // The text is only a starting value. Nothing in this class updates it, so it does not by
    // itself tell which window is in use.
    btn_FFT_Window =
        DFT_ValueButton(gbox_HighBand_2_3, "btn_FFT_Window", DFT_Corners(310, 10, 599, 49), "Triangle", FORM_Font(FormFont::Helvetica25));

    gbox_HighBand_2 = FORM_Place<QGroupBox>(this, "gbox_HighBand_2", DFT_Corners(10, 0, 619, 229));
    lbl_FreqStep =
        DFT_Label(gbox_HighBand_2, "lbl_FreqStep", DFT_Corners(15, 15, 294, 54), "Rx Frequency Step:", FORM_Font(FormFont::Helvetica25));
    // The value sits between the two step buttons: minus takes 300 to 359, the value 365 to 534,
    // and plus 540 to 599.
    btn_RxFreqStep =
        DFT_ValueButton(gbox_HighBand_2, "btn_RxFreqStep", DFT_Corners(365, 10, 534, 49), "0.4 MHz", FORM_Font(FormFont::Helvetica25));
    RxFreqStepUp = FORM_Place<QPushButton>(gbox_HighBand_2, "RxFreqStepUp", DFT_Corners(540, 5, 599, 54));
    RxFreqStepUp->setText("+");
    // Without focus, clicking a step button leaves the keyboard focus where it was, and Tab passes
    // over the button.
    RxFreqStepUp->setFocusPolicy(Qt::NoFocus);
    RxFreqStepDown = FORM_Place<QPushButton>(gbox_HighBand_2, "RxFreqStepDown", DFT_Corners(300, 5, 359, 54));
    RxFreqStepDown->setText("-");
    RxFreqStepDown->setFocusPolicy(Qt::NoFocus);
    // The label runs almost the full width of the box and has no value widget beside it, so a
    // frequency has to be written into this same text after the caption.
    lbl_StartFreq = DFT_Label(gbox_HighBand_2, "lbl_StartFreq", DFT_Corners(15, 65, 594, 104), "Start Rx Frequency :",
                              FORM_Font(FormFont::Helvetica25));
    lbl_StopFreq = DFT_Label(gbox_HighBand_2, "lbl_StopFreq", DFT_Corners(15, 105, 599, 144), "Stop Rx Frequency :",
                             FORM_Font(FormFont::Helvetica25));
    // Caption, number and unit form one string. Code that updates the distance must write all
    // three again, and the same holds for the resolution label below.
    lbl_MaxDistance = DFT_Label(gbox_HighBand_2, "lbl_MaxDistance", DFT_Corners(15, 145, 604, 184),
                                "Max Distance: 500 feet", FORM_Font(FormFont::Helvetica25));
    // The spelling Reselution is also part of the object name, so a lookup by name has to use it.
    lbl_Reselution = DFT_Label(gbox_HighBand_2, "lbl_Reselution", DFT_Corners(15, 185, 604, 224),
                               "Reselution: 22.5 ft", FORM_Font(FormFont::Helvetica25));

    // Each row here pairs a caption on the left with a value button on the right. The rows start
    // at 10, 60 and 110 inside the box.
    gbox_HighBand_2_2 = FORM_Place<QGroupBox>(this, "gbox_HighBand_2_2", DFT_Corners(10, 240, 619, 399));
    TextLabel1_2_2 = DFT_Label(gbox_HighBand_2_2, "TextLabel1_2_2", DFT_Corners(10, 10, 89, 49), "Cable:", FORM_Font(FormFont::Helvetica25));
    btn_Cable = DFT_ValueButton(gbox_HighBand_2_2, "btn_Cable", DFT_Corners(100, 10, 599, 49), "RG400", FORM_Font(FormFont::Helvetica25));
    TextLabel1_2_2_2 = DFT_Label(gbox_HighBand_2_2, "TextLabel1_2_2_2", DFT_Corners(10, 60, 239, 99),
                                 "Velocity Ratio (%):", FORM_Font(FormFont::Helvetica25));
    btn_VolRatio = DFT_ValueButton(gbox_HighBand_2_2, "btn_VolRatio", DFT_Corners(240, 60, 379, 99), "0.67", FORM_Font(FormFont::Helvetica25));
    TextLabel1_2_2_2_2 = DFT_Label(gbox_HighBand_2_2, "TextLabel1_2_2_2_2", DFT_Corners(10, 110, 239, 149),
                                   "Loss per 100 ft (dB)", FORM_Font(FormFont::Helvetica25));
    btn_Loss = DFT_ValueButton(gbox_HighBand_2_2, "btn_Loss", DFT_Corners(240, 110, 379, 149), "10", FORM_Font(FormFont::Helvetica25));

    // The right-hand buttons belong to the dialog itself, so their coordinates are not relative to
    // a group box. They are created from the bottom up, Exit first and Start Plot last.
    btn_Exit = DFT_PictureButton(this, "btn_Exit", DFT_Corners(640, 390, 795, 475), PicSign::LeftArrow, PicColour::Green, "Exit",
                       FORM_Font(FormFont::Schoolbook19Bold));
    btn_LoadState = DFT_PictureButton(this, "btn_LoadState", DFT_Corners(640, 300, 795, 385), PicSign::UpArrow, PicColour::Blue,
                            "Load/Save Setup", FORM_Font(FormFont::Times19Bold));
    btn_Cal = DFT_PictureButton(this, "btn_Cal", DFT_Corners(640, 170, 795, 255), PicSign::Star, PicColour::Orange, "Calibrate",
                      FORM_Font(FormFont::Schoolbook19Bold));
    btn_StartPlot = DFT_PictureButton(this, "btn_StartPlot", DFT_Corners(640, 45, 795, 130), PicSign::RightArrow, PicColour::Green,
                            "Start Plot", FORM_Font(FormFont::Schoolbook19Bold));
    // Needed although most widgets got a font when they were created: the plus and minus buttons
    // receive theirs only here.
    applyFonts();
    // Keeps Escape from rejecting the dialog directly, which would bypass the Exit handler.
    FORM_IgnoreEscape(this);

    connect(btn_FFT_Window, &QPushButton::clicked, this, &frm_ConfigPIMvsDistance::btn_FFT_WindowClicked);
    connect(btn_RxFreqStep, &QPushButton::clicked, this, &frm_ConfigPIMvsDistance::btn_FreqStepClicked);
    // Mind the names: RxFreqStepUp and RxFreqStepDown are the buttons, btn_RxFreqStepUP and
    // btn_RxFreqStepDown are their handlers, and btn_RxFreqStep is the value button between them.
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
    // A text widget added to the form must also join one of these lists, or it will miss the fonts
    // set again after an application font change.
    for (QLabel* l : {TextLabel1_2_4, lbl_FreqStep, lbl_StartFreq, lbl_StopFreq, lbl_MaxDistance, lbl_Reselution,
                      TextLabel1_2_2, TextLabel1_2_2_2, TextLabel1_2_2_2_2})
        l->setFont(FORM_Font(FormFont::Helvetica25));
    for (QPushButton* b : {btn_FFT_Window, btn_RxFreqStep, btn_Cable, btn_VolRatio, btn_Loss})
        b->setFont(FORM_Font(FormFont::Helvetica25));
    // The step signs use a smaller size than the values beside them.
    for (QPushButton* b : {RxFreqStepUp, RxFreqStepDown})
        b->setFont(FORM_Font(FormFont::Helvetica20));
    for (QPushButton* b : {btn_Exit, btn_Cal, btn_StartPlot})
        b->setFont(FORM_Font(FormFont::Schoolbook19Bold));
    btn_LoadState->setFont(FORM_Font(FormFont::Times19Bold));
}

void frm_ConfigPIMvsDistance::changeEvent(QEvent* event)
{
    // Only a change of the application's font matters here; the FontChange events caused by
    // setFont pass straight to the base class, so there is no loop.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

// Each handler passes its own signature as text, so renaming one means changing its string as
// well.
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
