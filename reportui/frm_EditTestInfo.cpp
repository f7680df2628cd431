/*
 * Builds the frame of an editing dialog: heading, hide check box, comment caption and four
 * buttons. Cancel closes the dialog by itself, while the other three buttons call virtual slots
 * that do nothing useful until a subclass overrides them. The state of the check box is not
 * watched here; it has to be set before the dialog runs and read when it ends.
 */
#include "reportui/frm_EditTestInfo.h"

#include "reportui/ReportUi.h"
#include "toolkit/FormTools.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_EditTestInfo::frm_EditTestInfo(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    RPT_SetupDialog(this, name, "frm_EditTestInfo", QSize(800, 600), "Select Label");
    setModal(modal);
    setFont(FORM_Font(font(), 25, false));
    setCursor(Qt::ArrowCursor);
    const QFont f = FORM_Font("times", 19, true);
    btn_AddLabel = RPT_Button(this, "btn_AddLabel", QRect(640, 145, 156, 86), PicSign::Star, PicColour::Orange,
                              "Add Label", f);
    // The box starts at x 10 and is 175 wide, so the right-aligned caption ends near x 185. From
    // there to the button column at 640 the form places nothing in this row.
    lbl_Label_2 = FORM_Place<QLabel>(this, "lbl_Label_2", QRect(10, 535, 175, 55));
    lbl_Label_2->setText("Comment:");
    lbl_Label_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btn_EditLabel = RPT_Button(this, "btn_EditLabel", QRect(640, 235, 156, 86), PicSign::RightArrow,
                               PicColour::Blue, "Edit Label", f);
    lbl_Label = FORM_Place<QLabel>(this, "lbl_Label", QRect(10, 0, 615, 40));
    lbl_Label->setText("Edit Test Info");
    lbl_Label->setAlignment(Qt::AlignCenter);
    btn_OK = RPT_Button(this, "btn_OK", QRect(640, 505, 156, 86), PicSign::Tick, PicColour::Green, "OK", f);
    chk_Deleted = FORM_Place<QCheckBox>(this, "chk_Deleted", QRect(10, 45, 376, 36));
    chk_Deleted->setText("Hide on report");
    btn_Cancel = RPT_Button(this, "btn_Cancel", QRect(640, 415, 156, 86), PicSign::Cross, PicColour::Red, "Cancel", f);
    applyFonts();

    connect(btn_AddLabel, &QPushButton::clicked, this, &frm_EditTestInfo::AddLabel);
    connect(btn_EditLabel, &QPushButton::clicked, this, &frm_EditTestInfo::EditLabel);
    // Cancel ends exec() with Rejected at once. OK only calls Done(), so an override has to call
    // accept() itself, which lets it keep the dialog open.
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_OK, &QPushButton::clicked, this, &frm_EditTestInfo::Done);
}

void frm_EditTestInfo::applyFonts()
{
    for (QLabel* l : {lbl_Label, lbl_Label_2})
        l->setFont(FORM_Font(font(), 24, true));
    // Takes its size from the dialog font, 25 as set in the constructor, instead of a number of
    // its own. pixelSize() gives -1 for a font sized in points, so the dialog font has to stay
    // sized in pixels.
    chk_Deleted->setFont(FORM_Font("helvetica", font().pixelSize(), true));
    for (QPushButton* b : {btn_AddLabel, btn_EditLabel, btn_OK, btn_Cancel})
        b->setFont(FORM_Font("times", 19, true));
}

void frm_EditTestInfo::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_EditTestInfo::AddLabel() { FORM_NotImplemented("frm_EditTestInfo::AddLabel()"); }
void frm_EditTestInfo::EditLabel() { FORM_NotImplemented("frm_EditTestInfo::EditLabel()"); }
void frm_EditTestInfo::Done() { FORM_NotImplemented("frm_EditTestInfo::Done()"); }
