/*
 * Collects elements into one report and manages the folders that reports live in. Added elements
 * belong to the report; GetHTML and GetNative walk them in the order added, after the site block,
 * and the Save methods write the result to disk. Pictures wait in the current folder until they
 * are copied beside a saved text, so saving and copying must come before Clear, which deletes
 * elements and pictures. CreateAutoSaveReport writes a working copy, RenameAutoSaveReport makes a
 * named report from it, and DeleteAutoSaveReport then empties the working folder.
 */
#include "reports/Report_rpt.h"
#include "reports/DHTMLHelper.h"

#include "foundation/DiskInfo.h"
#include "foundation/STR.h"
#include "platform/DevicePath.h"
#include "platform/FileOps.h"
#include "reports/ReportPrograms.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

Report_rpt* Gp_Report = nullptr;

namespace {

// The folder names end in "/" because file names are joined to them by plain concatenation.
const QString Root = "/pim/reports/";
const QString Current = "/pim/reports/current/";
const QString AutoSave = "/pim/reports/AutoSave/";
const QString USB = "/udisk/";

enum class Kind { Folder, PlainFile };

// Entries of a folder of the given kind, by lstat: a symbolic link is neither.
// Names beginning with "." are left out. Sorted by name.
std::vector<std::string> entries(const QString& folder, Kind kind)
{
    // The list is complete and the folder closed before a caller deletes from it, so removals
    // cannot disturb the reading. A folder that cannot be opened counts as empty.
    std::vector<std::string> names;
    const std::string host = platform::devicePath(folder.toStdString());
    DIR* dir = ::opendir(host.c_str());
    if (!dir)
        return names;
    while (struct dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        struct stat s;
        if (::lstat((host + "/" + name).c_str(), &s) != 0)
            continue;
        if ((kind == Kind::Folder && S_ISDIR(s.st_mode)) || (kind == Kind::PlainFile && S_ISREG(s.st_mode)))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Report folders: sub-folders of the root whose name up to the first dot is
// not "current", "temp" or "AutoSave".
std::vector<std::string> reportFolders()
{
    std::vector<std::string> folders;
    for (const std::string& name : entries(Root, Kind::Folder)) {
        // The part before the first dot decides: "temp.old" is skipped as "temp", "SiteA.1" is
        // kept. The comparison is case-sensitive.
        const std::string stem = name.substr(0, name.find('.'));
        if (stem.empty() || stem == "current" || stem == "temp" || stem == "AutoSave")
            continue;
        folders.push_back(name);
    }
    return folders;
}

// Plain files of a folder whose name holds a dot.
std::vector<std::string> dottedFiles(const QString& folder)
{
    // A file without a dot in its name is not returned, so it is neither copied along with the
    // pictures nor deleted with them.
    std::vector<std::string> names = entries(folder, Kind::PlainFile);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return n.find('.') == std::string::npos; }),
                names.end());
    return names;
}

void deleteDottedFiles(const QString& folder)
{
    for (const std::string& name : dottedFiles(folder))
        platform::removeFile(folder.toStdString() + name);
}

int saveText(const QString& file, const QString& text)
{
    if (platform::writeFile(file.toStdString(), text.toUtf8().toStdString()) == platform::FILEOP_OK)
        return 0;
    printf("Error: Can't write %s\n", file.toUtf8().constData());
    return -1;
}

// The result is dropped, so callers go on to their next file whatever became of this one.
void copy(const QString& from, const QString& to)
{
    platform::copyFile(from.toStdString(), to.toStdString());
}

// A name that stays one folder level: no "/", not "." or "..".
bool isPlainName(const QString& name)
{
    return !name.contains('/') && name != "." && name != "..";
}

}  // namespace

Report_rpt::Report_rpt() = default;

Report_rpt::~Report_rpt()
{
    qDeleteAll(Elements);
}

// Takes ownership: the element must come from new and be added only once, because Clear and the
// destructor delete every entry. A null pointer is ignored.
int Report_rpt::AddElement(ReportElement_rpt* element)
{
    if (element)
        Elements.append(element);
    return 0;
}

