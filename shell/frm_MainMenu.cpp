/*
 * Builds the main menu page: a grid of picture buttons, plus a few plain widgets for SCPI direct
 * mode, shutdown and a demo notice that lie in the same area. Each button is connected to a
 * virtual slot whose body here only reports that it is not implemented, so the actions come from a
 * derived class. The form's font is set first because the picture buttons take it from their
 * parent as they are made. changeEvent later passes a new font on to some of the widgets.
 */
#include "shell/frm_MainMenu.h"

#include "shell/MenuArt.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Size of a picture button. The grid has columns at x 15, 175, 335, 495 and 655 and rows at y 50,
// 235 and 420; the last button ends at 789 by 594, inside the 800 x 600 page.
const QSize ButtonSize(134, 174);

// A button without picture or text; whoever uses it has to set its caption.
QPushButton* plainButton(QWidget* parent, const char* name, const QRect& place)
{
    auto* b = FORM_Place<QPushButton>(parent, name, place);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The point is the button's top-left corner. The caption goes into the picture together with the
// icon and is not set as button text here.
QPushButton* menuButton(QWidget* parent, const char* name, QPoint at, MenuIcon icon, const char* caption)
{
    return FORM_PictureButton(parent, name, QRect(at, ButtonSize), MENU_Picture(icon, caption),
                              parent->font());
}

}  // namespace

