// The cable list dialog: the cables of "/pim/setups/Cables.list" in a finger
// list; Add and Edit run the cable editor, Delete removes the selected
// cable, and every change writes the whole list back. OK hands the selected
// cable to the caller (exec() then returns 1); OK, Edit and Delete without a
// selection do nothing. A cable whose name a set-up file cannot hold as the
// part number (Cable::PartNumberHeld) is listed as the file has it, but OK
// refuses it with a box and the dialog stays open.
#pragma once

#include "measure/distance/Cable.h"
#include "measure/distance/frm_CableSelect.h"

#include <QList>
#include <QString>

class DListBox;

class CableSelect_Form : public frm_CableSelect {
    Q_OBJECT
public:
    // Builds the dialog and loads the cable list.
    explicit CableSelect_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                              Qt::WindowFlags flags = {});

    // Appends the cables of the file (a device path): a line of one field or
    // none is skipped, a second field is the velocity, a third the loss (0
    // without), further fields are ignored; numbers are read as the C
    // library reads them (0 for text). A missing file adds nothing. 0.
    int LoadCables(const char* path);
    // Writes the whole list, one "name, velocity, loss" line per cable with 3
    // decimals. 0, or -1 when the file cannot be written.
    int SaveCables(const char* path);

    DListBox* CableList;
    QList<Cable> Cables;  // one record per list line, same order
    QString CableName;
    double CableVelocity = 0.0;
    double CableLossPer100ft = 0.0;

public slots:
    void btn_AddCable_Clicked() override;
    void btn_DeleteCable_Clicked() override;
    void btn_EditCable_Clicked() override;
    void btn_OK_Clicked() override;
    void btn_Cancle_Clicked() override;

private:
    // The selected line, or -1.
    int selected() const;
};