int Report_rpt::Clear()
{
    NeedSectorInfo = true;
    // qDeleteAll frees the objects but leaves their pointers in the list; without the clear()
    // after it, the next report would use freed elements. SiteInfo keeps its values.
    qDeleteAll(Elements);
    Elements.clear();
    DeletEmbeddedFiles();
    return 0;
}

int Report_rpt::GetHTML(QString* html)
{
    PrintEmbeddedFileList();
    QString t = "<html><body>\n";
    t += "<center><big style=\"color: rgb(0, 0, 0);\"><big><b><u>Test Report</u></b></big></center>";
    t += "<br>";
    QString piece;
    SiteInfo.GetHTML(&piece);
    t += piece;
    for (ReportElement_rpt* e : Elements) {
        // Emptied each time so that an element which appends, or writes nothing, does not repeat
        // the one before it.
        piece.clear();
        e->GetHTML(&piece);
        t += piece + "<br>";
    }
    // GetUnitHTML replaces the text; piece still holds the last element's HTML, which would
    // otherwise be added again.
    SiteInfo.GetUnitHTML(&piece);
    t += piece;
    t += "</html></body>\n";
    *html = t;
    return 0;
}

// Appends to the caller's text, unlike the elements' GetNative, which replaces it. SaveNative
// therefore starts from an empty string.
int Report_rpt::GetNative(QString* text)
{
    QString piece;
    SiteInfo.GetNative(&piece);
    *text += piece;
    for (ReportElement_rpt* e : Elements) {
        piece.clear();
        e->GetNative(&piece);
        *text += piece;
    }
    return 0;
}

int Report_rpt::SaveHTML(const QString& path)
{
    QString html;
    GetHTML(&html);
    printf("Saving Report to %s\n\r", path.toUtf8().constData());
    const int rc = saveText(path + ".html", html);
    if (rc == 0)
        printf("Outputting Report\n\r");
    return rc;
}

int Report_rpt::SaveNative(const QString& path)
{
    QString text;
    GetNative(&text);
    return saveText(path + ".native", text);
}

// Takes the dotted plain files found in the current folder, not the names in EmbeddedFileList. The
// target may be given with or without the final "/".
int Report_rpt::CopyEmbeddedFiles(const QString& toFolder)
{
    const QString to = toFolder.endsWith('/') ? toFolder : toFolder + "/";
    for (const std::string& name : dottedFiles(Current))
        copy(Current + QString::fromStdString(name), to + QString::fromStdString(name));
    return 0;
}

int Report_rpt::DeletEmbeddedFiles()
{
    deleteDottedFiles(Current);
    return 0;
}

int Report_rpt::ClearUnusedFiles()
{
    DeletEmbeddedFiles();
    deleteDottedFiles(AutoSave);
    deleteDottedFiles(Current);
    return 0;
}

// Deletes the plain files of each report folder, with or without a dot, and then the folder.
// Subfolders, links and names beginning with "." are not touched, so removeEmptyDir may meet a
// folder that still has content. The current, temp and AutoSave folders are kept.
int Report_rpt::ClearAllReports()
{
    for (const std::string& name : reportFolders()) {
        const QString folder = Root + QString::fromStdString(name) + "/";
        for (const std::string& file : entries(folder, Kind::PlainFile))
            platform::removeFile(folder.toStdString() + file);
        platform::removeEmptyDir(folder.toStdString());
    }
    return 0;
}

void Report_rpt::GetReportDiskUsage(double* kb)
{
    double total = 0.0;
    double size = 0.0;
    DISKI_GetDirOccupiedSize(Root.toUtf8().constData(), &size);
    total += size;
    for (const std::string& name : reportFolders()) {
        // Reset before each call, so a folder whose size is not filled in adds 0 and not the size
        // of the one before.
        size = 0.0;
        DISKI_GetDirOccupiedSize((Root.toStdString() + name + "/").c_str(), &size);
        total += size;
    }
    *kb = total;
}

bool Report_rpt::HaveUSB()
{
    return platform::isDirectory(USB.toStdString());
}

