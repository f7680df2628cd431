/*
 * Builds a dialog with two groups of two radio buttons, plus Cancel and OK, starting with Feet and
 * VSWR selected. A change in either group calls that group's virtual slot, so a derived class can
 * react at once. Cancel and OK only end the dialog with a result, and the selection stays in the
 * radio buttons. Fonts are applied once all the widgets exist and again when the application font
 * changes.
 */
#include "shell/frm_Units.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

frm_Units::frm_Units(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_Units", modal, QSize(780, 560), true, "Units",
                     palette().color(QPalette::Window));

    TextLabel1 = FORM_Place<QLabel>(this, "TextLabel1", QRect(20, 15, 746, 41));
    TextLabel1->setText("Units");
    TextLabel1->setAlignment(Qt::AlignCenter);

    // This call takes the address of the button group pointer, which has no value until then, so
    // it must come before the radio buttons that are given that pointer.
    btng_DistanceUnits = FORM_ExclusiveGroup(this, "btng_DistanceUnits", "Distance Units", QRect(15, 95, 505, 100),
                                             &btng_DistanceUnits_Buttons);
    rbtn_Distance_Feet = FORM_RadioButton(btng_DistanceUnits, btng_DistanceUnits_Buttons, "rbtn_Distance_Feet",
                                          "Feet", QRect(10, 25, 155, 71));
    rbtn_Distance_Meters = FORM_RadioButton(btng_DistanceUnits, btng_DistanceUnits_Buttons, "rbtn_Distance_Meters",
                                            "Meters", QRect(245, 25, 160, 71));
    // The default is checked before toggled is connected, so opening the dialog does not call the
    // change slot.
    rbtn_Distance_Feet->setChecked(true);

    btng_VSWRUnits = FORM_ExclusiveGroup(this, "btng_VSWRUnits", "VSWR Units", QRect(15, 210, 505, 100),
                                         &btng_VSWRUnits_Buttons);
    rbtn_VSWR = FORM_RadioButton(btng_VSWRUnits, btng_VSWRUnits_Buttons, "rbtn_VSWR", "VSWR", QRect(10, 25, 155, 71));
    rbtn_RLoss = FORM_RadioButton(btng_VSWRUnits, btng_VSWRUnits_Buttons, "rbtn_RLoss", "Return Loss (dB)",
                                  QRect(240, 25, 230, 71));
    rbtn_VSWR->setChecked(true);

    btn_Cancel = FORM_PictureButton(this, "btn_Cancel", QRect(670, 340, 100, 100), MSGBOX_CancelPicture(), font());
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(670, 450, 100, 100), MSGBOX_OKPicture(), font());

    applyFonts();

    // One button of each pair is enough: choosing Meters unchecks Feet, which emits toggled, and
    // choosing Feet again emits it once more. Connecting both buttons would call the slot twice
    // for one change. The slot drops the checked flag, so an override has to ask the buttons which
    // one is selected.
    connect(rbtn_Distance_Feet, &QRadioButton::toggled, this, &frm_Units::rbtn_DistanceUnits_Changed);
    connect(rbtn_VSWR, &QRadioButton::toggled, this, &frm_Units::rbtn_VSWR_Units_Changed);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
}

void frm_Units::applyFonts()
{
    // The title and the group boxes have fixed Helvetica fonts, so of the widgets set here only
    // Cancel and OK follow the dialog's own font.
    TextLabel1->setFont(FORM_Font(QStringLiteral("Helvetica"), 24, true));
    for (QGroupBox* g : {btng_DistanceUnits, btng_VSWRUnits})
        g->setFont(FORM_Font(QStringLiteral("Helvetica"), 19, true));
    for (QPushButton* b : {btn_Cancel, btn_OK})
        b->setFont(font());
}

void frm_Units::changeEvent(QEvent* event)
{
    // The pointers are unset until the constructor has filled them, so change events of other
    // types during construction must pass by without touching the widgets.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_Units::rbtn_DistanceUnits_Changed() { FORM_NotImplemented("frm_Units::rbtn_DistanceUnits_Changed()"); }
void frm_Units::rbtn_VSWR_Units_Changed() { FORM_NotImplemented("frm_Units::rbtn_VSWR_Units_Changed()"); }
