/*
 * Turns a report's rows into HTML and saves it with its pictures and, on request, a PDF.
 * RG_BuildDocument() runs a Builder over the report once for the HTML and, for a PDF, once more
 * with long texts cut into short paragraphs; only the first run collects the pictures.
 * RG_WriteDocument() then saves the pictures, the HTML and the PDF in that order and stops at the
 * first failure. Pictures are tied to the text by name alone: the name in the img tag is also the
 * file name and the resource name RG_WritePdf() registers.
 */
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

// The document is written into one UTF-8 text, appended in place: no text
// is built per line and copied on.
class Builder {
public:
    // out is kept as a reference and must outlive the Builder. doc may be null: picture() then
    // writes its reference but stores nothing.
    Builder(const QString& base, bool pdfBlocks, RG_Document* doc, QByteArray* out)
        : base_(base), pdfBlocks_(pdfBlocks), doc_(doc), h_(*out)
    {
    }

    // The document's own words are ASCII.
    void put(QLatin1String s) { h_.append(s.data(), s.size()); }
    // While line() collects a value for the PDF, the text passes through unescaped, because
    // cellText() escapes the collected value as a whole. Escaping here too would turn "&" into
    // "&amp;amp;".
    void escaped(const QString& s)
    {
        if (raw_)
            h_ += s.toUtf8();
        else
            escapedBytes(s.toUtf8());
    }
    // As QString::toHtmlEscaped() escapes: the four characters are ASCII and
    // never part of a longer UTF-8 sequence, so the bytes are escaped alike.
    void escapedBytes(QByteArrayView s)
    {
        const char* p = s.data();
        const char* const end = p + s.size();
        // Copies the run up to the next special character in one append, then its replacement:
        // "a<b" is written as "a", "&lt;" and "b".
        while (p < end) {
            const char* q = p;
            while (q < end && *q != '<' && *q != '>' && *q != '&' && *q != '"')
                ++q;
            h_.append(p, q - p);
            // The text ended without a special character; *q below would read past its end.
            if (q == end)
                break;
            switch (*q) {
            case '<': h_.append("&lt;", 4); break;
            case '>': h_.append("&gt;", 4); break;
            case '&': h_.append("&amp;", 5); break;
            default: h_.append("&quot;", 6); break;
            }
            p = q + 1;
        }
    }
    void name(const char* s)
    {
        if (raw_)
            h_.append(s);
        else
            escapedBytes(QByteArrayView(s));
    }
    // QByteArray::number() ignores the locale, so the decimal point is "." everywhere: 2 with one
    // decimal is "2.0".
    void num(double v, int decimals) { h_ += QByteArray::number(v, 'f', decimals); }
    void integer(int v) { h_ += QByteArray::number(v); }

    // The PDF is laid out page by page, and every page draws each paragraph
    // that reaches it whole: a text of many pages in one paragraph makes the
    // time and the file grow with its square. For the PDF a long text is cut
    // into paragraphs of at most kBlockChars characters (at a blank where
    // there is one).
    static constexpr int kBlockChars = 1000;

    void text(const QString& value)
    {
        if (!pdfBlocks_ || value.size() <= kBlockChars) {
            escaped(value);
            return;
        }
        // Each round takes n characters from at. Without blanks, 2500 characters become paragraphs
        // of 1000, 1000 and 500.
        for (qsizetype at = 0; at < value.size();) {
            qsizetype n = std::min<qsizetype>(kBlockChars, value.size() - at);
            if (at + n < value.size()) {
                // Searches backwards from the last character that fits. The blank stays at the end
                // of its paragraph, so no character is lost: with at 0 and the last blank at 990,
                // n is 991 and the next paragraph starts at 991.
                const qsizetype blank = value.lastIndexOf(' ', at + n - 1);
                // The search can run back past at into text already written, or find nothing (-1).
                // Then the full kBlockChars are taken, which also keeps n above zero and the loop
                // moving.
                if (blank > at)
                    n = blank + 1 - at;
            }
            put(QLatin1String("<p>"));
            escaped(value.mid(at, n));
            put(QLatin1String("</p>\n"));
            at += n;
        }
    }