frm_MainMenu::frm_MainMenu(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QWidget(parent, fl)
{
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("frm_MainMenu"));
    setWindowTitle("Form1");
    // All positions are absolute, so the page must not be resized.
    setFixedSize(800, 600);
    // Must come before the buttons: menuButton passes on parent->font() as it is at that moment.
    setFont(FORM_Font("times", 25, false));
    setFocusPolicy(Qt::NoFocus);

    // From here to TextLabel1 the widgets overlap the grid; the red button, for example, covers x
    // 230 to 560 and y 90 to 264, across buttons of the top and middle rows. Nothing here hides
    // either set, and siblings made later lie on top, so visibility has to be controlled from
    // outside this constructor.
    lbl_SCPIDirect = FORM_Place<QLabel>(this, "lbl_SCPIDirect", QRect(255, 15, 275, 51));
    lbl_SCPIDirect->setText("SCPI Direct Mode");
    lbl_SCPIDirect->setAlignment(Qt::AlignCenter);
    btn_Direct_TxOff = plainButton(this, "btn_Direct_TxOff", QRect(230, 90, 330, 174));
    // A copy of the palette, which has no effect until setPalette below.
    QPalette red = btn_Direct_TxOff->palette();
    red.setColor(QPalette::Button, QColor(255, 0, 0));
    red.setColor(QPalette::ButtonText, Qt::white);
    red.setColor(QPalette::WindowText, Qt::white);
    btn_Direct_TxOff->setPalette(red);
    // Fills the rectangle with the background role, which for a push button is Button, so the red
    // shows behind whatever the style draws.
    btn_Direct_TxOff->setAutoFillBackground(true);
    btn_Exit_SCPI_Direct = plainButton(this, "btn_Exit_SCPI_Direct", QRect(230, 285, 330, 174));
    btn_Shut_Down = plainButton(this, "btn_Shut_Down", QRect(455, 235, 134, 174));
    TextLabel1 = FORM_Place<QLabel>(this, "TextLabel1", QRect(225, 260, 365, 101));
    TextLabel1->setText("For Report Demo Only !!!!");

    // Names and captions do not always match: btn_DTX and btn_Tavexo both read "Tavexo" but have
    // different slots, and btn_DTF reads "Remote".
    btn_DTX = menuButton(this, "btn_DTX", {655, 50}, MenuIcon::CrossHairGlobe, "Tavexo");
    btn_DTF = menuButton(this, "btn_DTF", {655, 235}, MenuIcon::TwoScreens, "Remote");
    btn_QuickStartGuide = menuButton(this, "btn_QuickStartGuide", {655, 420}, MenuIcon::Book, "Quick Start Guide");
    btn_Configure = menuButton(this, "btn_Configure", {495, 420}, MenuIcon::ToolCase, "Configure System");
    btn_ManageResources =
        menuButton(this, "btn_ManageResources", {335, 420}, MenuIcon::WasteBasket, "Manage Resources");
    btn_ManageSnapshots = menuButton(this, "btn_ManageSnapshots", {175, 420}, MenuIcon::Camera, "Manage Snapshots");
    btn_ManageReports = menuButton(this, "btn_ManageReports", {15, 420}, MenuIcon::Documents, "Manage Reports");
    btn_DAS = menuButton(this, "btn_DAS", {15, 235}, MenuIcon::BlockDiagram, "DAS Test");
    btn_CLoss = menuButton(this, "btn_CLoss", {175, 235}, MenuIcon::WaveDashed, "Cable Loss");
    // Stands at x 370, off the column grid, and ends at 504, so it reaches under the column at
    // 495.
    btn_Tavexo = menuButton(this, "btn_Tavexo", {370, 235}, MenuIcon::CrossHairGlobe, "Tavexo");
    btn_IM_Sweep = menuButton(this, "btn_IM_Sweep", {495, 50}, MenuIcon::Oscilloscope, "Frequency Sweep");
    btn_Freq_Sweep = menuButton(this, "btn_Freq_Sweep", {335, 50}, MenuIcon::BarChart, "RX Interference");
    btn_PIM_vs_Time = menuButton(this, "btn_PIM_vs_Time", {175, 50}, MenuIcon::LineChart, "PIM vs. Time");
    btn_PIM_RLoss = menuButton(this, "btn_PIM_RLoss", {15, 50}, MenuIcon::StarOfLife, "PIM and Return Loss");

    // The slots are virtual, so a click reaches the override of a derived form although the
    // connection is made in the base constructor.
    connect(btn_Direct_TxOff, &QPushButton::clicked, this, &frm_MainMenu::Direct_ShutTxOff);
    connect(btn_Exit_SCPI_Direct, &QPushButton::clicked, this, &frm_MainMenu::ExitSCPI_Direct);
    connect(btn_Shut_Down, &QPushButton::clicked, this, &frm_MainMenu::Shutdown_Clicked);
    connect(btn_DTX, &QPushButton::clicked, this, &frm_MainMenu::btn_DTX_Clicked);
    connect(btn_DTF, &QPushButton::clicked, this, &frm_MainMenu::DTF_Clicked);
    connect(btn_QuickStartGuide, &QPushButton::clicked, this, &frm_MainMenu::QuickStartGuide_Clicked);
    connect(btn_Configure, &QPushButton::clicked, this, &frm_MainMenu::Configure_Clicked);
    connect(btn_ManageResources, &QPushButton::clicked, this, &frm_MainMenu::ManageResources_Clicked);
    connect(btn_ManageSnapshots, &QPushButton::clicked, this, &frm_MainMenu::ManageSnapshots__Clicked);
    connect(btn_ManageReports, &QPushButton::clicked, this, &frm_MainMenu::ManageReport_Clicked);
    connect(btn_DAS, &QPushButton::clicked, this, &frm_MainMenu::DAS_Clicked);
    connect(btn_CLoss, &QPushButton::clicked, this, &frm_MainMenu::btn_CLoss_Clicked);
    connect(btn_Tavexo, &QPushButton::clicked, this, &frm_MainMenu::PIM_vs_Distance_Clicked);
    // The button captioned "Frequency Sweep" leads to PIM_Sweep_Clicked, and the one captioned "RX
    // Interference" to Frequency_Sweep_Clicked. Go by the connection, not by the caption, when
    // changing either.
    connect(btn_IM_Sweep, &QPushButton::clicked, this, &frm_MainMenu::PIM_Sweep_Clicked);
    connect(btn_Freq_Sweep, &QPushButton::clicked, this, &frm_MainMenu::Frequency_Sweep_Clicked);
    connect(btn_PIM_vs_Time, &QPushButton::clicked, this, &frm_MainMenu::PIM_vs_Time_Clicked);
    connect(btn_PIM_RLoss, &QPushButton::clicked, this, &frm_MainMenu::PIM_RLoss_Clicked);

    // Applies the fonts once by hand, now that the widgets exist.
    changeEvent(nullptr);
}

