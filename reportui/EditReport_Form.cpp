/*
 * Edits a report through a copy on disk and a list model loaded from it. exec() marks the editor
 * as running, makes the copy, loads it into DataList and shows the dialog. The edit buttons turn
 * the selected row into an item through RowMap and change both the item and the copy. The list is
 * then built again, from memory after a plain edit, or from the file after a sector change or a
 * failed write.
 */
#include "reportui/EditReport_Form.h"

#include "core/Global.h"
#include "platform/FileOps.h"
#include "reports/SQLReport.h"
#include "reportui/ChangeSector_Form.h"
#include "reportui/EditSiteInfo_Form.h"
#include "reportui/EditTestInfo_Form.h"
#include "reportui/Edit_SectorInfo_Form.h"
#include "reportui/ReportUi.h"
#include "reportui/ViewReport_Form.h"
#include "toolkit/DListBox.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QMutexLocker>
#include <QPushButton>
#include <QScrollBar>
#include <cstdio>

const char* const EDIT_WorkingCopy = "/pim/reports/temp/edit.report";

namespace {
using Locker = QMutexLocker<AppLockMutex>;

bool isVsTime(const SQLEDIT_TestData& item)
{
    return item.ItemType == "PIM_RLossVsTime" || item.ItemType == "PIM_RLossVsTimePoint";
}
}  // namespace

EditReport_Form::EditReport_Form(QWidget* parent, const char* name, unsigned int)
    : frm_EditReport(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    DataList.FileName = EDIT_WorkingCopy;
    FORM_BlankCursor(this, true);
    lst_TestList = FORM_Place<DListBox>(this, "Test List", QRect(10, 70, 610, 520));
    lst_TestList->setFont(FORM_Font("times", 25, false));
    lst_TestList->setCursor(Qt::BlankCursor);
}

EditReport_Form::~EditReport_Form()
{
    // exec() sets this flag but does not clear it, so report writes elsewhere stay refused after
    // the dialog closes, until the editor is destroyed.
    Locker lock(&GLOBAL_AppLock);
    SQLREP_EditorRunning = 0;
}

int EditReport_Form::exec()
{
    std::printf("EditReport_Form::exec()\n");
    {
        Locker lock(&GLOBAL_AppLock);
        SQLREP_EditorRunning = 1;
        platform::makeDir(RPT_TempFolder);
        // An old copy is removed first, so that a failed copy step does not leave an earlier
        // report to be edited.
        platform::removeFile(EDIT_WorkingCopy);
        int rc = platform::copyFile(RPT_ActiveReport, EDIT_WorkingCopy);
        if (rc == 0)
            rc = SQLREP_OpenReportToContinue(EDIT_WorkingCopy);
        // Both steps must give 0: the copy made, then opened. The dialog runs even when this is
        // false, and Save and Exit then leaves the active report alone.
        CopyReady = rc == 0;
        if (!CopyReady)
            std::printf("EditReport_Form::exec(): Error %d, no working copy of \"%s\"\n", rc, RPT_ActiveReport);
    }
    LoadAndDisplyTest();
    return frm_EditReport::exec();
}

int EditReport_Form::LoadAndDisplyTest()
{
    DataList.FileName = EDIT_WorkingCopy;
    int rc = DataList.SQLEDTL_LoadList();
    DisplyTestList();
    return rc;
}

void EditReport_Form::GenerateDisplayString(SQLEDIT_TestData* item) { DataList.GenerateDisplayInfo(item); }

void EditReport_Form::DisplyTestList()
{
    lst_TestList->clear();
    RowMap.clear();
    int limit = 100;
    for (size_t i = 0; i < DataList.Items.size(); ++i) {
        SQLEDIT_TestData& item = DataList.Items[i];
        // Items deeper than the last listed hidden item are skipped. Take levels 0, 1, 2, 3, 3, 2
        // with the first level 2 item hidden: limit becomes 2, both 3s are left out, and the last
        // 2 is not above 2, so it is listed and sets limit back to 100. RowMap is then 0, 1, 2, 5.
        // The hidden item keeps its own row, so it can be selected and shown again.
        if (item.Level > limit)
            continue;
        GenerateDisplayString(&item);
        lst_TestList->addItem(item.DisplayText);
        RowMap.push_back(int(i));
        limit = item.Deleted == 1 ? item.Level : 100;
    }
}

int EditReport_Form::GetEntryNumber()
{
    QListWidgetItem* current = lst_TestList->currentItem();
    // An item can be current without being selected; that counts as no selection.
    return current && current->isSelected() ? lst_TestList->currentRow() : -1;
}

int EditReport_Form::GetDataListNumber()
{
    const int row = GetEntryNumber();
    return row >= 0 && row < int(RowMap.size()) ? RowMap[size_t(row)] : -1;
}

SQLEDIT_TestData* EditReport_Form::selectedItem()
{
    const int index = GetDataListNumber();
    // The pointer leads into DataList.Items, so it must not be used after the list has been loaded
    // again.
    return index >= 0 && index < int(DataList.Items.size()) ? &DataList.Items[size_t(index)] : nullptr;
}

bool EditReport_Form::write(SQLEDIT_TestData* item)
{
    if (DataList.UpdateEntry(item) == 0)
        return true;
    MSGBOX_Show(MsgBox::Warning, "Edit Report", "Report not changed");
    LoadAndDisplyTest();
    return false;
}

void EditReport_Form::relist(int row)
{
    // The scroll position is read before the list is cleared, as rebuilding would lose it.
    const int top = lst_TestList->verticalScrollBar()->value();
    DisplyTestList();
    lst_TestList->verticalScrollBar()->setValue(top);
    if (row >= 0 && row < lst_TestList->count())
        lst_TestList->setCurrentRow(row);
}