    // A table cell is drawn whole on every page it reaches: for the PDF a
    // long value goes below its row, outside the table, and the table goes
    // on after it.
    void cellText(const QString& value)
    {
        if (!pdfBlocks_ || value.size() <= kBlockChars) {
            escaped(value);
            return;
        }
        // Called with a cell open and must return with one open, since line() writes the closing
        // tags afterwards. The table therefore resumes with an empty name cell and an open value
        // cell.
        put(QLatin1String("</td></tr></table>\n"));
        text(value);
        put(QLatin1String("<table border=\"1\" cellpadding=\"3\"><tr><td></td><td>"));
    }

    // A row: its name, then its value as value() writes it (its texts
    // through escaped()). For the PDF a value that is long is cut as a whole
    // (cellText()), so there the value is built first, unescaped.
    template <typename Value>
    void line(const char* name, Value value)
    {
        put(QLatin1String("<tr><td><b>"));
        // The parameter hides the method of the same name, hence this->.
        this->name(name);
        put(QLatin1String("</b></td><td>"));
        if (pdfBlocks_) {
            // value() writes to h_ like everything else, so the document is swapped out and h_
            // starts empty; the second swap restores the document and leaves the value in v. Since
            // cellText() escapes all of v, value() must write plain text only: a tag put() there
            // would show up as text in the PDF.
            QByteArray v;
            std::swap(v, h_);
            raw_ = true;
            value();
            raw_ = false;
            std::swap(v, h_);
            cellText(QString::fromUtf8(v));
        } else {
            value();
        }
        put(QLatin1String("</td></tr>\n"));
    }
    // A row whose value is one text.
    void line(const char* name, const QString& value)
    {
        // A QString needs no collecting, its length being known at once, so it goes to cellText()
        // directly in both kinds of document.
        put(QLatin1String("<tr><td><b>"));
        this->name(name);
        put(QLatin1String("</b></td><td>"));
        cellText(value);
        put(QLatin1String("</td></tr>\n"));
    }

    // The pass/fail word on its colour: 1 pass, 2 marginal, 3 fail.
    void passFail(int code)
    {
        const char* word;
        const char* colour;
        // Any other code writes no row at all, so a test without a verdict shows no Result.
        switch (code) {
        case 1: word = "Pass"; colour = "#00c000"; break;
        case 2: word = "Marginal"; colour = "#ffc000"; break;
        case 3: word = "Fail"; colour = "#ff0000"; break;
        default: return;
        }
        put(QLatin1String("<tr><td><b>Result</b></td><td bgcolor=\""));
        put(QLatin1String(colour));
        put(QLatin1String("\"><b>"));
        put(QLatin1String(word));
        put(QLatin1String("</b></td></tr>\n"));
    }

    void date(const RG_Row& r)
    {
        // Date and time form one value, so for the PDF their joined length decides whether it is
        // cut.
        line("Date", [&] {
            escaped(r.text("Date"));
            put(QLatin1String(" "));
            escaped(r.text("Time"));
        });
    }

    void labelLines(const RG_Row& r)
    {
        line("Label", r.text("TestPoint"));
        line("Comment", r.text("Comment"));
        date(r);
    }

    // A number with its unit after it, as a row.
    void numberLine(const char* name, double v, int decimals, const char* unit)
    {
        line(name, [&] {
            num(v, decimals);
            put(QLatin1String(unit));
        });
    }

    // Stores the row's graph as BASE_table_ID.png and refers to it.
    void picture(const RG_Row& r)
    {
        // Without a graph no reference is written either, so the document never points to a
        // picture that was not stored.
        if (r.graph.isEmpty())
            return;
        // Base "A", table "DTX" and id 7 give "A_DTX_7.png". The id keeps rows of one table apart,
        // the table name keeps equal ids of different tables apart.
        const QString name = QString("%1_%2_%3.png").arg(base_, r.table).arg(r.id);
        if (doc_)
            doc_->pictures.append({name, r.graph});
        // A paragraph of its own, so callers close their table before they call picture().
        put(QLatin1String("<p><img src=\""));
        escaped(name);
        put(QLatin1String("\"></p>\n"));
    }

