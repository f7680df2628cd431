/*
 * Lays out an 800 by 600 screen with a transmit group at the bottom, a block of readouts in the
 * middle and a column of picture buttons on the right. Clicks go to virtual slots whose versions
 * here only report their name through FORM_NotImplemented, so a subclass overrides them to make
 * the screen work. The texts set here stay until other code changes them, as this class does not
 * update them. Fonts are set after all widgets exist and again on an application font change.
 */
#include "measure/pim/frm_LiveIM.h"

#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// With centred false the label keeps QLabel's own alignment, which is left and vertically centred.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r, bool centred)
{
    auto* l = FORM_Place<QLabel>(parent, name, r);
    l->setText(text);
    if (centred)
        l->setAlignment(Qt::AlignCenter);
    return l;
}

QPushButton* toneButton(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* b = FORM_Place<QPushButton>(parent, name, r);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    // palette() gives a read-only reference, so the colours are changed in a copy and handed back
    // with setPalette. Only the button face and its text change; the other roles stay as they
    // were.
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, QColor(0, 0, 127));
    pal.setColor(QPalette::ButtonText, Qt::white);
    b->setPalette(pal);
    b->setAutoFillBackground(true);
    return b;
}

// Fixes the column's x and size, so callers choose only the height on the screen. The 150 by 80
// picture leaves six pixels spare in each direction, and the button's right edge lies at 640 + 156
// = 796 of 800.
QPushButton* sideButton(QWidget* parent, const char* name, int y, PicSign sign, PicColour colour,
                        const char* caption, const QFont& font)
{
    return FORM_PictureButton(parent, name, QRect(640, y, 156, 86),
                              PIC_RoundButton(QSize(150, 80), sign, colour, caption), font);
}

}  // namespace

frm_LiveIM::frm_LiveIM(QWidget* parent, const char* name, Qt::WindowFlags fl) : QWidget(parent, fl)
{
    // A null or empty name falls back to the class name. The null test has to come first, because
    // *name reads through the pointer.
    setObjectName(name && *name ? name : "frm_LiveIM");
    resize(800, 600);
    setWindowTitle("Form6");

    // Children of this group are placed from its corner, so btn_F1 at (125, 100) lands at (285,
    // 530) on the screen. They form a small table: power at y 50 and frequency at y 100, with the
    // first tone in the left column and the second in the right.
    grp_Tx = FORM_Place<QGroupBox>(this, "grp_Tx", QRect(160, 430, 460, 151));
    grp_Tx->setTitle("Transmit Signals");
    // The label numbers do not match the tones: lbl_1 reads F2 and heads the right column, while
    // lbl_2 reads F1 and heads the left one.
    lbl_1 = label(grp_Tx, "lbl_1", "F2", QRect(300, 20, 130, 20), true);
    TextLabel3_3 = label(grp_Tx, "TextLabel3_3", "Power", QRect(5, 50, 90, 31), false);
    btn_F1 = toneButton(grp_Tx, "btn_F1", "869.0 MHz", QRect(125, 100, 155, 40));
    btn_P1 = toneButton(grp_Tx, "btn_P1", "43.1 dBm", QRect(125, 50, 155, 40));
    btn_P2 = toneButton(grp_Tx, "btn_P2", "43.0 dBm", QRect(295, 50, 155, 40));
    btn_F2 = toneButton(grp_Tx, "btn_F2", "894.0 MHz", QRect(295, 100, 155, 40));
    TextLabel3_3_2 = label(grp_Tx, "TextLabel3_3_2", "Frequency", QRect(5, 100, 120, 31), false);
    lbl_2 = label(grp_Tx, "lbl_2", "F1", QRect(140, 20, 130, 20), true);

    btn_On = FORM_PictureButton(this, "btn_On", QRect(480, 190, 130, 130),
                                PIC_RoundButton(QSize(128, 128), PicSign::RightArrow, PicColour::Green, QString()),
                                FORM_Font(FormFont::Schoolbook19Bold));
    // Shares its rectangle with btn_On. Being created later, it lies on top and takes the clicks
    // while both are visible, so which of the two the user can press depends on hiding the other.
    btn_Off = FORM_PictureButton(this, "btn_Off", QRect(480, 190, 130, 130),
                                 PIC_RoundButton(QSize(128, 128), PicSign::Cross, PicColour::Red, QString()),
                                 FORM_Font(FormFont::Schoolbook19Bold));
    btn_Off->setFlat(true);

    // The readouts fit together without gaps, so changing one rectangle means changing its
    // neighbours. lbl_MinIM spans x 170 to 390 and lbl_MaxIM 390 to 610; below them the rows end
    // at x 480, where the On and Off buttons begin and fill y 190 to 320.
    lbl_MaxIM = label(this, "lbl_MaxIM", QString(), QRect(390, 150, 220, 40), true);
    btn_IM = FORM_Place<QPushButton>(this, "btn_IM", QRect(170, 270, 310, 50));
    btn_IM->setText("IM3 @ 844.0 MHz");
    btn_IM->setFocusPolicy(Qt::NoFocus);
    lbl_RF_Sate = label(this, "lbl_RF_Sate", " RF ON", QRect(365, 190, 115, 40), true);
    lbl_ = label(this, "lbl_", QString(), QRect(170, 190, 195, 40), false);
    lbl_RLoss = label(this, "lbl_RLoss", " Return Loss = 15.4 dB", QRect(170, 230, 310, 40), true);
    lbl_MinIM = label(this, "lbl_MinIM", QString(), QRect(170, 150, 220, 40), true);

    const QFont pf = FORM_Font(FormFont::Schoolbook19Bold);
    // The column advances by 90 pixels per button, from 55 to 325, and Exit stands apart at 505,
    // which leaves the place at 415 empty.
    btn_RecoredMeasurment =
        sideButton(this, "btn_RecoredMeasurment", 55, PicSign::Tick, PicColour::Green, "Record Reading", pf);
    btn_SingleFreq_Gen_Report =
        sideButton(this, "btn_SingleFreq_Gen_Report", 145, PicSign::Star, PicColour::Orange, "Report Menu", pf);
    btn_DisplayPIMvsTime =
        sideButton(this, "btn_DisplayPIMvsTime", 235, PicSign::UpArrow, PicColour::Blue, "Graph", pf);
    // This button alone in the column takes a font other than pf.
    btn_Load_Save = sideButton(this, "btn_Load_Save", 325, PicSign::RightArrow, PicColour::Blue, "Load/Save Setup",
                               FORM_Font("times", 19, true));
    btn_SingleFreq_Exit =
        sideButton(this, "btn_SingleFreq_Exit", 505, PicSign::LeftArrow, PicColour::Blue, "Exit", pf);

    // Has to follow the creation of the group, labels and tone buttons, whose pointers it uses.
    applyFonts();

    // The slots are virtual, so these connections reach a subclass's overrides without being
    // repeated there. Connecting the same signal again in a subclass would run the slot twice per
    // click.
    connect(btn_SingleFreq_Exit, &QPushButton::clicked, this, &frm_LiveIM::btn_Exit_Clicked);
    connect(btn_SingleFreq_Gen_Report, &QPushButton::clicked, this, &frm_LiveIM::btn_Report_Clicked);
    connect(btn_Load_Save, &QPushButton::clicked, this, &frm_LiveIM::LoadSaveSetting);
    connect(btn_RecoredMeasurment, &QPushButton::clicked, this, &frm_LiveIM::RecoredReading);
    connect(btn_F1, &QPushButton::clicked, this, &frm_LiveIM::SetF1);
    connect(btn_P1, &QPushButton::clicked, this, &frm_LiveIM::SetP1);
    connect(btn_P2, &QPushButton::clicked, this, &frm_LiveIM::SetP2);
    connect(btn_F2, &QPushButton::clicked, this, &frm_LiveIM::SetF2);
    connect(btn_IM, &QPushButton::clicked, this, &frm_LiveIM::SetIM);
    connect(btn_Off, &QPushButton::clicked, this, &frm_LiveIM::btn_Off_Clicked);
    connect(btn_On, &QPushButton::clicked, this, &frm_LiveIM::btn_On_Clicked);
    connect(btn_DisplayPIMvsTime, &QPushButton::clicked, this, &frm_LiveIM::btn_DisplayPIMvsTime_Clicked);
}

