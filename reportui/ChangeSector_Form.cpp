/*
 * Lets the user pick one of the level 1 items of a list that the caller owns; the list is only
 * read here. The caller sets DataList and OldSectorID before exec(), which fills the rows and
 * RowSector together, so that a row number leads to a sector ID. NewSectorID counts only when
 * exec() returned 1.
 */
#include "reportui/ChangeSector_Form.h"

#include "reportui/SQLEDIT_TestData.h"
#include "toolkit/DListBox.h"
#include "toolkit/FormTools.h"

#include <QLabel>
#include <QPushButton>
#include <cstdio>

ChangeSector_Form::ChangeSector_Form(QWidget* parent, const char* name, unsigned int)
    : frm_ChangeSector(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    lbl_CurrnetSector->hide();
    btn_ChangeToSctor->hide();
    lst_SectorList = FORM_Place<DListBox>(this, "Sector List", QRect(10, 70, 610, 520));
    lst_SectorList->setFont(FORM_Font("times", 25, false));
    FORM_BlankCursor(this, true);
}

void ChangeSector_Form::DisplySectorList()
{
    lst_SectorList->clear();
    RowSector.clear();
    if (!DataList)
        return;
    for (const SQLEDIT_TestData& item : DataList->Items)
        if (item.Level == 1) {
            // Each row added needs its ID pushed in the same step, or later rows would lead to the
            // wrong sector.
            lst_SectorList->addItem(item.DisplayText);
            RowSector.push_back(item.ID);
        }
}

int ChangeSector_Form::exec()
{
    std::printf("ChangeSector_Form::exec() OldSectorID = %d\n", OldSectorID);
    NewSectorID = OldSectorID;
    DisplySectorList();
    for (size_t row = 0; row < RowSector.size(); ++row)
        if (RowSector[row] == OldSectorID) {
            lst_SectorList->setCurrentRow(int(row));
            lst_SectorList->scrollToItem(lst_SectorList->currentItem());
        }
    return frm_ChangeSector::exec();
}

bool ChangeSector_Form::takeSelected()
{
    const int row = lst_SectorList->currentRow();
    // The row is tested first: with no current row currentRow() is -1 and currentItem() is null,
    // which must not be dereferenced.
    if (row < 0 || row >= int(RowSector.size()) || !lst_SectorList->currentItem()->isSelected())
        return false;
    NewSectorID = RowSector[size_t(row)];
    std::printf("ChangeSector_Form::btn_ChangeSector_Clicked() : NewSectorID = %d\n", NewSectorID);
    return true;
}

void ChangeSector_Form::btn_SaveAndExit_Clicked()
{
    // With no row selected OK changes nothing.
    if (!takeSelected() || NewSectorID == OldSectorID)
        done(0);
    else
        done(1);
}

void ChangeSector_Form::btn_Cancle_Clicked() { done(0); }

void ChangeSector_Form::btn_ChangeSector_Clicked() { takeSelected(); }
