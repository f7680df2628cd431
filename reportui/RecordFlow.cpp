/*
 * Takes a recording from the label question through the picture to the stored record, and reports
 * a failure to the user.
 */
#include "reportui/RecordFlow.h"

#include "core/Global.h"
#include "reports/SQLREP_QT_Interface.h"
#include "reportui/LabelSelect_Form.h"
#include "toolkit/MessageBoxes.h"

#include <QMutexLocker>

#include <cstdio>

std::function<int(std::string* label, std::string* comment)> RPTUI_RecordLabelHook;

int RPTUI_AskRecordLabel(std::string* label, std::string* comment)
{
    if (RPTUI_RecordLabelHook)
        return RPTUI_RecordLabelHook(label, comment);
    return LABEL_AskForRecording(label, comment);
}

int RPTUI_StoreRecord(DGraph* graph, const RPTUI_AddRecord& add)
{
    // Held from the rendering to the end of add, so that no other holder of the lock comes between
    // the picture and its record.
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    char name[260] = "";
    if (graph && SQLREP_QT_Interface::SQLREP_QT_SaveGraph(graph, "/pim/reports/temp/", name) != 0)
        return -1;
    return add(name);
}

int RPTUI_RecordReading(
    DGraph* graph,
    const std::function<int(const std::string& label, const std::string& comment, const std::string& graphFile)>& add,
    const RPTUI_RecordRefusal& refusal)
{
    std::string label, comment;
    if (RPTUI_AskRecordLabel(&label, &comment) == 0)
        return 0;
    // Label and comment are captured by reference, which holds because add runs before
    // RPTUI_StoreRecord() returns.
    const int rc = RPTUI_StoreRecord(graph, [&](const std::string& file) { return add(label, comment, file); });
    if (rc == 0)
        return 1;
    std::printf("RPTUI_RecordReading(): recording failed (%d)\n", rc);
    MSGBOX_Show(MsgBox::Warning, refusal.caption, refusal.text);
    return -1;
}
