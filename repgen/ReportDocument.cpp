#include "repgen/ReportDocument.h"

#include <algorithm>

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

namespace {

QString num(double v, int decimals) { return QString::number(v, 'f', decimals); }

// The PDF is laid out page by page, and every page draws each paragraph that
// reaches it whole: a text of many pages in one paragraph makes the time and
// the file grow with its square. For the PDF a long text is cut into
// paragraphs of at most kBlockChars characters (at a blank where there is one).
constexpr int kBlockChars = 1000;
bool pdfBlocks = false;

QString text(const QString& value)
{
    if (!pdfBlocks || value.size() <= kBlockChars)
        return RG_Escape(value);
    QString out;
    for (qsizetype at = 0; at < value.size();) {
        qsizetype n = std::min<qsizetype>(kBlockChars, value.size() - at);
        if (at + n < value.size()) {
            const qsizetype blank = value.lastIndexOf(' ', at + n - 1);
            if (blank > at)
                n = blank + 1 - at;
        }
        out += "<p>" + RG_Escape(value.mid(at, n)) + "</p>\n";
        at += n;
    }
    return out;
}

// A table cell is drawn whole on every page it reaches: for the PDF a long
// value goes below its row, outside the table, and the table goes on after it.
QString cellText(const QString& value)
{
    if (!pdfBlocks || value.size() <= kBlockChars)
        return RG_Escape(value);
    return "</td></tr></table>\n" + text(value) + "<table border=\"1\" cellpadding=\"3\"><tr><td></td><td>";
}

QString line(const QString& name, const QString& value)
{
    return "<tr><td><b>" + RG_Escape(name) + "</b></td><td>" + cellText(value) + "</td></tr>\n";
}

// The pass/fail word on its colour: 1 pass, 2 marginal, 3 fail.
QString passFail(int code)
{
    const char* word;
    const char* colour;
    switch (code) {
    case 1: word = "Pass"; colour = "#00c000"; break;
    case 2: word = "Marginal"; colour = "#ffc000"; break;
    case 3: word = "Fail"; colour = "#ff0000"; break;
    default: return QString();
    }
    return QString("<tr><td><b>Result</b></td><td bgcolor=\"%1\"><b>%2</b></td></tr>\n").arg(colour, word);
}

QString labelLines(const RG_Row& r)
{
    return line("Label", r.text("TestPoint")) + line("Comment", r.text("Comment")) +
           line("Date", r.text("Date") + " " + r.text("Time"));
}

class Builder {
public:
    Builder(const QString& base, RG_Document* doc) : base_(base), doc_(doc) {}

    // Stores the row's graph as BASE_table_ID.png and refers to it.
    QString picture(const RG_Row& r)
    {
        if (r.graph.isEmpty())
            return QString();
        const QString name = QString("%1_%2_%3.png").arg(base_, r.table).arg(r.id);
        doc_->pictures.append({name, r.graph});
        return "<p><img src=\"" + RG_Escape(name) + "\"></p>\n";
    }