void EditReport_Form::btn_TogleHide_Clicked()
{
    const int row = GetEntryNumber();
    SQLEDIT_TestData* item = selectedItem();
    if (!item || item->Level == 0)
        return;
    // Other items flip between Deleted 0 and 1. The two time types step through three states of
    // Deleted and DisplayGraph: 0/0, then 0/1, then 1/1, and back to 0/0.
    if (!isVsTime(*item)) {
        item->Deleted = item->Deleted == 0 ? 1 : 0;
    } else if (item->Deleted == 0 && item->DisplayGraph == 0) {
        item->DisplayGraph = 1;
    } else if (item->Deleted == 0) {
        item->Deleted = 1;
        item->DisplayGraph = 1;
    } else if (item->Deleted == 1) {
        item->Deleted = 0;
        item->DisplayGraph = 0;
    }
    item->Edited = 1;
    // Hiding or showing an item changes only the rows after it, so its row number still holds for
    // relist().
    if (write(item))
        relist(row);
}

void EditReport_Form::btn_Edit_Clicked()
{
    const int row = GetEntryNumber();
    SQLEDIT_TestData* selected = selectedItem();
    if (!selected)
        return;
    // The dialogs work on a copy, so a cancelled one leaves the list item as it was.
    SQLEDIT_TestData item = *selected;
    const QString& type = item.ItemType;
    if (type == "SiteRepInfo") {
        EditSiteInfo_Form dialog(this, "Edit Site Info");
        // The item types share the same text fields: here Label carries the operator, Comment the
        // site and TimeText the technician.
        dialog.Operator = item.Label;
        dialog.Site = item.Comment;
        dialog.Technician = item.TimeText;
        if (dialog.exec() == 0)
            return;
        item.Label = dialog.Operator;
        item.Comment = dialog.Site;
        item.TimeText = dialog.Technician;
    } else if (type == "Sectors") {
        Edit_SectorInfo_Form dialog(this, "Edit Sector");
        dialog.Sector = item.Label;
        dialog.Feeder = item.Comment;
        if (dialog.exec() == 0)
            return;
        item.Comment = dialog.Feeder;
        item.Label = dialog.Sector;
    } else if (type != "PIM_RLoss" && type != "PIM_RLossVsTime") {
        EditTestInfo_Form dialog(nullptr);
        dialog.Comment = item.Comment;
        dialog.Label = item.Label;
        dialog.Hidden = item.Deleted;
        if (dialog.exec() != 1)
            return;
        item.Edited = 1;
        item.Comment = dialog.Comment;
        item.Label = dialog.Label;
        item.Deleted = dialog.Hidden;
    }
    *selected = item;
    if (write(selected))
        relist(row);
}

void EditReport_Form::btn_ChangeSector_Clicked()
{
    SQLEDIT_TestData* item = selectedItem();
    if (!item || item->Level <= 1)
        return;
    // A reading's sector is that of its set-up, the item above it on level 2.
    int present = item->SectorID;
    if (item->Level == 3)
        for (int i = GetDataListNumber(); i >= 0; --i)
            if (DataList.Items[size_t(i)].Level == 2) {
                present = DataList.Items[size_t(i)].SectorID;
                break;
            }
    ChangeSector_Form dialog(nullptr);
    dialog.DataList = &DataList;
    dialog.OldSectorID = present;
    if (dialog.exec() != 1)
        return;
    int rc = 0;
    if (item->Level == 3) {
        rc = SQLREP_HLP_Move_PRLP_ToSector(dialog.NewSectorID, item->ID);
    } else {
        item->SectorID = dialog.NewSectorID;
        rc = DataList.UpdateEntry(item);
    }
    if (rc != 0)
        MSGBOX_Show(MsgBox::Warning, "Edit Report", "Report not changed");
    // The list is loaded from the file in both outcomes; after a failure this also replaces a
    // SectorID already changed in memory.
    LoadAndDisplyTest();
}

void EditReport_Form::btn_ViewReport_Clicked()
{
    auto* viewer = new ViewReport_Form(this, "View Report");
    RPT_RunPreview(EDIT_WorkingCopy);
    std::printf("EditReport_Form::btn_ViewReport_Clicked() FullFileName = %s\n", RPT_PreviewHtml);
    viewer->FileName = RPT_PreviewHtml;
    viewer->show();
}

void EditReport_Form::btn_SaveAndExit_Clicked()
{
    {
        Locker lock(&GLOBAL_AppLock);
        // Without a working copy or a change nothing is copied back. A failed copy keeps both the
        // dialog and the working copy, so that saving can be tried again.
        if (!CopyReady) {
            std::printf("EditReport_Form::btn_SaveAndExit_Clicked(): no working copy; the active report is kept\n");
        } else if (SQL_SiteInfo.Changed == 1 && platform::copyFile(EDIT_WorkingCopy, RPT_ActiveReport) != 0) {
            std::printf("EditReport_Form::btn_SaveAndExit_Clicked(): Error, \"%s\" not copied to \"%s\"\n",
                        EDIT_WorkingCopy, RPT_ActiveReport);
            // The message box waits for the user, so the lock is given up first.
            lock.unlock();
            MSGBOX_Show(MsgBox::Warning, "Save Report", "Report not saved");
            return;
        }
        platform::deleteFiles(RPT_TempFolder, "");
    }
    done(1);
}

void EditReport_Form::btn_Cancle_Clicked()
{
    platform::deleteFiles(RPT_TempFolder, "");
    done(0);
}
