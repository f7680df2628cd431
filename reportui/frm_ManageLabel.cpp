/*
 * Builds a dialog with a list of preset labels, a title and four buttons. Add, Edit and Delete go
 * to virtual slots that a subclass overrides to change the list; Back closes the dialog directly.
 * The presets are put in during construction, so the list is already filled when a subclass
 * constructor starts its own work.
 */
#include "reportui/frm_ManageLabel.h"

#include "reportui/ReportUi.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

frm_ManageLabel::frm_ManageLabel(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    RPT_SetupDialog(this, name, "frm_ManageLabel", QSize(800, 600), "Manage Labels");
    setModal(modal);
    setFont(FORM_Font("times", 25, false));
    setCursor(Qt::ArrowCursor);
    const QFont buttons = FORM_Font(font(), 19, true);
    btn_AddLabel = RPT_Button(this, "btn_AddLabel", QRect(635, 50, 156, 86), PicSign::Star, PicColour::Orange,
                              "Add Label", buttons);
    btn_EditLabel = RPT_Button(this, "btn_EditLabel", QRect(635, 165, 156, 86), PicSign::RightArrow,
                               PicColour::Blue, "Edit Label", buttons);
    lbl_Label = FORM_Place<QLabel>(this, "lbl_Label", QRect(10, 1, 615, 55));
    lbl_Label->setText("Manage Labels");
    lbl_Label->setAlignment(Qt::AlignCenter);
    btn_DeleteLabel = RPT_Button(this, "btn_DeleteLabel", QRect(635, 275, 156, 86), PicSign::Cross,
                                 PicColour::Orange, "Delete Label", buttons);
    // Ends at x 10 + 616 = 626 and y 60 + 411 = 471, which leaves 9 to the button column at 635
    // and the strip below the list free.
    lbox_Labels = FORM_Place<QListWidget>(this, "lbox_Labels", QRect(10, 60, 616, 411));
    lbox_Labels->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The texts are appended in this order, so NONE is row 0 and Jumper Only row 12. Inserting a
    // text in the middle shifts the rows after it, which matters to code that works with row
    // numbers. A subclass that loads a full list of its own has to clear these first.
    lbox_Labels->addItems({"NONE", "BTS to Ant (SYS)", "BTS to Ant Jumper Out", "BTS to Diplexer/TMA Out",
                           "BTS to Diplexer/TMA In", "BTS to Feeder Out", "Feeder In to Ant (SYS)",
                           "Feeder In to Ant Jumper Out", "Feeder In to Diplexer/TMA Out",
                           "Feeder In to Diplexer/TMA In", "Feeder In to Feeder Out", "Ant Only", "Jumper Only"});
    btn_Exit = RPT_Button(this, "btn_Exit", QRect(635, 505, 156, 86), PicSign::LeftArrow, PicColour::Green, "Back",
                          buttons);
    applyFonts();

    connect(btn_EditLabel, &QPushButton::clicked, this, &frm_ManageLabel::btn_EditLabel_Clicked);
    connect(btn_AddLabel, &QPushButton::clicked, this, &frm_ManageLabel::btn_AddLabel_Clicked);
    connect(btn_DeleteLabel, &QPushButton::clicked, this, &frm_ManageLabel::btn_DeleteLabel_Clicked);
    // Back goes straight to accept(), so exec() returns Accepted. Changes made by the other slots
    // are not undone by leaving, and the result says nothing about whether there were any.
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::accept);
}

void frm_ManageLabel::applyFonts()
{
    // The title names its family outright, while the list and the buttons start from the dialog's
    // font and follow a change of it the next time this runs.
    lbl_Label->setFont(FORM_Font("Helvetica", 24, true));
    lbox_Labels->setFont(FORM_Font(font(), 20, false));
    for (QPushButton* b : {btn_AddLabel, btn_EditLabel, btn_DeleteLabel, btn_Exit})
        b->setFont(FORM_Font(font(), 19, true));
}

void frm_ManageLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_ManageLabel::btn_AddLabel_Clicked() { FORM_NotImplemented("frm_ManageLabel::btn_AddLabel_Clicked()"); }
void frm_ManageLabel::btn_DeleteLabel_Clicked() { FORM_NotImplemented("frm_ManageLabel::btn_DeleteLabel_Clicked()"); }
void frm_ManageLabel::btn_EditLabel_Clicked() { FORM_NotImplemented("frm_ManageLabel::btn_EditLabel_Clicked()"); }
void frm_ManageLabel::btn_Exit_Clicked() { FORM_NotImplemented("frm_ManageLabel::btn_Exit_Clicked()"); }
