/*
 * Builds the controls of an 800 by 600 graph view in a column from x = 640 to the right edge and
 * connects them to virtual slots. The left part stays free and nothing is drawn there by this
 * code. Small local functions create the picture, radio and marker buttons, and the connections
 * come last, so the starting state of the markers calls no slot. The slots only report through
 * FORM_NotImplemented until a derived class overrides them.
 */
#include "instrument/frm_Graph.h"

#include "toolkit/Artwork.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QPushButton>
#include <QRadioButton>

frm_Graph::frm_Graph(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QWidget(parent, fl)
{
    // A null or an empty name falls back to the class name; the null test has to come first
    // because *name reads the text.
    setObjectName(name && *name ? name : "frm_Graph");
    setFixedSize(800, 600);
    setBaseSize(800, 600);
    setWindowTitle("frm_Graph");
    // Set before the marker buttons are made, since their font is derived from font().
    setFont(FORM_Font("helvetica", 26, true));

    const QFont pictureFont = FORM_Font("new century schoolbook", 19, false);
    // The picture parameter is generic, so the same function takes what PIC_RoundButton and what
    // ART_SearchButton return.
    auto picture = [&](const char* objectName, int x, int y, int w, int h, const auto& pm) {
        return FORM_PictureButton(this, objectName, QRect(x, y, w, h), pm, pictureFont);
    };
    auto radio = [&](const char* objectName, int y) {
        auto* r = FORM_Place<QRadioButton>(this, objectName, QRect(645, y, 145, 30));
        r->setFont(FORM_Font("times", 19, false));
        return r;
    };
    // A marker button stays down when pressed. No button group joins the two, so pressing one does
    // not release the other; keeping one active is up to the slots.
    auto marker = [&](const char* objectName, int x, const char* text, bool on) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(objectName);
        b->setGeometry(x, 145, 75, 86);
        b->setFont(FORM_Font(font(), 24, true));
        b->setCheckable(true);
        b->setChecked(on);
        return b;
    };
    // Pictures are 6 pixels smaller than their buttons each way: 69 by 80 in 75 by 86, and 150 by
    // 80 in 156 by 86 for Exit. The rows start at 145, 235, 325, 415 and 505, which leaves 4
    // pixels between them.
    const QSize small(69, 80);
    btn_Exit = picture("btn_Exit", 640, 505, 156, 86,
                       PIC_RoundButton(QSize(150, 80), PicSign::LeftArrow, PicColour::Blue, "Exit"));
    rbtn_BuzzerOff = radio("rbtn_BuzzerOff", 75);
    rbtn_BuzzerOff_2 = radio("rbtn_BuzzerOff_2", 110);
    btn_Marker_Left_Clicked = picture("btn_Marker_Left_Clicked", 640, 235, 75, 86,
                                      PIC_RoundButton(small, PicSign::LeftArrow, PicColour::Blue, ""));
    btn_Marker_Right_Clicked = picture("btn_Marker_Right_Clicked", 720, 235, 75, 86,
                                       PIC_RoundButton(small, PicSign::RightArrow, PicColour::Blue, ""));
    // While one of these is held down Qt sends clicked again and again, so the slot behind it must
    // cope with a quick series of calls.
    for (QPushButton* b : {btn_Marker_Left_Clicked, btn_Marker_Right_Clicked})
        b->setAutoRepeat(true);
    // The first flag chooses peak or valley, the second left or right.
    btn_Peak_Left = picture("btn_Peak_Left", 640, 325, 75, 86, ART_SearchButton(small, true, true));
    btn_Valley_Left = picture("btn_Valley_Left", 640, 415, 75, 86, ART_SearchButton(small, false, true));
    btn_Peak_Right = picture("btn_Peak_Right", 720, 325, 75, 86, ART_SearchButton(small, true, false));
    btn_Valley_Right = picture("btn_Valley_Right", 720, 415, 75, 86, ART_SearchButton(small, false, false));
    btn_Marker1_Clicked = marker("btn_Marker1_Clicked", 640, "1", true);
    btn_Marker2_Clicked = marker("btn_Marker2_Clicked", 720, "2", false);

    connect(btn_Exit, &QPushButton::clicked, this, &frm_Graph::Exit);
    connect(btn_Marker_Left_Clicked, &QPushButton::clicked, this, &frm_Graph::Left_Slow_Clicked);
    connect(btn_Marker_Right_Clicked, &QPushButton::clicked, this, &frm_Graph::Right_Slow_Clicked);
    connect(btn_Peak_Left, &QPushButton::clicked, this, &frm_Graph::btn_PeakLeft_Clicked);
    connect(btn_Valley_Left, &QPushButton::clicked, this, &frm_Graph::btn_ValleyLeft_Clicked);
    connect(btn_Peak_Right, &QPushButton::clicked, this, &frm_Graph::btn_PeakRight_Clicked);
    connect(btn_Valley_Right, &QPushButton::clicked, this, &frm_Graph::btn_ValleyRight_Clicked);
    // On a tap Qt sends toggled before clicked, so Marker_1_Toggled runs ahead of
    // Marker_1_Clicked, whatever the order of these lines. A setChecked() from code that changes
    // the state sends toggled alone.
    connect(btn_Marker1_Clicked, &QPushButton::clicked, this, &frm_Graph::Marker_1_Clicked);
    connect(btn_Marker1_Clicked, &QPushButton::toggled, this, &frm_Graph::Marker_1_Toggled);
    connect(btn_Marker2_Clicked, &QPushButton::clicked, this, &frm_Graph::Marker_2_Clicked);
    connect(btn_Marker2_Clicked, &QPushButton::toggled, this, &frm_Graph::Marker_2_Toggled);
}

void frm_Graph::Exit() { FORM_NotImplemented("frm_Graph::Exit()"); }
void frm_Graph::Left_Slow_Clicked() { FORM_NotImplemented("frm_Graph::Left_Slow_Clicked()"); }
void frm_Graph::Marker_1_Clicked() { FORM_NotImplemented("frm_Graph::Marker_1_Clicked()"); }
void frm_Graph::Marker_1_Toggled(bool) { FORM_NotImplemented("frm_Graph::Marker_1_Toggled(bool)"); }
void frm_Graph::Marker_2_Clicked() { FORM_NotImplemented("frm_Graph::Marker_2_Clicked()"); }
void frm_Graph::Marker_2_Toggled(bool) { FORM_NotImplemented("frm_Graph::Marker_2_Toggled(bool)"); }
void frm_Graph::Right_Slow_Clicked() { FORM_NotImplemented("frm_Graph::Right_Slow_Clicked()"); }
void frm_Graph::Valley_Clicked() { FORM_NotImplemented("frm_Graph::Valley_Clicked()"); }
void frm_Graph::btn_PeakLeft_Clicked() { FORM_NotImplemented("frm_Graph::btn_PeakLeft_Clicked()"); }
void frm_Graph::btn_PeakRight_Clicked() { FORM_NotImplemented("frm_Graph::btn_PeakRight_Clicked()"); }
void frm_Graph::btn_ValleyRight_Clicked() { FORM_NotImplemented("frm_Graph::btn_ValleyRight_Clicked()"); }
void frm_Graph::btn_ValleyLeft_Clicked() { FORM_NotImplemented("frm_Graph::btn_ValleyLeft_Clicked()"); }