    // Leaves the table open for the rows that follow; the caller writes "</table>" after the last
    // one. The kind goes through name() because some contain "&".
    void table(const char* kind)
    {
        put(QLatin1String("<h3>"));
        name(kind);
        put(QLatin1String("</h3>\n<table border=\"1\" cellpadding=\"3\">\n"));
    }

    void sweepLine(const RG_Row& r)
    {
        line("Sweep", [&] {
            num(r.real("FStart"), 1);
            put(QLatin1String(" - "));
            num(r.real("FEnd"), 1);
            put(QLatin1String(" MHz, step "));
            num(r.real("FStep"), 1);
            put(QLatin1String(" MHz"));
        });
    }

    // pass and marginal are the names of the fields in r that hold the limits, not words to print.
    void limitsLine(const RG_Row& r, const char* pass, const char* marginal)
    {
        line("Limits", [&] {
            put(QLatin1String("Pass "));
            num(r.real(pass), 1);
            put(QLatin1String(" dBm, Marginal "));
            num(r.real(marginal), 1);
            put(QLatin1String(" dBm"));
        });
    }

    // A value at a place: "V UNIT @ PLACE[ MHz]".
    void atLine(const char* name, double v, const char* unit, double at, int atDecimals, const char* atUnit)
    {
        // -110 at 1932.5 with one place decimal and " MHz" reads "-110.0 dBm @ 1932.5 MHz". The
        // distance rows pass an empty atUnit and two decimals.
        line(name, [&] {
            num(v, 1);
            put(QLatin1String(unit));
            put(QLatin1String(" @ "));
            num(at, atDecimals);
            put(QLatin1String(atUnit));
        });
    }

    void test(const RG_Test& t)
    {
        // The table the row came from decides the layout. The first four kinds are one row with
        // one graph; any other table name takes the last branch, where the results are in
        // t.readings.
        const RG_Row& r = t.row;
        if (r.table == "PIMvsFreq") {
            table("PIM vs Frequency");
            labelLines(r);
            sweepLine(r);
            numberLine("Power", r.real("PowerLevel"), 1, " dBm");
            line("IM Order", [&] { integer(r.integer("IM")); });
            limitsLine(r, "MaxIMPass", "MaxIMMarg");
            atLine("Max PIM", r.real("PIMMax"), " dBm", r.real("PIMMaxFrx"), 1, " MHz");
            passFail(r.integer("PassFail"));
            put(QLatin1String("</table>\n"));
            picture(r);
        } else if (r.table == "RSSIvsFreq") {
            table("RX Interference");
            labelLines(r);
            sweepLine(r);
            limitsLine(r, "MaxRSSIPass", "MaxRSSIMarg");
            atLine("Max RSSI", r.real("MaxRSSI"), " dBm", r.real("MaxRSSIFreq"), 1, " MHz");
            passFail(r.integer("PassFail"));
            put(QLatin1String("</table>\n"));
            picture(r);
        } else if (r.table == "DTX") {
            table("Distance to PIM / Fault");
            labelLines(r);
            line("Cable", [&] {
                escaped(r.text("CableName"));
                put(QLatin1String(", velocity "));
                num(r.real("CablePropVol"), 2);
                put(QLatin1String(", loss "));
                num(r.real("CableLoss"), 2);
                put(QLatin1String(" dB/100"));
            });
            // One row can hold a PIM result, a return loss result or both; only the active ones
            // are shown, while the verdict below covers the row as a whole.
            if (r.integer("DTP_Active")) {
                line("Power", [&] {
                    num(r.real("PowerLevel"), 1);
                    put(QLatin1String(" dBm, IM"));
                    integer(r.integer("IM"));
                });
                atLine("Max PIM", r.real("PIM_Max"), " dBm", r.real("PIM_MaxLocation"), 2, "");
            }
            if (r.integer("DTF_Active"))
                atLine("Max Return Loss", r.real("RLoss_Max"), " dB", r.real("RLoss_MaxLocation"), 2, "");
            passFail(r.integer("PassFail"));
            put(QLatin1String("</table>\n"));
            picture(r);
        } else if (r.table == "PIMvsTime") {
            table("PIM vs Time");
            labelLines(r);
            line("Tones", [&] {
                num(r.real("F1"), 1);
                put(QLatin1String(" MHz, "));
                num(r.real("F2"), 1);
                put(QLatin1String(" MHz, "));
                num(r.real("PowerLevel"), 1);
                put(QLatin1String(" dBm"));
            });
            numberLine("PIM", r.real("PIM"), 1, " dBm");
            passFail(r.integer("PIMPassFail"));
            put(QLatin1String("</table>\n"));
            picture(r);
        } else {
            // One branch serves both forms of this test. Over time it adds the test length and the
            // graphs; otherwise the readings show their peak PIM.
            const bool vsTime = r.integer("PIMvsTime") == 1;
            table(vsTime ? "PIM & Return Loss vs Time" : "PIM & Return Loss");
            date(r);
            line("Tones", [&] {
                put(QLatin1String("F1 "));
                num(r.real("F1"), 1);
                put(QLatin1String(" MHz, F2 "));
                num(r.real("F2"), 1);
                put(QLatin1String(" MHz, "));
                num(r.real("PowerLevel"), 1);
                put(QLatin1String(" dBm"));
            });
            line("IM", [&] {
                put(QLatin1String("IM"));
                integer(r.integer("IM"));
                put(QLatin1String(" @ "));
                num(r.real("FIM"), 1);
                put(QLatin1String(" MHz"));
            });
            limitsLine(r, "MaxIMPass", "MaxIMMarg");
            if (vsTime)
                numberLine("Test Length", r.real("TestLength"), 1, " s");
            put(QLatin1String("</table>\n"));
            // A reading's graph needs three things: a test over time, DisplayGraphs in the test's
            // row and DisplayGraph in the reading's own row.
            const bool graphs = vsTime && r.integer("DisplayGraphs") == 1;
            // Taken from the test's row, so the readings of one test either all show a return loss
            // or none does.
            const bool haveVswr = r.integer("HaveVSWR") != 0;
            // The test's own table is already closed, so each reading gets a complete table and
            // its picture can follow directly below it.
            for (const RG_Row& p : t.readings) {
                put(QLatin1String("<h4>Reading</h4>\n<table border=\"1\" cellpadding=\"3\">\n"));
                labelLines(p);
                numberLine("PIM", p.real("PIM"), 1, " dBm");
                if (haveVswr)
                    numberLine("Return Loss", p.real("RLoss"), 1, " dB");
                if (!vsTime)
                    numberLine("Peak PIM", p.real("PeakPIM"), 1, " dBm");
                passFail(p.integer("PassFail"));
                put(QLatin1String("</table>\n"));
                if (graphs && p.integer("DisplayGraph") == 1)
                    picture(p);
            }
        }
    }