    QString test(const RG_Test& t)
    {
        const RG_Row& r = t.row;
        QString h;
        auto table = [&h](const QString& kind) { h += "<h3>" + RG_Escape(kind) + "</h3>\n<table border=\"1\" cellpadding=\"3\">\n"; };
        if (r.table == "PIMvsFreq") {
            table("PIM vs Frequency");
            h += labelLines(r);
            h += line("Sweep", num(r.real("FStart"), 1) + " - " + num(r.real("FEnd"), 1) + " MHz, step " +
                                   num(r.real("FStep"), 1) + " MHz");
            h += line("Power", num(r.real("PowerLevel"), 1) + " dBm");
            h += line("IM Order", QString::number(r.integer("IM")));
            h += line("Limits", "Pass " + num(r.real("MaxIMPass"), 1) + " dBm, Marginal " + num(r.real("MaxIMMarg"), 1) + " dBm");
            h += line("Max PIM", num(r.real("PIMMax"), 1) + " dBm @ " + num(r.real("PIMMaxFrx"), 1) + " MHz");
            h += passFail(r.integer("PassFail")) + "</table>\n" + picture(r);
        } else if (r.table == "RSSIvsFreq") {
            table("RX Interference");
            h += labelLines(r);
            h += line("Sweep", num(r.real("FStart"), 1) + " - " + num(r.real("FEnd"), 1) + " MHz, step " +
                                   num(r.real("FStep"), 1) + " MHz");
            h += line("Limits", "Pass " + num(r.real("MaxRSSIPass"), 1) + " dBm, Marginal " + num(r.real("MaxRSSIMarg"), 1) + " dBm");
            h += line("Max RSSI", num(r.real("MaxRSSI"), 1) + " dBm @ " + num(r.real("MaxRSSIFreq"), 1) + " MHz");
            h += passFail(r.integer("PassFail")) + "</table>\n" + picture(r);
        } else if (r.table == "DTX") {
            table("Distance to PIM / Fault");
            h += labelLines(r);
            h += line("Cable", r.text("CableName") + ", velocity " + num(r.real("CablePropVol"), 2) + ", loss " +
                                   num(r.real("CableLoss"), 2) + " dB/100");
            if (r.integer("DTP_Active")) {
                h += line("Power", num(r.real("PowerLevel"), 1) + " dBm, IM" + QString::number(r.integer("IM")));
                h += line("Max PIM", num(r.real("PIM_Max"), 1) + " dBm @ " + num(r.real("PIM_MaxLocation"), 2));
            }
            if (r.integer("DTF_Active"))
                h += line("Max Return Loss", num(r.real("RLoss_Max"), 1) + " dB @ " + num(r.real("RLoss_MaxLocation"), 2));
            h += passFail(r.integer("PassFail")) + "</table>\n" + picture(r);
        } else if (r.table == "PIMvsTime") {
            table("PIM vs Time");
            h += labelLines(r);
            h += line("Tones", num(r.real("F1"), 1) + " MHz, " + num(r.real("F2"), 1) + " MHz, " +
                                   num(r.real("PowerLevel"), 1) + " dBm");
            h += line("PIM", num(r.real("PIM"), 1) + " dBm");
            h += passFail(r.integer("PIMPassFail")) + "</table>\n" + picture(r);
        } else {
            const bool vsTime = r.integer("PIMvsTime") == 1;
            table(vsTime ? "PIM & Return Loss vs Time" : "PIM & Return Loss");
            h += line("Date", r.text("Date") + " " + r.text("Time"));
            h += line("Tones", "F1 " + num(r.real("F1"), 1) + " MHz, F2 " + num(r.real("F2"), 1) + " MHz, " +
                                   num(r.real("PowerLevel"), 1) + " dBm");
            h += line("IM", "IM" + QString::number(r.integer("IM")) + " @ " + num(r.real("FIM"), 1) + " MHz");
            h += line("Limits", "Pass " + num(r.real("MaxIMPass"), 1) + " dBm, Marginal " + num(r.real("MaxIMMarg"), 1) + " dBm");
            if (vsTime)
                h += line("Test Length", num(r.real("TestLength"), 1) + " s");
            h += "</table>\n";
            const bool graphs = vsTime && r.integer("DisplayGraphs") == 1;
            for (const RG_Row& p : t.readings) {
                h += "<h4>Reading</h4>\n<table border=\"1\" cellpadding=\"3\">\n" + labelLines(p);
                h += line("PIM", num(p.real("PIM"), 1) + " dBm");
                if (r.integer("HaveVSWR"))
                    h += line("Return Loss", num(p.real("RLoss"), 1) + " dB");
                if (!vsTime)
                    h += line("Peak PIM", num(p.real("PeakPIM"), 1) + " dBm");
                h += passFail(p.integer("PassFail")) + "</table>\n";
                if (graphs && p.integer("DisplayGraph") == 1)
                    h += picture(p);
            }
        }
        return h;
    }

private:
    QString base_;
    RG_Document* doc_;
};

}  // namespace

QString RG_Escape(const QString& text) { return text.toHtmlEscaped(); }

