// The PDF converter: a native report text (blocks of a "#" line naming the
// block, "  key=value" lines and "#END") as a PDF of each block's name and
// its key = value lines.
#pragma once

#include <QString>

// The HTML of a native text.
QString NPDF_Html(const QString& native);
// Reads the host file in, writes the PDF to the host file out. false, with
// the reason, when the input cannot be read or the output not written.
bool NPDF_Convert(const QString& in, const QString& out, QString* error);
