/*
 * Builds the 800 x 600 DAS menu window and connects its three picture buttons to virtual slots.
 * The bodies here just report through FORM_NotImplemented, so a subclass supplies what a press
 * does.
 */
#include "measure/sweep/frm_DAS_Menu.h"

#include "measure/sweep/DasPictures.h"
#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

// Qt::Window is added to the caller's flags, so the form is a top-level window even with a parent,
// which still owns it and deletes it.
frm_DAS_Menu::frm_DAS_Menu(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QWidget(parent, fl | Qt::Window | Qt::FramelessWindowHint)
{
    // A null or empty name falls back to the class name; the null test has to come first because
    // *name reads the pointer.
    setObjectName(name && *name ? QString::fromLatin1(name) : QStringLiteral("frm_DAS_Menu"));
    setFixedSize(800, 600);
    setBaseSize(800, 600);
    setWindowTitle("Form1");
    setFont(FORM_Font(QStringLiteral("times"), 25, false));
    setFocusPolicy(Qt::NoFocus);
    FORM_SetBackground(this, QColor(0, 0, 0));

    const QFont font = FORM_Font(QStringLiteral("times"), 25, false);
    const QSize size(130, 170);
    // The button is 134 x 174 for a picture of 130 x 170, which leaves 4 pixels spare in each
    // direction. Change both sizes together.
    btn_Tx = FORM_PictureButton(this, "btn_Tx", QRect(20, 120, 134, 174), DAS_MenuPicture(DasMenuIcon::Mast, "TX Generator", size), font);
    btn_Rx = FORM_PictureButton(this, "btn_Rx", QRect(175, 120, 134, 174), DAS_MenuPicture(DasMenuIcon::Waveform, "RX Capture", size), font);
    btn_Exit = FORM_PictureButton(this, "btn_Exit", QRect(645, 360, 134, 174),
                                  PIC_RoundButton(size, PicSign::LeftArrow, PicColour::Green, "Exit"), font);
    lbl_config = FORM_Place<QLabel>(this, "lbl_config", QRect(200, 20, 400, 50));
    lbl_config->setText("DAS");
    lbl_config->setAlignment(Qt::AlignCenter);
    lbl_config->setFont(FORM_Font(FormFont::Helvetica24Bold));

    // Connected by member pointer to virtual slots, so an override in a subclass is called without
    // a connection of its own.
    connect(btn_Tx, &QPushButton::clicked, this, &frm_DAS_Menu::btn_Tx_Clicked);
    connect(btn_Rx, &QPushButton::clicked, this, &frm_DAS_Menu::btn_Rx_Clicked);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_DAS_Menu::btn_Exit_Clicked);
}

void frm_DAS_Menu::changeEvent(QEvent* event)
{
    // The title has an explicit font, which a change of the application font does not replace, so
    // it is fetched and set again.
    if (event->type() == QEvent::ApplicationFontChange)
        lbl_config->setFont(FORM_Font(FormFont::Helvetica24Bold));
    QWidget::changeEvent(event);
}

void frm_DAS_Menu::btn_Exit_Clicked() { FORM_NotImplemented("frm_DAS_Menu::btn_Exit_Clicked()"); }
void frm_DAS_Menu::btn_Tx_Clicked() { FORM_NotImplemented("frm_DAS_Menu::btn_Tx_Clicked()"); }
void frm_DAS_Menu::btn_Rx_Clicked() { FORM_NotImplemented("frm_DAS_Menu::btn_Rx_Clicked()"); }
