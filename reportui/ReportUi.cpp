/*
 * Holds the paths and helpers that the report screens share. Previews and exports both go through
 * RPT_RunRepGen(), which puts a time limit on the generator, and RPT_ShowPage() then loads a
 * generated page into a view. The name helpers keep report names within the valid characters and
 * away from the active report's name. RPT_MakeNewActiveReport() changes the current report and
 * takes no lock itself.
 */
#include "reportui/ReportUi.h"

#include "core/Global.h"
#include "foundation/STR.h"
#include "platform/DevicePath.h"
#include "platform/FileOps.h"
#include "platform/Process.h"
#include "reports/SQLReport.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TextKeyBoard.h"

#include <QDialog>
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QTextDocument>
#include <QPushButton>
#include <cstdio>
#include <cstring>

const char* const RPT_ActiveReport = "/pim/reports/Active.report";
const char* const RPT_ReportsFolder = "/pim/reports/";
const char* const RPT_TempFolder = "/pim/reports/temp/";
const char* const RPT_PreviewHtml = "/pim/reports/temp/temp.html";
const char* const RPT_USBFolder = "/udisk/";
const char* const RPT_RepGen = "/pim/bin/RepGen";

std::function<int(const QString&, QString*, int*)> RPT_RunSaveAsDialog;

int RPT_RepGenLimitMs = RPT_RepGenDefaultLimitMs;

int RPT_RunRepGen(const std::vector<std::string>& args)
{
    // The program is passed twice: as the file to run, and as the first element of args, which
    // becomes argv[0].
    const int r = platform::runProcessWithin(RPT_RepGen, args, RPT_RepGenLimitMs);
    if (r == platform::PROCESS_TIMED_OUT)
        printf("RPT_RunRepGen(): %s stopped after %d ms\n", RPT_RepGen, RPT_RepGenLimitMs);
    return r;
}

int RPT_RunPreview(const std::string& report)
{
    // A failed run must show an empty page, never an older preview.
    platform::removeFile(RPT_PreviewHtml);
    // After the program come the report to read, the output folder, the base name and the
    // switches. The base name "temp" gives the temp.html that RPT_PreviewHtml points to.
    return RPT_RunRepGen({RPT_RepGen, report, RPT_TempFolder, "temp", "-H"});
}

int RPT_RunExport(const std::string& report, const std::string& folder, const std::string& name)
{
    return RPT_RunRepGen({RPT_RepGen, report, folder, name, "-HR", "-P"});
}

void RPT_MakeNewActiveReport()
{
    // The old file goes first, so the new report starts without its entries.
    platform::removeFile(RPT_ActiveReport);
    SQLREP_CreateNewReportDB(RPT_ActiveReport);
    SQL_SiteInfo.Blank = 1;
    SQL_SiteInfo.Changed = 0;
    // With no name kept, the next save proposes one made from company and site.
    SQL_SiteInfo.ReportName[0] = '\0';
    SQLREP_Update_SiteInfo();
}

QString RPT_ReadText(const std::string& path)
{
    QFile f(QString::fromStdString(platform::devicePath(path)));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void RPT_ShowPage(QTextBrowser* view, const std::string& path)
{
    const QFileInfo page(QString::fromStdString(platform::devicePath(path)));
    // Relative picture names in the page are looked up in the page's own folder.
    view->setSearchPaths({page.absolutePath()});
    view->setHtml(RPT_ReadText(path));
    // Lay the page out now: the pictures are read (and kept by the document)
    // while their files are still there.
    view->document()->setTextWidth(view->viewport()->width());
    view->document()->documentLayout()->documentSize();
}

bool RPT_HaveUSB() { return platform::isDirectory(RPT_USBFolder); }

bool RPT_Keyboard(const QString& prompt, const QString& preset, QString* entered)
{
    // Without a keyboard, or when it is left otherwise than by Enter, entered keeps its value.
    if (!Gp_TextKeyBoard)
        return false;
    Gp_TextKeyBoard->SetText(preset);
    Gp_TextKeyBoard->SetPrompt(prompt);
    if (Gp_TextKeyBoard->exec() != 1)
        return false;
    *entered = Gp_TextKeyBoard->EnteredText;
    return true;
}

void RPT_CopyField(char* field, size_t width, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // One byte is kept for the closing zero, so width must be at least 1. With width 4 and "abé"
    // (4 bytes, the last two being C3 A9), n starts at 3. Byte 3 is a continuation byte, so n
    // falls to 2 and "ab" is stored.
    size_t n = std::min(static_cast<size_t>(bytes.size()), width - 1);
    // Back off continuation bytes so that no character is split.
    if (n < static_cast<size_t>(bytes.size()))
        while (n > 0 && (static_cast<unsigned char>(bytes[int(n)]) & 0xC0) == 0x80)
            --n;
    std::memcpy(field, bytes.constData(), n);
    field[n] = '\0';
}

bool RPT_ValidNameChar(QChar c)
{
    // The range test has to come first. strchr also finds the closing zero, so a zero character
    // would pass, and so would a character outside Latin-1, which toLatin1() turns into zero.
    return c.unicode() > 0 && c.unicode() < 128 && std::strchr(CONST_ValidFileNameChars, c.toLatin1());
}

QString RPT_SafeName(const QString& name, int max)
{
    // Cut first, so only kept characters are looked at: "Zoé1" with max 3 gives "Zo_".
    QString out = name.left(max);
    for (QChar& c : out)
        if (!RPT_ValidNameChar(c))
            c = '_';
    return out;
}

bool RPT_RefuseActiveName(const QString& name)
{
    if (name != "Active")
        return false;
    MSGBOX_Show(MsgBox::Warning, "File Name Error", "File Name Error. \"Active\" is the active report");
    return true;
}

void RPT_SetupDialog(QDialog* d, const char* name, const char* fallback, QSize size, const QString& caption)
{
    FORM_SetupDialog(d, name, fallback, true, size, true, caption, d->palette().color(QPalette::Window));
    FORM_IgnoreEscape(d);
}

void RPT_SetupScreen(QWidget* w, const char* name, const char* fallback)
{
    // A null name and an empty one both take the fallback.
    w->setObjectName(name && *name ? name : fallback);
    w->setFixedSize(800, 600);
    w->setFont(FORM_Font("times", 25, false));
    w->setWindowTitle("Base");
}

QPushButton* RPT_Button(QWidget* parent, const char* name, const QRect& place, PicSign sign, PicColour colour,
                        const QString& words, const QFont& font)
{
    // The picture is 6 pixels smaller than the button each way: a 100 x 60 place gets a 94 x 54
    // picture.
    const QSize size(place.width() - 6, place.height() - 6);
    return FORM_PictureButton(parent, name, place, PIC_RoundButton(size, sign, colour, words), font);
}
