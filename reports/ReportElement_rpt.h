// The blocks of the native and HTML report. Each element writes itself twice:
// as a block of native report text ("#Name", "  key=value" lines, "#END" and a
// blank line), which the PDF converter reads, and as an HTML fragment, which
// the report container wraps into a document.
//
// ReportElement_rpt is the base of every element: title, creation date and
// time with their text forms, pass/fail words and colours, the title table,
// and the class-wide list of picture files the report's HTML refers to.
// SiteInfo_rpt and SectorInfo_rpt are the descriptive elements.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

class ReportElement_rpt {
public:
    ReportElement_rpt();
    virtual ~ReportElement_rpt() = default;
    ReportElement_rpt(const ReportElement_rpt&) = delete;
    ReportElement_rpt& operator=(const ReportElement_rpt&) = delete;

    // Texts are replaced unless said otherwise; every one returns 0.
    virtual int GetHTML(QString* html);
    virtual int GetStartHTML(QString* html);
    virtual int GetEndHTML(QString* html);
    // Appends the title table.
    virtual int GetTitle(QString* html);
    // State 0 not judged (empty), 1 pass, 2 marginal, 3 fail; any other state
    // leaves the text unchanged. The colour carries its own double quotes.
    virtual int PassFailToHTML(int state, QString* text);
    virtual int PassFailToColorString(int state, QString* text);
    virtual int DateStr(QString* text);  // month/day/year
    virtual int TimeStr(QString* text);  // hh:mm:ss
    virtual QString DateStampStr();       // month/day/year
    virtual QString DateStampStrShort();  // month/day/(year - 2000)
    virtual QString TimeStampStr();       // hh:mm:ss
    virtual int MakeComment(QString* text);
    virtual int MakeEmbeddedFileTag(QString file, QString* text);
    virtual int GetNative(QString* text);

    // The picture list shared by all elements: bare names in order of
    // registration, duplicates kept; the path goes in front of a name in the
    // GRAPH key and the image reference.
    static QStringList EmbeddedFileList;
    static QString EmbeddedFilePath;
    static void SetEmbeddedFilePath(const QString& path);
    static void AddEmbeddedFileToList(const QString& name);
    static void ClearEmbeddedFileList();
    static void PrintEmbeddedFileList();
    // Copies every listed picture from one folder to another (both ending in "/").
    static void CopyEmbedddedFiles(const QString& fromFolder, const QString& toFolder);
    static void DeleteEmbeddedFiles(const QString& folder);

    QTime CreationTime;
    QDate CreationDate;
    QString Title = "Missing Title";
};

// Company, site and technician of the report, the instrument's identity and
// the GPS position.
class SiteInfo_rpt : public ReportElement_rpt {
public:
    int GetHTML(QString* html) override;
    int GetNative(QString* text) override;
    // The unit block of the report document: an empty text.
    virtual int GetUnitHTML(QString* html);

    QString Company;
    QString Site;
    QString Technician;
    int HaveGPS = 0;  // 0 none, else a GPS fix
    QString GPS_Time;
    QString GPS_Date;
    int Latitude_Deg = 0;
    double Latitude_Min = 0.0;
    char Latitude_NS = 0;  // 0: no hemisphere, written as nothing
    int Longitude_Deg = 0;
    double Longitude_Min = 0.0;
    char Longitude_EW = 0;
};

class SectorInfo_rpt : public ReportElement_rpt {
public:
    int GetHTML(QString* html) override;
    int GetNative(QString* text) override;

    QString Frequency;
    QString Sector;
    QString Feeder;
};