// fromFolder must end in "/", toFolder must not. The HTML arrives under its old name and is then
// renamed, while the PDF and native files are copied straight to the new name. From "A" to "B",
// A.html becomes B/A.html and then B/B.html. The steps are not checked and the return value is 0.
int Report_rpt::copyFolderReport(const QString& fromFolder, const QString& name, const QString& toFolder,
                                 const QString& newName, bool bareNames)
{
    platform::makeDir(toFolder.toStdString());
    DHTMLHelper::CopyHTMLReportCorrecPngPath(name + ".html", fromFolder, toFolder + "/", bareNames);
    platform::renameFile((toFolder + "/" + name + ".html").toStdString(),
                         (toFolder + "/" + newName + ".html").toStdString());
    copy(fromFolder + name + ".pdf", toFolder + "/" + newName + ".pdf");
    copy(fromFolder + name + ".native", toFolder + "/" + newName + ".native");
    return 0;
}

// Both names are checked before anything is created, so neither can lead out of its base folder.
// Only the flag value 1 means USB. CopyReport(0, "A", 1, "B") takes /pim/reports/A/A.html to
// /udisk/B/B.html.
int Report_rpt::CopyReport(int fromUSB, const QString& name, int toUSB, const QString& newName)
{
    if (!isPlainName(name) || !isPlainName(newName))
        return -1;
    const QString from = (fromUSB == 1 ? USB : Root) + name + "/";
    const QString to = (toUSB == 1 ? USB : Root) + newName;
    return copyFolderReport(from, name, to, newName, toUSB == 1);
}

int Report_rpt::CopyOldRepot(int fromUSB, const QString& name, int toUSB, const QString& newName)
{
    if (!isPlainName(name))
        return -1;
    // Here the source files lie directly in the base folder, not in a folder of their own. The new
    // name is cut to 99 UTF-8 bytes, not characters, and the replacement works in place on this
    // private copy, so newName stays as it was.
    QByteArray safe = newName.toUtf8().left(99);
    STR_ReplaceInvalidChar(safe.data(), CONST_ValidFileNameChars, '_');
    const QString safeName = QString::fromUtf8(safe);
    const QString from = fromUSB == 1 ? USB : Root;
    const QString to = (toUSB == 1 ? USB : Root) + safeName;
    return copyFolderReport(from, name, to, safeName, toUSB == 1);
}

// The HTML file alone stands for the whole saved report; the native text and the pictures are not
// looked for.
bool Report_rpt::DoseAutoSaveFileExist()
{
    return platform::fileExists((AutoSave + "AutoSave.html").toStdString());
}

int Report_rpt::CreateAutoSaveReport()
{
    platform::makeDir("/pim/reports/AutoSave");
    // The path must be set before the texts are written, because it goes in front of the picture
    // names in them. It stays on the AutoSave folder after the return.
    SetEmbeddedFilePath(AutoSave);
    CopyEmbeddedFiles("/pim/reports/AutoSave");
    SaveHTML(AutoSave + "AutoSave");
    SaveNative(AutoSave + "AutoSave");
    return 0;
}

int Report_rpt::RenameAutoSaveReport(const QString& root, const QString& name)
{
    // The converter reads AutoSave.native and must finish before AutoSave.pdf is copied below, so
    // the caller waits here for up to RPT_PDFRepLimitMs. Its result is not used: HTML and native
    // text are delivered even when the conversion fails. root must end in "/": "/udisk/" and
    // "Site1" give /udisk/Site1/Site1.html.
    RPT_RunPDFRep(
        {RPT_PDFRep, (AutoSave + "AutoSave.native").toStdString(), (AutoSave + "AutoSave.pdf").toStdString()});
    const QString folder = root + name;
    platform::makeDir(folder.toStdString());
    // On the USB disk the copy refers to its pictures by bare names, so the
    // folder opens with its pictures on any computer.
    DHTMLHelper::CopyHTMLReportCorrecPngPath("AutoSave.html", AutoSave, folder + "/", folder.startsWith(USB));
    platform::renameFile((folder + "/AutoSave.html").toStdString(), (folder + "/" + name + ".html").toStdString());
    copy(AutoSave + "AutoSave.pdf", folder + "/" + name + ".pdf");
    copy(AutoSave + "AutoSave.native", folder + "/" + name + ".native");
    return 0;
}

// Removes the dotted files but keeps the folder. RenameAutoSaveReport copies from here and leaves
// its sources in place, so this has to run after it, never before.
int Report_rpt::DeleteAutoSaveReport()
{
    deleteDottedFiles(AutoSave);
    return 0;
}
