/*
 * Builds two fixed-size message dialogs in code, each with one label and one button that closes
 * it. Their constructors place the widgets, set the fonts and connect the button. Both override
 * event() to set their fonts again when the application font changes.
 */
#include "shell/RemoteBoxes.h"

#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_InRemoteMode::frm_InRemoteMode(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    FORM_SetupDialog(this, name, "frm_InRemoteMode", modal, QSize(600, 300), true, "Remote Mode",
                     QColor(235, 235, 235));
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(230, 95, 145, 185),
                                PIC_RoundButton(QSize(145, 185), PicSign::LeftArrow, PicColour::Green, "Exit"),
                                FORM_Font("times", 19, true));
    btn_OK->setCursor(Qt::ArrowCursor);
    lbl_Message = FORM_Place<QLabel>(this, "lbl_Message", QRect(10, 10, 575, 60));
    lbl_Message->setText("In Remote Mode");
    lbl_Message->setAlignment(Qt::AlignCenter);
    FORM_SetBackground(lbl_Message, Qt::white);
    // Uses both widgets, so it has to come after they are created.
    setFonts();
    // Exit ends the box with the Rejected result, unlike the other box, whose button accepts.
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::reject);
}

void frm_InRemoteMode::setFonts()
{
    btn_OK->setFont(FORM_Font("times", 19, true));
    lbl_Message->setFont(FORM_Font("helvetica", 20, true));
}

bool frm_InRemoteMode::event(QEvent* e)
{
    // The base class handles the event first, so the box's own fonts are applied last and its
    // result is still returned.
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::ApplicationFontChange)
        setFonts();
    return r;
}

msg_SCPI_Direct::msg_SCPI_Direct(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    FORM_SetupDialog(this, name, "msg_SCPI_Direct", modal, QSize(368, 163), true, "SCPI Direct Mode",
                     QColor(235, 235, 235));
    FORM_BlankCursor(this, false);
    TextLabel1 = FORM_Place<QLabel>(this, "TextLabel1", QRect(0, 30, 380, 41));
    TextLabel1->setText("SCPI Direct Active");
    TextLabel1->setAlignment(Qt::AlignCenter);
    PushButton30 = FORM_Place<QPushButton>(this, "PushButton30", QRect(80, 80, 210, 60));
    PushButton30->setCursor(Qt::BlankCursor);
    // Clicking the button does not move keyboard focus to it.
    PushButton30->setFocusPolicy(Qt::NoFocus);
    setFonts();
    connect(PushButton30, &QPushButton::clicked, this, &QDialog::accept);
}

void msg_SCPI_Direct::setFonts()
{
    // Only the label has a font of its own; the button is left with the one it inherits.
    TextLabel1->setFont(FORM_Font("times", 25, true));
}

bool msg_SCPI_Direct::event(QEvent* e)
{
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::ApplicationFontChange)
        setFonts();
    return r;
}