namespace {

RG_Document buildDocument(const RG_Report& report, const QString& base)
{
    RG_Document doc;
    Builder b(base, &doc);
    const RG_Row& s = report.header;
    QString h = "<html><head><meta charset=\"utf-8\"><title>Test Report</title></head><body>\n"
                "<h1 align=\"center\">Test Report</h1>\n<table border=\"1\" cellpadding=\"3\">\n";
    h += line("Report Name", s.text("ReportName"));
    h += line("Operator", s.text("Company"));
    h += line("Site", s.text("Site"));
    h += line("Technician", s.text("Tech"));
    h += line("Date", s.text("Date"));
    h += line("Model", s.text("Model"));
    h += line("Serial Number", s.text("SN"));
    h += line("Software Version", s.text("SW_Rev"));
    h += line("Firmware Version", s.text("FW_Rev"));
    h += line("Calibration Date", s.text("CalDate"));
    h += line("Calibration Due Date", s.text("CalDueDate"));
    if (s.integer("HaveGPS")) {
        h += line("GPS Latitude", QString::number(s.real("Latitude_Deg"), 'f', 0) + " deg " +
                                      num(s.real("Latitude_Min"), 4) + "' " + s.text("Latitude_NS"));
        h += line("GPS Longitude", QString::number(s.real("Longitude_Deg"), 'f', 0) + " deg " +
                                       num(s.real("Longitude_Min"), 4) + "' " + s.text("Longitude_EW"));
        h += line("GPS Time", s.text("GPS_Date") + " " + s.text("GPS_Time"));
    }
    h += "</table>\n";
    for (const RG_Sector& sector : report.sectors) {
        h += "<hr><h2>Sector: " + text(sector.row.text("Sector")) + ", Feeder: " +
             text(sector.row.text("Feeder")) + "</h2>\n";
        for (const RG_Test& t : sector.tests)
            h += b.test(t);
    }
    h += "</body></html>\n";
    doc.html = h;
    return doc;
}

}  // namespace

RG_Document RG_BuildDocument(const RG_Report& report, const QString& base)
{
    RG_Document doc = buildDocument(report, base);
    pdfBlocks = true;
    doc.pdfHtml = buildDocument(report, base).html;
    pdfBlocks = false;
    return doc;
}

namespace {

// An output name that is a symbolic link is refused: writing it would change
// the link's target, a file elsewhere.
bool isLink(const QString& path, QString* error)
{
    if (!QFileInfo(path).isSymLink())
        return false;
    *error = path + ": is a symbolic link";
    return true;
}

bool saveBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    if (isLink(path, error))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = path + ": " + f.errorString();
        return false;
    }
    return true;
}

}  // namespace

bool RG_WritePdf(const QString& html, const QList<QPair<QString, QByteArray>>& pictures, const QString& hostPath,
                 QString* error)
{
    if (isLink(hostPath, error))
        return false;
    QTextDocument text;
    for (const auto& p : pictures) {
        QImage image;
        if (image.loadFromData(p.second, "PNG"))
            text.addResource(QTextDocument::ImageResource, QUrl(p.first), QVariant(image));
    }
    text.setHtml(html);
    QSaveFile f(hostPath);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = hostPath + ": " + f.errorString();
        return false;
    }
    {
        QPdfWriter writer(&f);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setTitle("Test Report");
        text.print(&writer);
    }
    if (!f.commit()) {
        *error = hostPath + ": " + f.errorString();
        return false;
    }
    return true;
}

bool RG_WriteDocument(const RG_Document& doc, const QString& hostFolder, const QString& base, bool pdf,
                      QString* error)
{
    for (const auto& p : doc.pictures)
        if (!saveBytes(hostFolder + p.first, p.second, error))
            return false;
    if (!saveBytes(hostFolder + base + ".html", doc.html.toUtf8(), error))
        return false;
    return !pdf || RG_WritePdf(doc.pdfHtml.isEmpty() ? doc.html : doc.pdfHtml, doc.pictures,
                               hostFolder + base + ".pdf", error);
}
