/*
 * Builds a fixed 800 by 600 page with a centred title and nine picture buttons in two rows, each
 * connected to a virtual slot. A derived class changes what a button does by overriding its slot,
 * without connecting anything again. The constructor sets the page font first, creates the
 * widgets, connects them, and finally calls changeEvent with a null event to apply the fonts.
 * Later font changes of the page take the same path.
 */
#include "shell/frm_configure.h"

#include "shell/MenuArt.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_configure::frm_configure(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QWidget(parent, fl)
{
    // A null or empty name falls back to the class name, so the object has a name in either case.
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("frm_configure"));
    setWindowTitle("Base");
    setFixedSize(800, 600);
    // Must come before the buttons, because the helper below hands each one the page's current
    // font.
    setFont(FORM_Font("times", 25, false));

    lbl_config = FORM_Place<QLabel>(this, "lbl_config", QRect(195, 15, 400, 50));
    lbl_config->setText("System Configuration");
    lbl_config->setAlignment(Qt::AlignCenter);

    // Gives the buttons one common size. Columns start 155 pixels apart, so a width of 134 leaves
    // a gap of 21, and the last column ends at 645 + 134 = 779, inside the 800 pixel page. The
    // upper row ends at 120 + 174 = 294, well above the lower one at 360.
    auto button = [this](const char* name, QPoint at, MenuIcon icon, const char* caption) {
        return FORM_PictureButton(this, name, QRect(at, QSize(134, 174)), MENU_Picture(icon, caption), font());
    };
    btn_TimeDate = button("btn_TimeDate", {25, 120}, MenuIcon::Calendar, "Date & Time");
    btn_Buzzer = button("btn_Buzzer", {180, 120}, MenuIcon::Speaker, "Audio Settings");
    btn_PowerInterval = button("btn_PowerInterval", {335, 120}, MenuIcon::ClockFace, "RF Power On Timer");
    btn_ManageLabels = button("btn_ManageLabels", {490, 120}, MenuIcon::Clapperboard, "Manage Labels");
    btn_About = button("btn_About", {645, 120}, MenuIcon::Info, "About");
    btn_IPSettings = button("btn_IPSettings", {25, 360}, MenuIcon::NetworkGlobe, "IP Settings");
    btn_SoftwareUpdate = button("btn_SoftwareUpdate", {180, 360}, MenuIcon::DatabaseTick, "S/W Updates");
    btn_Units = button("btn_Units", {335, 360}, MenuIcon::Gauge, "Unit Defaults");
    // Keep this the last widget created: changeEvent takes a non-null btn_Exit as the sign that
    // the page is complete.
    btn_Exit = button("btn_Exit", {645, 360}, MenuIcon::BackArrow, "Exit");

    connect(btn_TimeDate, &QPushButton::clicked, this, &frm_configure::TimeDate);
    connect(btn_Buzzer, &QPushButton::clicked, this, &frm_configure::Buzzer);
    connect(btn_PowerInterval, &QPushButton::clicked, this, &frm_configure::PowerInterval);
    connect(btn_ManageLabels, &QPushButton::clicked, this, &frm_configure::ManageLabels);
    connect(btn_About, &QPushButton::clicked, this, &frm_configure::About);
    connect(btn_IPSettings, &QPushButton::clicked, this, &frm_configure::IPSettings);
    connect(btn_SoftwareUpdate, &QPushButton::clicked, this, &frm_configure::SoftwareUpdate);
    connect(btn_Units, &QPushButton::clicked, this, &frm_configure::btn_Units_Clicked);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_configure::btn_Exit_Clicked);

    // The FontChange from setFont above came too early to have any effect, so the fonts are
    // applied here. During construction this call runs the version in this class, even when a
    // derived class overrides it.
    changeEvent(nullptr);
}

void frm_configure::changeEvent(QEvent* e)
{
    if ((!e || e->type() == QEvent::FontChange) && btn_Exit) {
        // The title font is built from scratch, so it keeps its face and its 24 pixel height
        // whatever font the page is given.
        QFont title("Helvetica");
        title.setPixelSize(24);
        title.setBold(true);
        lbl_config->setFont(title);
        // The search covers all descendants, so push buttons that a derived class adds to the page
        // also take the page font at the next font change, replacing a font of their own.
        for (QPushButton* b : findChildren<QPushButton*>())
            b->setFont(font());
    }
    if (e)
        QWidget::changeEvent(e);
}

// These bodies run for slots that a derived class does not override. A new button needs a slot
// declared in the header and a connect in the constructor.
void frm_configure::About() { FORM_NotImplemented("frm_configure::About()"); }
void frm_configure::Buzzer() { FORM_NotImplemented("frm_configure::Buzzer()"); }
void frm_configure::CalTouchScreen() { FORM_NotImplemented("frm_configure::CalTouchScreen()"); }
void frm_configure::FreqAllocation() { FORM_NotImplemented("frm_configure::FreqAllocation()"); }
void frm_configure::IPSettings() { FORM_NotImplemented("frm_configure::IPSettings()"); }
void frm_configure::SoftwareUpdate() { FORM_NotImplemented("frm_configure::SoftwareUpdate()"); }
void frm_configure::ManageLabels() { FORM_NotImplemented("frm_configure::ManageLabels()"); }
void frm_configure::PowerInterval() { FORM_NotImplemented("frm_configure::PowerInterval()"); }
void frm_configure::RxBandWidth_clicked() { FORM_NotImplemented("frm_configure::RxBandWidth_clicked()"); }
void frm_configure::TimeDate() { FORM_NotImplemented("frm_configure::TimeDate()"); }
void frm_configure::btn_Default_Clicked() { FORM_NotImplemented("frm_configure::btn_Default_Clicked()"); }
void frm_configure::btn_Exit_Clicked() { FORM_NotImplemented("frm_configure::btn_Exit_Clicked()"); }
void frm_configure::btn_Units_Clicked() { FORM_NotImplemented("frm_configure::btn_Units_Clicked()"); }
