// Text pieces shared by the report elements: number forms, the escaping of
// values put into HTML, the native key lines, and the tables that several
// test elements write alike.
#pragma once

#include <QString>

namespace ReportText {

// Fixed-point with the given decimals, decimal point ".".
QString Fixed(double value, int decimals);
// Shortest form with up to six significant digits (-97 gives -97).
QString Short(double value);

// A value for an HTML fragment: "&", "<", ">" and "\"" as entities and every
// character beyond ASCII as a numeric character reference, so the browser
// shows the text as typed and no value adds markup.
QString Html(const QString& value);
// A value for a native key line: line ends become blanks, so a value cannot
// start a key line of its own.
QString Native(const QString& value);

// "  key=value\n" (indent blanks before the key).
QString Key(const QString& key, const QString& value, int indent = 2);

// 1 pass, 2 marginal when the level is above the pass limit, 3 fail when it is
// above the fail limit; a level equal to a limit does not cross it.
int State(double levelDbm, double passLimit, double failLimit);

// The title table.
QString TitleTable(const QString& title);

// The pass/fail-limit table: dBm row and dBc row (limits minus the power).
QString LimitTable(double passLimit, double failLimit, double power);

// "<br><b><center>TEST PARAMETERS</center></b><center><table border=\"1\"><tr>"
// + headings + "</tr><tr>\n" + values + "</tr>\n</table>\n</center>".
QString ParameterTable(const QString& headings, const QString& values);

// Start of a results table.
QString ResultsStart();
// One results row "<tr>\n" + label cell + value cell + "</tr>\n"; the opening
// may be replaced (coloured rows).
QString Row(const QString& labelCell, const QString& valueCell, const QString& open = "<tr>\n");

// The graph picture, centred or not.
QString Graph(const QString& picture, bool centred);

// The summary-table start of the single-test elements.
QString SummaryStart(bool withRLoss);
QString SummaryEnd();

}  // namespace ReportText
