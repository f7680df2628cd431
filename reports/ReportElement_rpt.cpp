/*
 * Supplies the defaults that report elements inherit and the two blocks that describe the site and
 * the sector. The constructor takes one clock reading, and the date and time texts are formed from
 * it, so an element keeps its stamp however often it is written. GetHTML and GetNative of the two
 * blocks build their text in a local string and then replace the caller's, while GetTitle appends.
 * The picture list and its path are static and have no lock, so threads that share them must take
 * turns.
 */
#include "reports/ReportElement_rpt.h"
#include "reports/ReportClock.h"
#include "reports/ReportText.h"

#include "core/Global.h"
#include "foundation/Version.h"
#include "instrument/Hardware.h"
#include "platform/FileOps.h"

#include <QDateTime>
#include <cstdio>

using namespace ReportText;

QStringList ReportElement_rpt::EmbeddedFileList;
QString ReportElement_rpt::EmbeddedFilePath = "/pim/reports/";

ReportElement_rpt::ReportElement_rpt()
{
    // One reading serves both fields, so date and time belong to the same instant even around
    // midnight. The cast to qint64 comes before the multiplication, which keeps the millisecond
    // count from overflowing where tv_sec has 32 bits. Microseconds are cut, not rounded: 5 s and
    // 999999 us give 5999 ms. The date and time are local time.
    const struct timeval now = REPORT_Now();
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(qint64(now.tv_sec) * 1000 + now.tv_usec / 1000);
    CreationTime = t.time();
    CreationDate = t.date();
}

// Stands in for an element without HTML of its own: the message shows up in the finished report
// instead of a silent gap.
int ReportElement_rpt::GetHTML(QString* html)
{
    *html = "Error Base Class Report Element: GetHTML(CString* html)";
    return 0;
}

int ReportElement_rpt::GetStartHTML(QString* html)
{
    *html = "Error Base Class Report Element: GetStartHTML(CString* html)";
    return 0;
}

int ReportElement_rpt::GetEndHTML(QString* html)
{
    *html = "Error Base Class Report Element: GetEndHTML(CString* html)";
    return 0;
}

int ReportElement_rpt::GetTitle(QString* html)
{
    *html += TitleTable(Title);
    return 0;
}

int ReportElement_rpt::PassFailToHTML(int state, QString* text)
{
    switch (state) {
    case 0: *text = ""; break;
    case 1: *text = "Pass"; break;
    case 2: *text = "Marginal"; break;
    case 3: *text = "Fail"; break;
    default: break;
    }
    return 0;
}

// The colours are those of the Pass, Marginal and Fail cells in ReportText::LimitTable. With the
// quotes in the text it can directly follow an attribute such as bgcolor=.
int ReportElement_rpt::PassFailToColorString(int state, QString* text)
{
    switch (state) {
    case 0: *text = ""; break;
    case 1: *text = "\"#00FF00\""; break;
    case 2: *text = "\"#F0F040\""; break;
    case 3: *text = "\"#FF0000\""; break;
    default: break;
    }
    return 0;
}

int ReportElement_rpt::DateStr(QString* text)
{
    *text = DateStampStr();
    return 0;
}

int ReportElement_rpt::TimeStr(QString* text)
{
    *text = TimeStampStr();
    return 0;
}

// Numbers have no leading zeros: 7 March 2024 gives 3/7/2024.
QString ReportElement_rpt::DateStampStr()
{
    return QString("%1/%2/%3").arg(CreationDate.month()).arg(CreationDate.day()).arg(CreationDate.year());
}

// The year is a plain difference and is not padded: 2024 gives 24, 2005 gives 5.
QString ReportElement_rpt::DateStampStrShort()
{
    return QString("%1/%2/%3").arg(CreationDate.month()).arg(CreationDate.day()).arg(CreationDate.year() - 2000);
}

QString ReportElement_rpt::TimeStampStr()
{
    return CreationTime.toString("hh:mm:ss");
}

// The default leaves the caller's text as it was, so a caller must start with an empty string if
// it wants none.
int ReportElement_rpt::MakeComment(QString*)
{
    return 0;
}

int ReportElement_rpt::MakeEmbeddedFileTag(QString, QString*)
{
    return 0;
}

int ReportElement_rpt::GetNative(QString* text)
{
    *text = "This Section Is Not Implemented Yet !!!!\n";
    return 0;
}

void ReportElement_rpt::SetEmbeddedFilePath(const QString& path)
{
    EmbeddedFilePath = path;
}

void ReportElement_rpt::AddEmbeddedFileToList(const QString& name)
{
    EmbeddedFileList.append(name);
}

void ReportElement_rpt::ClearEmbeddedFileList()
{
    EmbeddedFileList.clear();
}

void ReportElement_rpt::PrintEmbeddedFileList()
{
    printf("Embedded File List\n");
    for (const QString& name : EmbeddedFileList)
        printf("%s \n", name.toUtf8().constData());
}

// Goes by the registered names, while Report_rpt::CopyEmbeddedFiles goes by what lies in the
// current folder. A name registered twice is copied twice to the same target.
void ReportElement_rpt::CopyEmbedddedFiles(const QString& fromFolder, const QString& toFolder)
{
    printf("Copying Embedded Files\n");
    for (const QString& name : EmbeddedFileList) {
        const QString from = fromFolder + name;
        const QString to = toFolder + name;
        printf("Copying %s to %s\n", from.toUtf8().constData(), to.toUtf8().constData());
        platform::copyFile(from.toStdString(), to.toStdString());
    }
}

