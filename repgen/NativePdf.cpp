/*
 * Rewrites a native report as simple HTML, a heading and a two-column table for a block, after
 * checking and reading the input, and has RG_WritePdf() lay the result out without pictures.
 */
#include "repgen/NativePdf.h"

#include "repgen/ReportDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {
// A native report is text of a few hundred KB at most.
constexpr qint64 kMaxInput = 16 * 1024 * 1024;
}  // namespace

QString NPDF_Html(const QString& native)
{
    QString h = "<html><head><meta charset=\"utf-8\"></head><body>\n";
    bool inTable = false;
    // Does nothing when no table is open, so a "#" line straight after "#END" adds no stray end
    // tag.
    auto close = [&] {
        if (inTable)
            h += "</table>\n";
        inTable = false;
    };
    for (const QString& raw : native.split('\n')) {
        const QString l = raw.trimmed();
        if (l.isEmpty())
            continue;
        if (l.startsWith('#')) {
            close();
            if (l != "#END") {
                h += "<h3>" + RG_Escape(l.mid(1)) + "</h3>\n<table cellpadding=\"2\">\n";
                inTable = true;
            }
            continue;
        }
        // Split at the first "=" only: "a=b=c" gives the name "a" and the value "b=c".
        const int eq = l.indexOf('=');
        // A line outside a block still needs a table for its row; this one has no heading.
        if (!inTable) {
            h += "<table cellpadding=\"2\">\n";
            inTable = true;
        }
        if (eq < 0)
            h += "<tr><td colspan=\"2\">" + RG_Escape(l) + "</td></tr>\n";
        else
            h += "<tr><td><b>" + RG_Escape(l.left(eq)) + "</b></td><td>= " + RG_Escape(l.mid(eq + 1)) + "</td></tr>\n";
    }
    close();
    return h + "</body></html>\n";
}

bool NPDF_Convert(const QString& in, const QString& out, QString* error)
{
    QFileInfo info(in);
    QFile f(in);
    // The size is tested before readAll(), which takes the whole file into memory.
    if (!info.isFile() || info.size() > kMaxInput || !f.open(QIODevice::ReadOnly)) {
        *error = in + ": cannot be read";
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (bytes.contains('\0')) {
        *error = in + ": not a native report";
        return false;
    }
    return RG_WritePdf(NPDF_Html(QString::fromUtf8(bytes)), {}, out, error);
}
