// The sector change dialog of the report editor: the report's sectors as the
// editor lists them, the test's present sector preselected. exec() returns 1
// when another sector was chosen with OK; NewSectorID is then its ID.
#pragma once

#include "reportui/frm_ChangeSector.h"

#include <vector>

class DListBox;
class SQLEDIT_TestDataList;

class ChangeSector_Form : public frm_ChangeSector {
    Q_OBJECT
public:
    explicit ChangeSector_Form(QWidget* parent = nullptr, const char* name = nullptr, unsigned int flags = 0);

    SQLEDIT_TestDataList* DataList = nullptr;  // the editor's list model
    int OldSectorID = 0;                       // in: the present sector
    int NewSectorID = 0;                       // out: the chosen sector
    DListBox* lst_SectorList;

    // Lists the DisplayText of every sector item of DataList, in list order.
    void DisplySectorList();

public slots:
    void btn_Cancle_Clicked() override;
    void btn_ChangeSector_Clicked() override;
    void btn_SaveAndExit_Clicked() override;
    virtual int exec() override;

private:
    // Sector ID of each row of lst_SectorList.
    std::vector<int> RowSector;
    // Takes the selected row's sector as NewSectorID; false without a selection.
    bool takeSelected();
};