    // The GPS position "D deg M.MMMM' H".
    void gpsLine(const char* name, const RG_Row& s, const char* deg, const char* min, const char* hemisphere)
    {
        // Degrees 51, minutes 30.1234 and hemisphere "N" read "51 deg 30.1234' N". Degrees are
        // printed without decimals, as the fraction is in the minutes.
        line(name, [&] {
            num(s.real(deg), 0);
            put(QLatin1String(" deg "));
            num(s.real(min), 4);
            put(QLatin1String("' "));
            escaped(s.text(hemisphere));
        });
    }

    // Writes one complete HTML document: the header rows, then the sectors with their tests in the
    // order the report holds them. Called once per Builder, since it appends both the opening and
    // the closing tags.
    void document(const RG_Report& report)
    {
        const RG_Row& s = report.header;
        put(QLatin1String("<html><head><meta charset=\"utf-8\"><title>Test Report</title></head><body>\n"
                          "<h1 align=\"center\">Test Report</h1>\n<table border=\"1\" cellpadding=\"3\">\n"));
        line("Report Name", s.text("ReportName"));
        line("Operator", s.text("Company"));
        line("Site", s.text("Site"));
        line("Technician", s.text("Tech"));
        line("Date", s.text("Date"));
        line("Model", s.text("Model"));
        line("Serial Number", s.text("SN"));
        line("Software Version", s.text("SW_Rev"));
        line("Firmware Version", s.text("FW_Rev"));
        line("Calibration Date", s.text("CalDate"));
        line("Calibration Due Date", s.text("CalDueDate"));
        // Without a GPS fix recorded in the header the three GPS rows are left out rather than
        // shown with empty values.
        if (s.integer("HaveGPS")) {
            gpsLine("GPS Latitude", s, "Latitude_Deg", "Latitude_Min", "Latitude_NS");
            gpsLine("GPS Longitude", s, "Longitude_Deg", "Longitude_Min", "Longitude_EW");
            line("GPS Time", [&] {
                escaped(s.text("GPS_Date"));
                put(QLatin1String(" "));
                escaped(s.text("GPS_Time"));
            });
        }
        put(QLatin1String("</table>\n"));
        for (const RG_Sector& sector : report.sectors) {
            put(QLatin1String("<hr><h2>Sector: "));
            text(sector.row.text("Sector"));
            put(QLatin1String(", Feeder: "));
            text(sector.row.text("Feeder"));
            put(QLatin1String("</h2>\n"));
            for (const RG_Test& t : sector.tests)
                test(t);
        }
        put(QLatin1String("</body></html>\n"));
    }

private:
    QString base_;
    bool pdfBlocks_;
    RG_Document* doc_;
    // The caller's array, not a copy. line() swaps its contents for a moment, so no pointer into
    // it may be kept across a row.
    QByteArray& h_;
    bool raw_ = false;  // escaped() appends as is: the value is escaped whole later
};

