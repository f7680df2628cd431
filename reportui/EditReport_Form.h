// The report editor: the active report as an indented list (the report, its
// sectors, their tests and set-ups, and each set-up's readings), worked on in
// the copy "/pim/reports/temp/edit.report". Every edit goes into the copy at
// once; Save and Exit puts a changed copy in place of the active report,
// Cancel throws it away. While the editor runs, report writes of other
// threads are refused (SQLREP_EditorRunning).
//
// The caller runs exec(), then releases the editor and makes the active
// report current again, both under GLOBAL_AppLock.
#pragma once

#include "reportui/SQLEDIT_TestData.h"
#include "reportui/frm_EditReport.h"

#include <vector>

class DListBox;

extern const char* const EDIT_WorkingCopy;  // "/pim/reports/temp/edit.report"

class EditReport_Form : public frm_EditReport {
    Q_OBJECT
public:
    explicit EditReport_Form(QWidget* parent = nullptr, const char* name = nullptr, unsigned int flags = 0);
    ~EditReport_Form() override;

    SQLEDIT_TestDataList DataList;
    DListBox* lst_TestList;
    std::vector<int> RowMap;  // index into DataList.Items of each listed row

    // Loads the working copy's items and lists them; the load's result.
    int LoadAndDisplyTest();
    // Lists the items, leaving out those under a hidden item.
    void DisplyTestList();
    void GenerateDisplayString(SQLEDIT_TestData* item);
    int GetEntryNumber();     // the selected row, or -1
    int GetDataListNumber();  // its item's index, or -1

public slots:
    void btn_ChangeSector_Clicked() override;
    void btn_Cancle_Clicked() override;
    void btn_Edit_Clicked() override;
    void btn_SaveAndExit_Clicked() override;
    void btn_TogleHide_Clicked() override;
    void btn_ViewReport_Clicked() override;
    // Makes the working copy and runs the editor: 1 after Save and Exit, 0
    // after Cancel.
    virtual int exec() override;

private:
    // The item of the selected row, or null.
    SQLEDIT_TestData* selectedItem();
    // Writes item into the working copy; on a failure says so and reloads
    // the list from the file. True when written.
    bool write(SQLEDIT_TestData* item);
    // Lists the items again and selects row, keeping the list's top row.
    void relist(int row);
    bool CopyReady = false;  // the working copy was made and is the current report
};
