/*
 * Builds the date and time dialog at fixed positions and routes its signals to virtual slots,
 * which in this class just report that they are not implemented. The constructor creates the
 * widgets, gives them their starting values, sets the fonts and connects the signals last.
 * applyFonts is shared by the constructor and changeEvent, so a new application font gives the
 * same look as a new form.
 */
#include "shell/frm_DateTime.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

frm_DateTime::frm_DateTime(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_DateTime", modal, QSize(780, 560), true, "Date and Time Settings",
                     palette().color(QPalette::Window));

    // Creates a caption as a child of the dialog and returns it, so that the caller can keep the
    // pointer and change its alignment.
    auto label = [this](const char* objectName, const QRect& place, const char* text) {
        auto* l = FORM_Place<QLabel>(this, objectName, place);
        l->setText(text);
        return l;
    };
    lbl_Date = label("lbl_Date", QRect(10, 90, 90, 51), "Date:");
    lbl_Date->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_1 = label("lbl_1", QRect(170, 100, 9, 38), "/");
    lbl_1_2 = label("lbl_1_2", QRect(225, 100, 9, 38), "/");
    lbl_Time = label("lbl_Time", QRect(5, 240, 90, 51), "Time:");
    lbl_Time->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_1_3 = label("lbl_1_3", QRect(155, 245, 9, 38), ":");

    auto spinBox = [this](const char* objectName, const QRect& place, int value) {
        auto* s = FORM_Place<QSpinBox>(this, objectName, place);
        // Stepping past one end of the range goes on at the other. No range is set here; QSpinBox
        // starts with 0 to 99, which admits both starting values, and a derived form that needs
        // another must set it.
        s->setWrapping(true);
        s->setValue(value);
        // Keeps the box from taking the keyboard focus by tap or Tab.
        s->setFocusPolicy(Qt::NoFocus);
        FORM_TouchSpinBox(s);
        return s;
    };
    // Wide enough for two digits beside arrows a fingertip wide, up to the
    // format groups.
    spn_Date = spinBox("spn_Date", QRect(280, 80, 108, 85), 12);
    // Both boxes end at x 388 (280 + 108), two pixels before the format groups at 390.
    spn_Time = spinBox("spn_Time", QRect(280, 220, 108, 85), 0);

    btng_DateFormat = FORM_ExclusiveGroup(this, "btng_DateFormat", "Date Format", QRect(390, 65, 380, 100),
                                          &btng_DateFormat_Buttons);
    rbtn_DateFormat_MMDDYY = FORM_RadioButton(btng_DateFormat, btng_DateFormat_Buttons, "rbtn_DateFormat_MMDDYY",
                                              "MM/DD/YY", QRect(10, 25, 155, 71));
    rbtn_DateFormat_DDMMYY = FORM_RadioButton(btng_DateFormat, btng_DateFormat_Buttons, "rbtn_DateFormat_DDMMYY",
                                              "DD/MM/YY", QRect(185, 25, 160, 71));
    rbtn_DateFormat_MMDDYY->setChecked(true);

    btng_Time_Format = FORM_ExclusiveGroup(this, "btng_Time_Format", "Time Format", QRect(390, 205, 380, 100),
                                           &btng_Time_Format_Buttons);
    rbtn_TimeFormat_AMPM = FORM_RadioButton(btng_Time_Format, btng_Time_Format_Buttons, "rbtn_TimeFormat_AMPM",
                                            "AM/PM", QRect(10, 25, 155, 71));
    rbtn_TimeFormat_24H = FORM_RadioButton(btng_Time_Format, btng_Time_Format_Buttons, "rbtn_TimeFormat_24H",
                                           "24 Hour", QRect(185, 25, 160, 71));
    rbtn_TimeFormat_AMPM->setChecked(true);

    btn_Cancel = FORM_PictureButton(this, "btn_Cancel", QRect(670, 335, 100, 100), MSGBOX_CancelPicture(), font());
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(670, 450, 100, 100), MSGBOX_OKPicture(), font());

    // Runs through the label, spin box and group pointers, so they must all have been assigned by
    // now.
    applyFonts();

    // Connected after the starting values are set, so building the form calls none of these slots.
    // Later signals reach the overrides of a derived class.
    connect(spn_Date, qOverload<int>(&QSpinBox::valueChanged), this, &frm_DateTime::spn_Date_Changed);
    connect(spn_Time, qOverload<int>(&QSpinBox::valueChanged), this, &frm_DateTime::spn_Time_Changed);
    // One button of each pair is enough: the pair is exclusive, so this one toggles whichever is
    // chosen, and the slot runs once per change. The slot takes no argument and has to read the
    // button's state itself.
    connect(rbtn_DateFormat_MMDDYY, &QRadioButton::toggled, this, &frm_DateTime::rbtn_DateFormat_Changed);
    connect(rbtn_TimeFormat_AMPM, &QRadioButton::toggled, this, &frm_DateTime::rbtn_TimeFormat_Changed);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
}

void frm_DateTime::applyFonts()
{
    // The labels follow the family of the dialog's font; the spin boxes and groups below name
    // their own families and keep them when that font changes.
    for (QLabel* l : {lbl_Date, lbl_1, lbl_1_2, lbl_Time, lbl_1_3})
        l->setFont(FORM_Font(font(), 24, true));
    for (QSpinBox* s : {spn_Date, spn_Time})
        s->setFont(FORM_Font(QStringLiteral("Arial"), 20, false));
    for (QGroupBox* g : {btng_DateFormat, btng_Time_Format})
        g->setFont(FORM_Font(QStringLiteral("Helvetica"), 19, true));
}

void frm_DateTime::changeEvent(QEvent* event)
{
    // Answers a new application font only. setFont on the dialog sends FontChange instead, which
    // goes straight to QDialog.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

// These four bodies run just when a derived class does not override the slot.
void frm_DateTime::rbtn_TimeFormat_Changed() { FORM_NotImplemented("frm_DateTime::rbtn_TimeFormat_Changed()"); }
void frm_DateTime::rbtn_DateFormat_Changed() { FORM_NotImplemented("frm_DateTime::rbtn_DateFormat_Changed()"); }
void frm_DateTime::spn_Date_Changed(int) { FORM_NotImplemented("frm_DateTime::spn_Date_Changed()"); }
void frm_DateTime::spn_Time_Changed(int) { FORM_NotImplemented("frm_DateTime::spn_Time_Changed()"); }
