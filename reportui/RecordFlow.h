// The one way a screen records a result into the active report: ask for the
// label, render the graph into the scratch folder, fill and add the record
// under the application lock, and warn with the report-error box when any of
// it fails.
#pragma once

#include <functional>
#include <string>

class DGraph;

// Replaces the site, sector and label dialogs of every recording when set (the
// seam tests use): 1 with the label and comment, 0 when cancelled.
extern std::function<int(std::string* label, std::string* comment)> RPTUI_RecordLabelHook;

// The dialogs of a recording (LABEL_AskForRecording), or the hook. 1 with the
// label and comment, 0 when the label dialog was cancelled.
int RPTUI_AskRecordLabel(std::string* label, std::string* comment);

// Fills and adds one record. Runs under GLOBAL_AppLock with the name of the
// graph's picture in "/pim/reports/temp/" (empty when there is no graph);
// returns 0 or the add's failure.
using RPTUI_AddRecord = std::function<int(const std::string& graphFile)>;

// Renders graph (when not null) into "/pim/reports/temp/" and runs add, both
// under GLOBAL_AppLock. A picture that could not be written is a failure and
// nothing is added. Returns 0 or the failure. Shows nothing: the remote
// recordings use it as it is.
int RPTUI_StoreRecord(DGraph* graph, const RPTUI_AddRecord& add);

// The texts of the box that refuses a failed recording.
struct RPTUI_RecordRefusal {
    const char* caption = "Report Error";
    const char* text = "Could not record into the report.";
};

// The whole flow on the GUI thread: RPTUI_AskRecordLabel, then
// RPTUI_StoreRecord with add given the label and comment. A failure shows the
// refusal box (a warning) after the lock is let go. 1 recorded, 0 cancelled,
// -1 refused.
int RPTUI_RecordReading(
    DGraph* graph,
    const std::function<int(const std::string& label, const std::string& comment, const std::string& graphFile)>& add,
    const RPTUI_RecordRefusal& refusal = {});
