/*
 * Lays out a dialog with labels, two mode groups of one radio each, and Cancel, Default and OK. OK
 * and Cancel close it through accept and reject; Default and the two radios call virtual slots
 * that only report their name here, so a subclass supplies the behaviour. The radios do not switch
 * each other off by themselves, which leaves that to the mode slots. Fonts are set once the
 * widgets exist and again on an application font change.
 */
#include "measure/pim/frm_PIMvsTimeConfig.h"

#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

QLabel* leftLabel(QWidget* parent, const char* name, const QRect& r, const char* text)
{
    auto* l = FORM_Place<QLabel>(parent, name, r);
    l->setText(QString::fromLatin1(text));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

}  // namespace

frm_PIMvsTimeConfig::frm_PIMvsTimeConfig(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_PIMvsTimeConfig", modal, QSize(595, 370), true,
                     "Configure PIM vs Time Parameters", QColor(235, 235, 235));

    btn_Cancle = FORM_PictureButton(this, "btn_Cancle", QRect(470, 10, 100, 100), MSGBOX_CancelPicture(),
                                    FORM_Font(FormFont::Times19));
    btn_Default = FORM_PictureButton(this, "btn_Default", QRect(470, 130, 100, 100),
                                     PIC_RoundButton(QSize(100, 100), PicSign::Star, PicColour::Orange, "Default"),
                                     FORM_Font(FormFont::Times19));
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(470, 250, 100, 100), MSGBOX_OKPicture(), FORM_Font(FormFont::Times19));

    // Starts at y 400, and gbox_ContMode at y 390, while the dialog is set up 370 pixels high. At
    // that size both groups lie below the bottom edge and do not show, yet their radios exist and
    // can still be switched by code.
    gbox_DisContMode = FORM_Place<QGroupBox>(this, "gbox_DisContMode", QRect(30, 400, 431, 236));
    // Child places count from the group's corner. At y -70 with a height of 40 this label ends
    // above the group's top edge, and Qt clips children to their parent, so it is not seen.
    lbl_IPGateway_2_2_3 = leftLabel(gbox_DisContMode, "lbl_IPGateway_2_2_3", QRect(275, -70, 125, 40), " minutes");
    lbl_3 = leftLabel(gbox_DisContMode, "lbl_3", QRect(270, 125, 125, 40), " minutes");
    lbl_6 = leftLabel(gbox_DisContMode, "lbl_6", QRect(40, 125, 145, 40), "Test every:");
    lbl_7 = leftLabel(gbox_DisContMode, "lbl_7", QRect(40, 180, 190, 40), "Average:");
    lbl_4 = leftLabel(gbox_DisContMode, "lbl_4", QRect(270, 180, 100, 40), " points");
    lbl_2 = leftLabel(gbox_DisContMode, "lbl_2", QRect(270, 65, 125, 40), " minutes");
    rbtn_Non_Continous = FORM_Place<QRadioButton>(gbox_DisContMode, "rbtn_Non_Continous", QRect(15, 10, 410, 50));
    rbtn_Non_Continous->setText("Non-Continuous Test Mode");
    lbl_5 = leftLabel(gbox_DisContMode, "lbl_5", QRect(40, 65, 155, 40), "Test Time:");

    gbox_ContMode = FORM_Place<QGroupBox>(this, "gbox_ContMode", QRect(20, 390, 430, 131));
    rbtn_Continuous = FORM_Place<QRadioButton>(gbox_ContMode, "rbtn_Continuous", QRect(15, 15, 410, 36));
    rbtn_Continuous->setText("Continuous Test Mode");
    // Each radio sits alone in its group; the mode slots keep the two exclusive.
    rbtn_Continuous->setAutoExclusive(false);
    // The setting belongs to each button separately, so it is turned off on both.
    rbtn_Non_Continous->setAutoExclusive(false);

    lbl_Test_time = leftLabel(this, "lbl_Test_time", QRect(35, 145, 146, 46), "Test Time:");
    lbl_1 = leftLabel(this, "lbl_1", QRect(270, 150, 125, 40), " seconds");
    lbl_1_2 = leftLabel(this, "lbl_1_2", QRect(35, 315, 415, 37), "Sweep Time");
    // Replaces the left alignment that leftLabel has just set.
    lbl_1_2->setAlignment(Qt::AlignCenter);
    applyFonts();

    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancle, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Default, &QPushButton::clicked, this, &frm_PIMvsTimeConfig::SetDefault);
    // toggled fires in both directions, so the slot runs with 2 when the radio goes on and with 0
    // when it goes off. An override that changes the other radio sets off that radio's slot as
    // well; setting a radio to the state it already has emits nothing, which is what ends such a
    // chain.
    connect(rbtn_Continuous, &QRadioButton::toggled, this,
            [this](bool on) { ChangeToContinuousMode(on ? 2 : 0); });
    connect(rbtn_Non_Continous, &QRadioButton::toggled, this,
            [this](bool on) { ChangeToDiscontinuouMode(on ? 2 : 0); });
}

// Labels, radios and picture buttons are all listed here, so this function decides their final
// fonts, including those of the buttons that were given one on creation.
void frm_PIMvsTimeConfig::applyFonts()
{
    for (QLabel* l : {lbl_IPGateway_2_2_3, lbl_3, lbl_6, lbl_7, lbl_4, lbl_2, lbl_5, lbl_Test_time, lbl_1})
        l->setFont(FORM_Font(FormFont::Helvetica20Bold));
    lbl_1_2->setFont(FORM_Font(FormFont::Helvetica24Bold));
    for (QRadioButton* r : {rbtn_Non_Continous, rbtn_Continuous})
        r->setFont(FORM_Font(FormFont::Helvetica24Bold));
    for (QPushButton* b : {btn_Cancle, btn_Default, btn_OK})
        b->setFont(FORM_Font(FormFont::Times19));
}

void frm_PIMvsTimeConfig::changeEvent(QEvent* event)
{
    // The setFont calls made by applyFonts send FontChange to the widgets, a different event type,
    // so this branch is not entered again by its own work.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

// The int is ignored here; an override receives the 2 or 0 chosen in the constructor's
// connections.
void frm_PIMvsTimeConfig::ChangeToContinuousMode(int) { FORM_NotImplemented("frm_PIMvsTimeConfig::ChangeToContinuousMode()"); }
void frm_PIMvsTimeConfig::SetDefault() { FORM_NotImplemented("frm_PIMvsTimeConfig::SetDefault()"); }
void frm_PIMvsTimeConfig::ChangeToDiscontinuouMode(int) { FORM_NotImplemented("frm_PIMvsTimeConfig::ChangeToDiscontinuouMode()"); }
