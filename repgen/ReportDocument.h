// The generator's document: the HTML text of a report and the graph pictures
// it refers to by bare names, and writing them (and the PDF of the same
// document) into an output folder. Every file is written beside its target
// and renamed into place, so no file is ever half written.
#pragma once

#include "repgen/ReportReader.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct RG_Document {
    // UTF-8.
    QByteArray html;
    // The same document for the PDF: long texts in paragraphs of their own.
    QByteArray pdfHtml;
    // Picture file names (bare, "BASE_table_ID.png") with their PNG bytes.
    QList<QPair<QString, QByteArray>> pictures;
};

// Builds the document of a report; base names the pictures. The text for the
// PDF is built only with pdf.
RG_Document RG_BuildDocument(const RG_Report& report, const QString& base, bool pdf = true);

// HTML-escapes a text.
QString RG_Escape(const QString& text);

// Writes the pictures and hostFolder + base + ".html"; with pdf also
// base + ".pdf". false, with the reason, when a file cannot be written.
bool RG_WriteDocument(const RG_Document& doc, const QString& hostFolder, const QString& base, bool pdf,
                      QString* error);

// Writes html (pictures given by name) as a PDF file through QTextDocument.
bool RG_WritePdf(const QString& html, const QList<QPair<QString, QByteArray>>& pictures, const QString& hostPath,
                 QString* error);
