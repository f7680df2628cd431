/*
 * Builds full-page splash widgets and a small notice dialog in code, with fixed pixel positions.
 * In frm_Splash one button fills the form and its click goes to the virtual Clicked, which
 * Logo_Form overrides with an empty body. DisabledMessage sets its font through changeEvent,
 * called once by hand at the end of its constructor.
 */
#include "shell/Splash.h"

#include "shell/MenuArt.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_Splash::frm_Splash(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QWidget(parent, fl)
{
    // A null or empty name falls back to the class name.
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("frm_Splash"));
    setWindowTitle("Form2");
    resize(800, 600);
    setMinimumSize(800, 600);
    setBaseSize(800, 600);
    setWindowIcon(MENU_Splash(QSize(800, 480)).icon());
    setCursor(Qt::BlankCursor);
    PushButton1 = FORM_PictureButton(this, "PushButton1", QRect(0, 0, 800, 600), MENU_Splash(QSize(800, 600)), font());
    PushButton1->setFlat(true);
    // The slot is virtual, so a click on a Logo_Form runs the empty override and not the base
    // version.
    connect(PushButton1, &QPushButton::clicked, this, &frm_Splash::Clicked);
}

void frm_Splash::Clicked() { FORM_NotImplemented("frm_Splash::Clicked()"); }

Logo_Form::Logo_Form(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : frm_Splash(parent, name, fl)
{
}

void Logo_Form::Clicked() {}

frm_Logo::frm_Logo(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QWidget(parent, fl)
{
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("frm_Logo"));
    setWindowTitle("Form2");
    resize(800, 600);
    PixmapLabel1 = FORM_Place<QLabel>(this, "PixmapLabel1", QRect(0, 0, 799, 600));
    PIC_SetLabelPicture(PixmapLabel1, MENU_Splash(QSize(800, 600)));
    // The picture is made 800 wide and the label is 799, so it is scaled to the label instead of
    // being cut.
    PixmapLabel1->setScaledContents(true);
}

DisabledMessage::DisabledMessage(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "DisabledMessage", modal, QSize(376, 163), false, "Function Disabled",
                     QColor(230, 230, 230));
    TextLabel1 = FORM_Place<QLabel>(this, "TextLabel1", QRect(0, 10, 376, 80));
    TextLabel1->setText("Disabled on Demo Unit");
    TextLabel1->setAlignment(Qt::AlignCenter);
    PushButton30 = FORM_PictureButton(this, "PushButton30", QRect(150, 100, 66, 41),
                                      PIC_RoundButton(QSize(66, 41), PicSign::Tick, PicColour::Green, "OK"), font());
    connect(PushButton30, &QPushButton::clicked, this, &QDialog::accept);
    changeEvent(nullptr);
}

void DisabledMessage::changeEvent(QEvent* e)
{
    // A null event is the constructor's own call. PushButton30 is created last, so once it is set
    // TextLabel1 exists too; earlier font events skip this step.
    if ((!e || e->type() == QEvent::FontChange) && PushButton30)
        TextLabel1->setFont(FORM_Font("times", 25, true));
    if (e)
        QDialog::changeEvent(e);
}
