/*
 * Asks for the label and comment that go with a recording. LABEL_AskForRecording() runs up to
 * three dialogs in a row and hands back the answers of the last one. The chooser loads the label
 * list in its constructor, and Done() copies the current row into Label before closing. Labels
 * added here go into the shared labels file, so they can be chosen again later.
 */
#include "reportui/LabelSelect_Form.h"

#include "reportui/LabelsFile.h"
#include "reportui/ReportUi.h"
#include "reportui/SectorInfo_Form.h"
#include "reportui/SiteInfo.h"
#include "reports/SQLReport.h"
#include "toolkit/DLabel.h"
#include "toolkit/DListBox.h"
#include "toolkit/FormTools.h"

#include <QPushButton>

LabelSelect_Form::LabelSelect_Form(QWidget* parent, const char* name, bool, unsigned int)
    : frm_LabelSelect(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    lst_LabelList = FORM_Place<DListBox>(this, "LabelList", QRect(10, 60, 615, 465));
    lst_LabelList->setFont(FORM_Font("times", 25, false));
    lbl_Comment = FORM_Place<DLabel>(this, "comment", QRect(185, 535, 440, 50));
    lbl_Comment->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lbl_Comment->setText(Comment);
    FORM_BlankCursor(this, true);
    connect(lbl_Comment, &DLabel::clicked, this, &LabelSelect_Form::Comment_Clicked);
    LoadLabels();
    btn_EditLabel->hide();
}

void LabelSelect_Form::LoadLabels() { LABELS_LoadInto(lst_LabelList); }
void LabelSelect_Form::SaveLabels() { LABELS_SaveFrom(lst_LabelList); }
void LabelSelect_Form::AddLabel() { LABELS_Add(lst_LabelList); }
void LabelSelect_Form::EditLabel() { LABELS_EditCurrent(lst_LabelList); }
// This closes the chooser with 0, which LABEL_AskForRecording() takes as cancelled; no label is
// removed.
void LabelSelect_Form::DeletLabel() { reject(); }

void LabelSelect_Form::Done()
{
    QListWidgetItem* item = lst_LabelList->currentItem();
    // With no current row the label is empty, the same result as choosing the exact text "None".
    Label = item ? item->text() : QString();
    if (Label == "None")
        Label.clear();
    accept();
}

void LabelSelect_Form::NewSector()
{
    // The form has no parent to delete it, so it is freed here; its result is not looked at.
    auto* sector = new SectorInfo_Form(nullptr);
    sector->exec();
    delete sector;
}

void LabelSelect_Form::Comment_Clicked(QMouseEvent*)
{
    if (RPT_Keyboard("Comment", Comment, &Comment))
        lbl_Comment->setText(Comment);
}

int LABEL_AskForRecording(std::string* label, std::string* comment)
{
    if (SQLREP_HaveSiteInfo == 0) {
        SiteInfo site(nullptr, nullptr, 0);
        site.exec();
    }
    if (SQLREP_HaveSectorInfo == 0) {
        SectorInfo_Form sector(nullptr, nullptr, 0);
        sector.exec();
    }
    LabelSelect_Form labels(nullptr, nullptr, false, 0);
    // On cancel neither output string is touched.
    if (labels.exec() == 0)
        return 0;
    *label = labels.Label.toStdString();
    *comment = labels.Comment.toStdString();
    return 1;
}
