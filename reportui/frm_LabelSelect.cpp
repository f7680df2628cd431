/*
 * Builds the frame of a label chooser: a title, a comment caption and five buttons, with the space
 * for the choices left empty. Each button is connected to a virtual slot that only calls
 * FORM_NotImplemented here, so a subclass decides what it does and when the dialog closes.
 * applyFonts() sets the fonts at the end of construction and after an application font change.
 */
#include "reportui/frm_LabelSelect.h"

#include "reportui/ReportUi.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_LabelSelect::frm_LabelSelect(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    RPT_SetupDialog(this, name, "frm_LabelSelect", QSize(800, 600), "Select Label");
    setModal(modal);
    setFont(FORM_Font(font(), 25, false));
    setCursor(Qt::ArrowCursor);
    lbl_Label = FORM_Place<QLabel>(this, "lbl_Label", QRect(10, 0, 615, 55));
    lbl_Label->setText("Select Label");
    lbl_Label->setAlignment(Qt::AlignCenter);
    const QFont buttons = FORM_Font("times", 19, true);
    // The member names do not match the captions: btn_Exit shows OK and leads to Done(), and
    // btn_DeleteLabel shows Cancel Reading and leads to DeletLabel().
    btn_Exit = RPT_Button(this, "btn_Exit", QRect(640, 505, 156, 86), PicSign::Tick, PicColour::Green, "OK", buttons);
    btn_DeleteLabel = RPT_Button(this, "btn_DeleteLabel", QRect(640, 325, 156, 86), PicSign::Cross, PicColour::Red,
                                 "Cancel Reading", buttons);
    btn_EditLabel = RPT_Button(this, "btn_EditLabel", QRect(640, 235, 156, 86), PicSign::RightArrow,
                               PicColour::Blue, "Edit Label", buttons);
    btn_AddLabel = RPT_Button(this, "btn_AddLabel", QRect(640, 145, 156, 86), PicSign::Star, PicColour::Orange,
                              "Add Label", buttons);
    // Top place of the button column, although it is made last. The buttons stand at 55, 145, 235,
    // 325 and 505 in steps of 90, which leaves the place at 415 free.
    btn_NewSectorFeeder = RPT_Button(this, "btn_NewSectorFeeder", QRect(640, 55, 156, 86), PicSign::UpArrow,
                                     PicColour::Blue, "New Sector/Feeder", buttons);
    lbl_Label_2 = FORM_Place<QLabel>(this, "lbl_Label_2", QRect(10, 535, 175, 55));
    lbl_Label_2->setText("Comment:");
    lbl_Label_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Has to follow the creation of both labels and all five buttons, since it uses each of these
    // pointers unchecked.
    applyFonts();

    // No button is wired to accept() or reject(). The overrides of Done() and DeletLabel() have to
    // choose the result of exec() if they are to close the dialog.
    connect(btn_AddLabel, &QPushButton::clicked, this, &frm_LabelSelect::AddLabel);
    connect(btn_EditLabel, &QPushButton::clicked, this, &frm_LabelSelect::EditLabel);
    connect(btn_DeleteLabel, &QPushButton::clicked, this, &frm_LabelSelect::DeletLabel);
    connect(btn_NewSectorFeeder, &QPushButton::clicked, this, &frm_LabelSelect::NewSector);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_LabelSelect::Done);
}

void frm_LabelSelect::applyFonts()
{
    for (QLabel* l : {lbl_Label, lbl_Label_2})
        l->setFont(FORM_Font(font(), 24, true));
    for (QPushButton* b : {btn_Exit, btn_DeleteLabel, btn_EditLabel, btn_AddLabel, btn_NewSectorFeeder})
        b->setFont(FORM_Font("times", 19, true));
}

void frm_LabelSelect::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_LabelSelect::AddLabel() { FORM_NotImplemented("frm_LabelSelect::AddLabel()"); }
void frm_LabelSelect::DeletLabel() { FORM_NotImplemented("frm_LabelSelect::DeletLabel()"); }
void frm_LabelSelect::Done() { FORM_NotImplemented("frm_LabelSelect::Done()"); }
void frm_LabelSelect::EditLabel() { FORM_NotImplemented("frm_LabelSelect::EditLabel()"); }
void frm_LabelSelect::NewSector() { FORM_NotImplemented("frm_LabelSelect::NewSector()"); }
