/*
 * Builds the network dialog at fixed positions: one disabled group for DHCP, one enabled group for
 * a static address, and three picture buttons. Cancel and OK each close the dialog and also call a
 * virtual slot, while Default calls its slot and leaves the dialog open. The slots here only
 * report that they are not implemented, so a derived class supplies the behaviour. Fonts are set
 * at the end of construction and again when the application font changes.
 */
#include "shell/frm_IPSettings.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

frm_IPSettings::frm_IPSettings(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_IPSettings", modal, QSize(600, 400), true, "IP Settings",
                     palette().color(QPalette::Window));

    btn_Cancle = FORM_PictureButton(this, "btn_Cancle", QRect(490, 10, 100, 100), MSGBOX_CancelPicture(), font());
    btn_Default = FORM_PictureButton(this, "btn_Default", QRect(490, 145, 100, 100),
                                     PIC_RoundButton(QSize(100, 100), PicSign::Star, PicColour::Orange, "Default"),
                                     font());
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(490, 285, 100, 100), MSGBOX_OKPicture(), font());

    gbox_IPSettings1 = FORM_Place<QGroupBox>(this, "gbox_IPSettings1", QRect(25, 10, 431, 131));
    // Disabling the group disables everything in it, so the DHCP choice and the host name can't be
    // operated.
    gbox_IPSettings1->setEnabled(false);
    rbtn_DHCP_IP = FORM_Place<QRadioButton>(gbox_IPSettings1, "rbtn_DHCP_IP", QRect(15, 15, 410, 36));
    rbtn_DHCP_IP->setText("Obtain IP Address (DHCP)");
    rbtn_DHCP_IP->setChecked(false);
    lbl_IPHostname = FORM_Place<QLabel>(gbox_IPSettings1, "lbl_IPHostname", QRect(35, 65, 146, 46));
    lbl_IPHostname->setText("Hostname:");
    le_IPHostname = FORM_Place<QLineEdit>(gbox_IPSettings1, "le_IPHostname", QRect(190, 65, 220, 45));
    // Disabled on its own as well: Qt keeps a child that was disabled explicitly that way even
    // when its group is enabled again.
    le_IPHostname->setEnabled(false);
    le_IPHostname->setText("Kivaro");
    le_IPHostname->setAlignment(Qt::AlignLeft);

    gbox_IPSettings2 = FORM_Place<QGroupBox>(this, "gbox_IPSettings2", QRect(25, 150, 431, 236));
    rbtn_Static_IP = FORM_Place<QRadioButton>(gbox_IPSettings2, "rbtn_Static_IP", QRect(15, 10, 365, 50));
    rbtn_Static_IP->setText("Use Static IP Address:");
    // The two radio buttons have different parents, and Qt makes only siblings exclusive. Checking
    // one does not clear the other, so code that switches the mode must set both.
    rbtn_Static_IP->setChecked(true);
    // The captions share x 40 and a height of 22 inside the static group; y counts from the
    // group's top, so the gateway caption at 190 lies at 340 on the dialog.
    auto label = [this](const char* objectName, int y, int width, const char* text) {
        auto* l = FORM_Place<QLabel>(gbox_IPSettings2, objectName, QRect(40, y, width, 22));
        l->setText(text);
        return l;
    };
    lbl_IPAddress = label("lbl_IPAddress", 76, 155, "IP Address:");
    lbl_IPMask = label("lbl_IPMask", 135, 155, "Subnet Mask:");
    lbl_IPGateway = label("lbl_IPGateway", 190, 150, "Gateway:");

    applyFonts();

    // Slots run in the order of connection: the dialog's result is set and it is hidden before
    // btn_Cancel_Clicked runs, yet exec() returns only after that slot has finished. OK works the
    // same way.
    connect(btn_Cancle, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Cancle, &QPushButton::clicked, this, &frm_IPSettings::btn_Cancel_Clicked);
    connect(btn_Default, &QPushButton::clicked, this, &frm_IPSettings::btn_Default_Clicked);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_OK, &QPushButton::clicked, this, &frm_IPSettings::btn_OK_Clicked);
}

void frm_IPSettings::applyFonts()
{
    for (QRadioButton* rb : {rbtn_DHCP_IP, rbtn_Static_IP})
        rb->setFont(FORM_Font(font(), 24, false));
    // The list type is written out because labels and a line edit have no common type that the
    // compiler could deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_IPHostname, le_IPHostname, lbl_IPAddress, lbl_IPMask,
                                                      lbl_IPGateway})
        w->setFont(FORM_Font(font(), 20, false));
}

void frm_IPSettings::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_IPSettings::btn_Cancel_Clicked() { FORM_NotImplemented("frm_IPSettings::btn_Cancel_Clicked()"); }
void frm_IPSettings::btn_Default_Clicked() { FORM_NotImplemented("frm_IPSettings::btn_Default_Clicked()"); }
void frm_IPSettings::btn_OK_Clicked() { FORM_NotImplemented("frm_IPSettings::btn_OK_Clicked()"); }