// The size the text of a report comes to, roughly: reserved at once.
qsizetype expectedSize(const RG_Report& report)
{
    // One test with 10 readings comes to 4096 + 1024 + 6400 = 11520 bytes. A poor estimate does no
    // harm to the text: the array grows as needed, at the cost of copying.
    qsizetype n = 4096;
    for (const RG_Sector& sector : report.sectors)
        for (const RG_Test& t : sector.tests)
            n += 1024 + 640 * t.readings.size();
    return n;
}

}  // namespace

QString RG_Escape(const QString& text) { return text.toHtmlEscaped(); }

RG_Document RG_BuildDocument(const RG_Report& report, const QString& base, bool pdf)
{
    RG_Document doc;
    doc.html.reserve(expectedSize(report));
    // The run for the HTML file: long texts stay whole, and the pictures go into doc.
    Builder(base, false, &doc, &doc.html).document(report);
    if (pdf) {
        doc.pdfHtml.reserve(doc.html.size() + 1024);
        // The same report again with long texts cut. The null document keeps each picture from
        // being listed twice; the names come out the same, so the list from the first run serves
        // both texts.
        Builder(base, true, nullptr, &doc.pdfHtml).document(report);
    }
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

// QSaveFile writes to a temporary file and puts it in place of path only on commit(). After a
// failed open or a short write the temporary file is dropped and an existing file at path stays as
// it was.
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
    // Tested first, before the work of decoding the pictures and laying out the text.
    if (isLink(hostPath, error))
        return false;
    QTextDocument text;
    for (const auto& p : pictures) {
        // A picture that does not decode as PNG is skipped, and the PDF is still written without
        // it.
        QImage image;
        if (image.loadFromData(p.second, "PNG"))
            text.addResource(QTextDocument::ImageResource, QUrl(p.first), QVariant(image));
    }
    // Set after the pictures are registered, so that the images the text names can be found when
    // it is laid out.
    text.setHtml(html);
    QSaveFile f(hostPath);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = hostPath + ": " + f.errorString();
        return false;
    }
    {
        // The writer lives in its own block and is gone before commit(), so that nothing can still
        // write to the file once it is put in place.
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

// The names are appended to hostFolder as it stands, so it must end with its separator: "out/" and
// base "A" give "out/A.html". Files saved before a failure stay; only the one that failed is not
// replaced.
bool RG_WriteDocument(const RG_Document& doc, const QString& hostFolder, const QString& base, bool pdf,
                      QString* error)
{
    for (const auto& p : doc.pictures)
        if (!saveBytes(hostFolder + p.first, p.second, error))
            return false;
    if (!saveBytes(hostFolder + base + ".html", doc.html, error))
        return false;
    // pdfHtml is empty when the document was built without a PDF in mind; the ordinary HTML then
    // serves, with its long texts uncut.
    return !pdf || RG_WritePdf(QString::fromUtf8(doc.pdfHtml.isEmpty() ? doc.html : doc.pdfHtml), doc.pictures,
                               hostFolder + base + ".pdf", error);
}
