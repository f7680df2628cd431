/*
 * Lays out a dialog with an ON and an OFF radio button, a caption, and Cancel and OK. It stores
 * nothing itself: the caller sets the buttons before running it and reads them after an accepted
 * result. Fonts are set in changeEvent, which the constructor calls once when all widgets exist.
 */
#include "shell/frm_BuzzerSettings.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

frm_BuzzerSettings::frm_BuzzerSettings(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_BuzzerSettings", modal, QSize(500, 350), false, "Audio Settings",
                     QColor(230, 230, 230));
    // The positions below are fixed; the OK button reaches to x 485 and y 340, so this minimum
    // keeps it inside.
    setMinimumSize(500, 350);
    const QFont buttonFont = FORM_Font("times", 25, false);
    btn_Cancle = FORM_PictureButton(this, "btn_Cancle", QRect(385, 15, 100, 100), MSGBOX_CancelPicture(), buttonFont);
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(385, 240, 100, 100), MSGBOX_OKPicture(), buttonFont);
    btng_BuzzerButtonGroup = FORM_ExclusiveGroup(this, "btng_BuzzerButtonGroup", "Master Setting",
                                                 QRect(30, 60, 335, 155), &btng_BuzzerButtons);
    // The position counts from the group box, not from the dialog: (30, 50) in a box at (30, 60)
    // is (60, 110) on the dialog.
    rbtn_BuzzerOn = FORM_PictureRadioButton(btng_BuzzerButtonGroup, btng_BuzzerButtons, "rbtn_BuzzerOn",
                                            QRect(30, 50, 85, 80),
                                            PIC_Speaker(QSize(60, 74), QColor(40, 90, 200), "ON"));
    rbtn_BuzzerOff = FORM_PictureRadioButton(btng_BuzzerButtonGroup, btng_BuzzerButtons, "rbtn_BuzzerOff",
                                             QRect(210, 45, 85, 80),
                                             PIC_Speaker(QSize(60, 74), QColor(150, 150, 150), "OFF"));
    // A starting choice, so that one button of the exclusive pair is checked even if the caller
    // sets none.
    rbtn_BuzzerOff->setChecked(true);
    lbl_audio = FORM_Place<QLabel>(this, "lbl_audio", QRect(15, 220, 366, 113));
    lbl_audio->setText("Turns Audio ON or OFF \nfor all alarm conditions");
    lbl_audio->setFrameShape(QFrame::Box);
    lbl_audio->setAlignment(Qt::AlignCenter);
    lbl_audio->setWordWrap(true);

    connect(btn_Cancle, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    FORM_IgnoreEscape(this);
    changeEvent(nullptr);
}

void frm_BuzzerSettings::changeEvent(QEvent* e)
{
    // lbl_audio is the last widget made, so the test also covers the group box. Setting the
    // children's fonts sends no FontChange to the dialog itself, so this does not call itself
    // again.
    if ((!e || e->type() == QEvent::FontChange) && lbl_audio) {
        const QFont bold = FORM_Font(font(), 24, true);
        btng_BuzzerButtonGroup->setFont(bold);
        lbl_audio->setFont(bold);
    }
    if (e)
        QDialog::changeEvent(e);
}