void ReportElement_rpt::DeleteEmbeddedFiles(const QString&) {}

// ---------------------------------------------------------------------------

namespace {
// Turns the unset value 0 into an empty string; without the test a NUL character would get into
// the report text.
QString hemisphere(char c)
{
    return c ? QString(QChar::fromLatin1(c)) : QString();
}
}  // namespace

int SiteInfo_rpt::GetHTML(QString* html)
{
    QString t = "<center><table border=\"1\">\n";
    t += Row("<td> Operator </td>", "<td> " + Html(Company) + " </td>\n");
    t += Row("<td> Site </td>", "<td> " + Html(Site) + " </td>\n");
    t += Row("<td> Tech </td>", "<td> " + Html(Technician) + " </td>\n");
    t += "</table></center>\n";
    // Without a fix the position table is left out, whereas GetNative writes the GPS keys in
    // either case and HAVE_GPS tells the reader whether they count.
    if (HaveGPS != 0) {
        t += "<br>";
        t += "<center><table border=\"1\">\n";
        t += Row("<td> GPS Reading</td>", "<td> " + Html(GPS_Date) + " @ " + Html(GPS_Time) + "</td>\n");
        // Minutes carry four decimals: 47, 36.5 and 'N' read "47 deg, 36.5000 Min, N".
        t += Row("<td> GPS Latitude </td>", "<td> " + QString::number(Latitude_Deg) + " deg, " +
                                                  Fixed(Latitude_Min, 4) + " Min, " +
                                                  Html(hemisphere(Latitude_NS)) + "</td>\n");
        t += Row("<td> GPS Longitude </td>", "<td> " + QString::number(Longitude_Deg) + " deg, " +
                                                   Fixed(Longitude_Min, 4) + " Min, " +
                                                   Html(hemisphere(Longitude_EW)) + "</td>\n");
        t += "</table></center>\n";
    }
    *html = t;
    return 0;
}

int SiteInfo_rpt::GetNative(QString* text)
{
    // Gp_Hardware may be null. Model, firmware and calibration dates then become empty and
    // CalValid 0, but the keys are still written, so the block keeps its shape.
    const Hardware* hw = Gp_Hardware;
    const QString model = hw ? QString::fromStdString(hw->Model) : QString();
    char version[64] = "";
    VER_GetVersionString(version);

    QString t = "#SiteInfo\n";
    t += Key("Company", Native(Company));
    t += Key("Site", Native(Site));
    // This is the day the SiteInfo_rpt object was created, not the day the text is written.
    t += Key("Date", DateStampStr());
    t += Key("Tech", Native(Technician));
    t += Key("Frequency", Native(model));
    t += Key("Model", Native(model));
    t += Key("SN", Native(QString::fromStdString(G_SN)));
    t += Key("SWRev", Native(QString::fromUtf8(version)));
    t += Key("FWRev", Native(hw ? QString::fromStdString(hw->FirmwareRev) : QString()));
    t += Key("CalDate", hw ? hw->GetCalDateString() : QString());
    t += Key("CalDueDate", hw ? hw->GetCalDueDateString() : QString());
    t += Key("CalValid", QString::number(hw && hw->CalValid ? 1 : 0));
    t += Key("Logo", "/pim/img/Logo.jpg");
    t += Key("HAVE_GPS", QString::number(HaveGPS));
    t += Key("LATITUDE_DEG", QString::number(Latitude_Deg));
    t += Key("LATITUDE_MIN", Fixed(Latitude_Min, 4));
    t += Key("LATITUDE_NS", Native(hemisphere(Latitude_NS)));
    t += Key("LONGITUDE_DEG", QString::number(Longitude_Deg));
    t += Key("LONGITUDE_MIN", Fixed(Longitude_Min, 4));
    t += Key("LONGITUDE_EW", Native(hemisphere(Longitude_EW)));
    t += Key("GPS_Time", Native(GPS_Time));
    t += Key("GPS_Date", Native(GPS_Date));
    t += "#END\n\n";
    *text = t;
    return 0;
}

int SiteInfo_rpt::GetUnitHTML(QString* html)
{
    *html = "";
    return 0;
}

// The rules at the start set the sector off from the blocks above it. The three values are free
// text and go through Html, so a "<" in a sector name is shown and does not open a tag.
int SectorInfo_rpt::GetHTML(QString* html)
{
    QString t = "<br>";
    t += "<hr size=\"4\"><hr>";
    t += "<br>";
    t += "<center><table border=\"1\">";
    t += Row("<td> Frequency </td>", "<td> " + Html(Frequency) + " </td>\n");
    t += Row("<td> Sector </td>", "<td> " + Html(Sector) + " </td>\n");
    t += Row("<td> Feeder </td>", "<td> " + Html(Feeder) + " </td>\n");
    t += "</table></center><br>\n";
    *html = t;
    return 0;
}

int SectorInfo_rpt::GetNative(QString* text)
{
    QString t = "#Sector\n";
    t += Key("Sector", Native(Sector));
    t += Key("Feeder", Native(Feeder));
    t += Key("Date", "Dummy");
    t += Key("Time", "Dummy");
    t += "#END\n\n";
    *text = t;
    return 0;
}
