/*
 * Keeps the cables twice, as records in Cables and as text rows in CableList, linked only by the
 * row number, so the code that adds or removes one does the same to the other. The constructor
 * fills both from the list file; Add, Edit and Delete change them and write the whole list back
 * through SaveCables. OK copies the chosen record into the public fields before it closes the
 * dialog with 1, and the caller reads them from there.
 */
#include "measure/distance/CableSelect_Form.h"

#include "measure/distance/EditCable_Form.h"
#include "measure/distance/ParsCSV.h"
#include "platform/DevicePath.h"
#include "toolkit/DListBox.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QFile>
#include <cstdio>

namespace {

// Row text for an edited record whose save failed. The velocity is formatted with three decimals,
// so 0.88 shows as "0.880".
QString listText(const Cable& c)
{
    return c.Name + ",  " + QString::number(c.Velocity, 'f', 3);
}

}  // namespace

CableSelect_Form::CableSelect_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags)
    : frm_CableSelect(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    CableList = new DListBox(this, "CablelList");
    CableList->setGeometry(10, 60, 615, 410);
    CableList->setFont(FORM_Font(QStringLiteral("times"), 25, false));
    FORM_BlankCursor(this, true);
    LoadCables(CABLE_ListPath);
}

int CableSelect_Form::LoadCables(const char* path)
{
    printf("Loading Cale List\n");
    if (PARSCSV_OpenReadFile(path) != 0)
        return 0;
    int count = 0;
    char* fields[PARSCSV_MaxFields];
    while (PARSCSV_GetNextLineAndParsLine(&count, fields) == 0) {
        // A skipped line adds neither a row nor a record, which keeps row numbers equal to the
        // indexes in Cables.
        if (count < 2)
            continue;
        const QString name = QString::fromUtf8(fields[0]);
        const QString velocity = QString::fromUtf8(fields[1]);
        CableList->addItem(name + ", " + velocity);
        Cables.append(Cable(name, KP_LeadingNumber(velocity),
                            count >= 3 ? KP_LeadingNumber(QString::fromUtf8(fields[2])) : 0.0));
    }
    PARSCSV_CloseReadFile();
    return 0;
}

int CableSelect_Form::SaveCables(const char* path)
{
    QString text;
    for (const Cable& c : Cables)
        text += c.Name + ", " + QString::number(c.Velocity, 'f', 3) + ", " + QString::number(c.LossPer100ft, 'f', 3) +
                "\n";
    QFile file(QString::fromStdString(platform::devicePath(path)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    const QByteArray bytes = text.toUtf8();
    // The length compared is that of the UTF-8 bytes, not of the characters; a partial write
    // counts as a failure.
    const bool ok = file.write(bytes) == bytes.size();
    file.close();
    return ok ? 0 : -1;
}

int CableSelect_Form::selected() const
{
    const int row = CableList->currentRow();
    // A list can have a current row that is not selected, so the selected flag is tested as well.
    // The range test must come first, because currentItem() is null when there is no current row.
    if (row < 0 || row >= Cables.size() || !CableList->currentItem()->isSelected())
        return -1;
    return row;
}

void CableSelect_Form::btn_AddCable_Clicked()
{
    EditCable_Form editor(this, "EditCable");
    editor.CableName = "New Cable";
    editor.CableVelocity = 1.0;
    editor.CableLossPer100ft = 0.0;
    if (editor.exec() != 1)
        return;
    Cables.append(Cable(editor.CableName, editor.CableVelocity, editor.CableLossPer100ft));
    CableList->addItem(editor.CableName + ", " + QString::number(editor.CableVelocity * 100.0, 'f', 2));
    SaveCables(CABLE_ListPath);
}

void CableSelect_Form::btn_EditCable_Clicked()
{
    const int row = selected();
    if (row < 0)
        return;
    EditCable_Form editor(this, "EditCable");
    editor.CableName = Cables[row].Name;
    editor.CableVelocity = Cables[row].Velocity;
    editor.CableLossPer100ft = Cables[row].LossPer100ft;
    if (editor.exec() != 1)
        return;
    Cables[row] = Cable(editor.CableName, editor.CableVelocity, editor.CableLossPer100ft);
    if (SaveCables(CABLE_ListPath) != 0) {
        // The file keeps the old list; the list on screen keeps the change.
        CableList->item(row)->setText(listText(Cables[row]));
        return;
    }
    // Reading the saved file back shows the values as stored: a velocity of 0.87654 returns as
    // 0.877. Both lists are emptied first because LoadCables appends.
    CableList->clear();
    Cables.clear();
    LoadCables(CABLE_ListPath);
}

void CableSelect_Form::btn_DeleteCable_Clicked()
{
    const int row = selected();
    if (row < 0)
        return;
    // takeItem gives up ownership of the row, so it is deleted here; the record at the same index
    // follows.
    delete CableList->takeItem(row);
    Cables.removeAt(row);
    SaveCables(CABLE_ListPath);
}

void CableSelect_Form::btn_OK_Clicked()
{
    const int row = selected();
    if (row < 0)
        return;
    // A line written outside the editor may name a cable no set-up can be
    // saved with: it stays in the list, and the dialog stays open.
    if (!Cable::PartNumberHeld(Cables[row].Name)) {
        MSGBOX_Tell(MsgBox::Warning, "Select Cable", Cable::PartNumberRefusal(Cables[row].Name));
        return;
    }
    CableName = Cables[row].Name;
    CableVelocity = Cables[row].Velocity;
    CableLossPer100ft = Cables[row].LossPer100ft;
    done(1);
}

void CableSelect_Form::btn_Cancle_Clicked()
{
    done(0);
}
