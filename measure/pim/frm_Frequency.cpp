/*
 * Lays out a dialog of nine band radios spread over three raised frames, with picture buttons down
 * the right side. Two small helpers create the frames and radios, and the constructor places them
 * by fixed coordinates. Cancel and OK end the dialog through reject and accept, and the radios
 * hold the choice as their checked state. Fonts are set after creation and again when the
 * application font changes.
 */
#include "measure/pim/frm_Frequency.h"

#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

namespace {

QFrame* frame(QWidget* parent, const char* name, const QRect& place)
{
    auto* f = FORM_Place<QFrame>(parent, name, place);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

// Qt makes radio buttons with the same parent exclusive by default, so the frame passed as parent
// decides which radios switch each other off. A choice in one frame leaves the other frames as
// they are.
QRadioButton* radio(QFrame* parent, const char* name, const QString& text, const QRect& place)
{
    auto* r = FORM_Place<QRadioButton>(parent, name, place);
    r->setText(text);
    return r;
}

}  // namespace

frm_Frequency::frm_Frequency(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_Frequency", modal, QSize(600, 450), true, "Frequency Allocation",
                     QColor(235, 235, 235));

    btn_Esc = FORM_PictureButton(this, "btn_Esc", QRect(490, 5, 100, 100), MSGBOX_CancelPicture(), FORM_Font(FormFont::Helvetica19Bold));
    btn_Default = FORM_PictureButton(this, "btn_Default", QRect(490, 175, 100, 100),
                                     PIC_RoundButton(QSize(100, 100), PicSign::Star, PicColour::Orange, "Default"),
                                     FORM_Font(FormFont::Helvetica19Bold));
    btn_Ent = FORM_PictureButton(this, "btn_Ent", QRect(490, 345, 100, 100), MSGBOX_OKPicture(), FORM_Font(FormFont::Helvetica19Bold));

    Frame1 = frame(this, "Frame1", QRect(5, 5, 470, 170));
    rb_A = radio(Frame1, "rb_A", "A-Band", QRect(15, 15, 200, 60));
    rb_APrime = radio(Frame1, "rb_APrime", "A'", QRect(250, 15, 200, 60));
    rb_Adoubleprime = radio(Frame1, "rb_Adoubleprime", "A\"", QRect(15, 95, 200, 60));
    rb_FullA = radio(Frame1, "rb_FullA", "FULL A BAND", QRect(250, 95, 210, 60));

    // Places inside a frame count from the frame's corner, so both band frames use the same four
    // rectangles. rb_B at (15, 15) lands at (20, 201) in the dialog, against (20, 20) for rb_A.
    Frame2 = frame(this, "Frame2", QRect(5, 186, 470, 170));
    rb_B = radio(Frame2, "rb_B", "B-Band", QRect(15, 15, 200, 60));
    rb_Bprime = radio(Frame2, "rb_Bprime", "B'", QRect(250, 15, 200, 60));
    rb_Bdoubleprime = radio(Frame2, "rb_Bdoubleprime", "B\"", QRect(15, 95, 200, 60));
    rb_FullB = radio(Frame2, "rb_FullB", "FULL B BAND", QRect(250, 95, 210, 60));

    Frame3 = frame(this, "Frame3", QRect(5, 370, 470, 75));
    rb_AllFreq = radio(Frame3, "rb_AllFreq", "ALL CELLULAR FREQUENCIES", QRect(15, 8, 440, 60));
    // All nine radios have to exist by now, since applyFonts goes through their pointers.
    applyFonts();

    connect(btn_Esc, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Ent, &QPushButton::clicked, this, &QDialog::accept);
}

// Covers only the radios; the picture buttons get their font as an argument when they are created.
void frm_Frequency::applyFonts()
{
    for (QRadioButton* r : {rb_A, rb_APrime, rb_Adoubleprime, rb_FullA, rb_B, rb_Bprime, rb_Bdoubleprime, rb_FullB,
                            rb_AllFreq})
        r->setFont(FORM_Font(FormFont::Courier19Bold));
}

void frm_Frequency::changeEvent(QEvent* event)
{
    // The event still goes on to QDialog afterwards, so its own handling of this and other changes
    // is kept.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}