void frm_MainMenu::changeEvent(QEvent* e)
{
    // setFont in the constructor can already bring a FontChange, before there are any widgets.
    // btn_PIM_RLoss is made last, so it stands for all of them; the test needs it to be null until
    // then.
    if ((!e || e->type() == QEvent::FontChange) && btn_PIM_RLoss) {
        lbl_SCPIDirect->setFont(FORM_Font(font(), 24, true));
        // These two buttons get the form's font again on each change; the other picture buttons
        // are not touched here.
        btn_ManageSnapshots->setFont(font());
        btn_ManageReports->setFont(font());
    }
    // The constructor's call has no event to pass on, and the base class must not be given null.
    if (e)
        QWidget::changeEvent(e);
}

void frm_MainMenu::Configure_Clicked() { FORM_NotImplemented("frm_MainMenu::Configure_Clicked()"); }
void frm_MainMenu::DAS_Clicked() { FORM_NotImplemented("frm_MainMenu::DAS_Clicked()"); }
void frm_MainMenu::DTF_Clicked() { FORM_NotImplemented("frm_MainMenu::DTF_Clicked()"); }
void frm_MainMenu::Direct_ShutTxOff() { FORM_NotImplemented("frm_MainMenu::Direct_ShutTxOff()"); }
void frm_MainMenu::ExitSCPI_Direct() { FORM_NotImplemented("frm_MainMenu::ExitSCPI_Direct()"); }
void frm_MainMenu::Frequency_Sweep_Clicked() { FORM_NotImplemented("frm_MainMenu::Frequency_Sweep_Clicked()"); }
void frm_MainMenu::ManageReport_Clicked() { FORM_NotImplemented("frm_MainMenu::ManageReport_Clicked()"); }
void frm_MainMenu::ManageResources_Clicked() { FORM_NotImplemented("frm_MainMenu::ManageResources_Clicked()"); }
void frm_MainMenu::ManageSnapshots__Clicked() { FORM_NotImplemented("frm_MainMenu::ManageSnapshots__Clicked()"); }
void frm_MainMenu::PIM_RLoss_Clicked() { FORM_NotImplemented("frm_MainMenu::PIM_RLoss_Clicked()"); }
void frm_MainMenu::PIM_Sweep_Clicked() { FORM_NotImplemented("frm_MainMenu::PIM_Sweep_Clicked()"); }
void frm_MainMenu::PIM_vs_Distance_Clicked() { FORM_NotImplemented("frm_MainMenu::PIM_vs_Distance_Clicked()"); }
void frm_MainMenu::PIM_vs_Time_Clicked() { FORM_NotImplemented("frm_MainMenu::PIM_vs_Time_Clicked()"); }
void frm_MainMenu::QuickStartGuide_Clicked() { FORM_NotImplemented("frm_MainMenu::QuickStartGuide_Clicked()"); }
// No button of this form is connected to this slot.
void frm_MainMenu::RxBandWidth_Clicked() { FORM_NotImplemented("frm_MainMenu::RxBandWidth_Clicked()"); }
void frm_MainMenu::Shutdown_Clicked() { FORM_NotImplemented("frm_MainMenu::Shutdown_Clicked()"); }
void frm_MainMenu::btn_DTX_Clicked() { FORM_NotImplemented("frm_MainMenu::btn_DTX_Clicked()"); }
void frm_MainMenu::btn_CLoss_Clicked() { FORM_NotImplemented("frm_MainMenu::btn_CLoss_Clicked()"); }
