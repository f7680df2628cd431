// What the report screens share: the report files and folders they work on,
// the report generator's runs, the shared text keyboard, the full-screen
// dialog set-up, picture buttons, and the hook to the save-as dialog, which
// lives in a library above this one.
#pragma once

#include "reports/ReportPrograms.h"
#include "toolkit/Pictures.h"

#include <QRect>
#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QDialog;
class QFont;
class QPushButton;
class QTextBrowser;
class QWidget;

// Device paths.
extern const char* const RPT_ActiveReport;   // "/pim/reports/Active.report"
extern const char* const RPT_ReportsFolder;  // "/pim/reports/"
extern const char* const RPT_TempFolder;     // "/pim/reports/temp/"
extern const char* const RPT_PreviewHtml;    // "/pim/reports/temp/temp.html"
extern const char* const RPT_USBFolder;      // "/udisk/"
extern const char* const RPT_RepGen;         // "/pim/bin/RepGen"

// How long the instrument waits for the report generator: a run past it is
// stopped and counts as failed. Tests may lower RPT_RepGenLimitMs.
constexpr int RPT_RepGenDefaultLimitMs = RPT_ReportProgramLimitMs;
extern int RPT_RepGenLimitMs;
// Runs the report generator with args (argv[0] first) within RPT_RepGenLimitMs.
// Returns its exit status, -1 when it could not start, PROCESS_TIMED_OUT
// (platform/Process.h) when it was stopped.
int RPT_RunRepGen(const std::vector<std::string>& args);

// The report generator's preview form: deletes the old preview, then writes
// "/pim/reports/temp/temp.html" from the report. Returns the exit status.
int RPT_RunPreview(const std::string& report);
// The export form: HTML and PDF of the report into folder (ending in "/")
// under the base name. Returns the exit status.
int RPT_RunExport(const std::string& report, const std::string& folder, const std::string& name);
// Deletes "/pim/reports/Active.report" and makes it afresh, blank and
// unsaved, as the current report. The caller holds GLOBAL_AppLock.
void RPT_MakeNewActiveReport();
// The whole text of a device file (UTF-8); empty when it cannot be read.
QString RPT_ReadText(const std::string& path);
// Shows the device file's page (an empty page when it cannot be read) in the
// view, whose pictures are read from the page's own folder. The view keeps
// the pictures it has read, so they may be removed once this returns.
void RPT_ShowPage(QTextBrowser* view, const std::string& path);

// True when the USB disk is present: the folder "/udisk/" exists.
bool RPT_HaveUSB();

// Runs the shared text keyboard preset with text under prompt. True, with
// the entered text, when it was left with Enter.
bool RPT_Keyboard(const QString& prompt, const QString& preset, QString* entered);

// Copies text as UTF-8 into a field of width bytes, cut to width - 1 bytes
// without splitting a character.
void RPT_CopyField(char* field, size_t width, const QString& text);

// True for a character of the valid file-name characters.
bool RPT_ValidNameChar(QChar c);
// A report name proposal: cut to max characters, every character outside the
// valid file-name characters replaced by "_".
QString RPT_SafeName(const QString& name, int max);
// "File Name Error. \"Active\" is the active report" when name would make a
// target of the active report: true when refused (the box was shown).
bool RPT_RefuseActiveName(const QString& name);

// The set-up of the report screens' dialogs: object name, modal, fixed size,
// caption, the blank cursor on everything, and Escape ignored.
void RPT_SetupDialog(QDialog* d, const char* name, const char* fallback, QSize size, const QString& caption);
// The set-up of the report screens that are plain widgets: object name,
// fixed 800 x 600, the 25-point "times" font, caption "Base".
void RPT_SetupScreen(QWidget* w, const char* name, const char* fallback);
// A picture button without text: a round sign and the words drawn in.
QPushButton* RPT_Button(QWidget* parent, const char* name, const QRect& place, PicSign sign, PicColour colour,
                        const QString& words, const QFont& font);

// The shared save-as dialog (built by the files library): run with the name
// preset to proposal. Returns 1 when accepted, with the chosen name and drive
// (usb 1 the USB disk, 0 the instrument), else 0. Start-up fills it in;
// while it is empty a save is cancelled.
extern std::function<int(const QString& proposal, QString* name, int* usb)> RPT_RunSaveAsDialog;