void frm_LiveIM::applyFonts()
{
    grp_Tx->setFont(FORM_Font(FormFont::Schoolbook19Bold));
    // The list mixes buttons and labels, from which C++ cannot deduce one element type, so the
    // base class pointer is spelled out. The loop below holds labels only and needs no such help.
    for (QWidget* w : std::initializer_list<QWidget*>{btn_F1, btn_P1, btn_P2, btn_F2, lbl_MaxIM, btn_IM, lbl_RF_Sate,
                                                      lbl_, lbl_RLoss, lbl_MinIM})
        w->setFont(FORM_Font(FormFont::Schoolbook25));
    for (QLabel* l : {lbl_1, TextLabel3_3, TextLabel3_3_2, lbl_2})
        l->setFont(FORM_Font(FormFont::Schoolbook19Bold));
}

void frm_LiveIM::changeEvent(QEvent* event)
{
    // Only a change of the application-wide font matters here; the FontChange events that setFont
    // causes on single widgets do not match, so the call does not repeat itself.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QWidget::changeEvent(event);
}

// Base versions that only report their name. An override takes the place of the report and should
// not call it.
void frm_LiveIM::Calibrate() { FORM_NotImplemented("frm_LiveIM::Calibrate()"); }
void frm_LiveIM::LoadSaveSetting() { FORM_NotImplemented("frm_LiveIM::LoadSaveSetting()"); }
void frm_LiveIM::RecoredReading() { FORM_NotImplemented("frm_LiveIM::RecoredReading()"); }
void frm_LiveIM::SetF1() { FORM_NotImplemented("frm_LiveIM::SetF1()"); }
void frm_LiveIM::SetF2() { FORM_NotImplemented("frm_LiveIM::SetF2()"); }
void frm_LiveIM::SetIM() { FORM_NotImplemented("frm_LiveIM::SetIM()"); }
void frm_LiveIM::SetP1() { FORM_NotImplemented("frm_LiveIM::SetP1()"); }
void frm_LiveIM::SetP2() { FORM_NotImplemented("frm_LiveIM::SetP2()"); }
void frm_LiveIM::btn_DisplayPIMvsTime_Clicked() { FORM_NotImplemented("frm_LiveIM::btn_DisplayPIMvsTime_Clicked()"); }
void frm_LiveIM::btn_Exit_Clicked() { FORM_NotImplemented("frm_LiveIM::btn_Exit_Clicked()"); }
void frm_LiveIM::btn_Off_Clicked() { FORM_NotImplemented("frm_LiveIM::btn_Off_Clicked()"); }
void frm_LiveIM::btn_OnOff(bool) { FORM_NotImplemented("frm_LiveIM::btn_OnOff()"); }
void frm_LiveIM::btn_On_Clicked() { FORM_NotImplemented("frm_LiveIM::btn_On_Clicked()"); }
void frm_LiveIM::btn_Report_Clicked() { FORM_NotImplemented("frm_LiveIM::btn_Report_Clicked()"); }
