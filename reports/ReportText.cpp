/*
 * Builds report text from small functions that keep no state. Html and Native prepare values, Key
 * and Row wrap them into lines, and the table functions write whole blocks or just their openings.
 * Callers prepare a value first and wrap it afterwards, since Key, Row and ParameterTable insert
 * their arguments unchanged.
 */
#include "reports/ReportText.h"

#include <QList>

namespace ReportText {

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Further digits are rounded away, and a large value turns to exponent form: 1234567 gives
// 1.23457e+06.
QString Short(double value)
{
    return QString::number(value, 'g', 6);
}

QString Html(const QString& value)
{
    QString out;
    out.reserve(value.size());
    // Going by whole code points keeps a character outside the basic plane in one reference; taken
    // as UTF-16 it would give two surrogates. An "é" becomes the reference with number 233.
    for (uint c : value.toUcs4()) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (c < 0x80)
                out += QChar(char16_t(c));
            else
                out += "&#" + QString::number(uint(c)) + ";";
        }
    }
    return out;
}

QString Native(const QString& value)
{
    QString out = value;
    // The pair must go first, otherwise one "\r\n" would leave two blanks.
    out.replace("\r\n", " ");
    out.replace('\r', ' ');
    out.replace('\n', ' ');
    return out;
}

QString Key(const QString& key, const QString& value, int indent)
{
    return QString(indent, ' ') + key + "=" + value + "\n";
}

int State(double levelDbm, double passLimit, double failLimit)
{
    // The fail test comes last and overrides the marginal one. With limits -97 and -90, a level of
    // -100 gives 1, -95 gives 2, -90 still gives 2 and -89 gives 3.
    int state = 1;
    if (levelDbm > passLimit)
        state = 2;
    if (levelDbm > failLimit)
        state = 3;
    return state;
}

QString TitleTable(const QString& title)
{
    return "<center><table border=\"2\" cellpadding=\"20\" cellspacing=\"2\">"
           "<tr>"
           "<td><big style=\"color: rgb(0, 0, 0);\"><big><b>" +
           title + "</b></big></big></td></tr>" + "</table></center>";
}

QString LimitTable(double passLimit, double failLimit, double power)
{
    QString t = "<br>";
    t += "<b><center>PASS/FAIL LIMITS</center></b>";
    t += "<center>\n<table border=\"1\">\n";
    t += "<tr>\n";
    t += "<td bgcolor=\"#00FF00\"><center><b>Pass</b></center></center></td>";
    t += "<td bgcolor=\"#F0F040\"><center><b>Marginal</b></center></td>";
    t += "<td bgcolor=\"#FF0000\"><center><b>Fail</b></center></td>";
    t += "</tr>\n";
    t += "<tr>\n";
    t += "<td bgcolor=\"#00FF00\"><center>PIM &lt; " + Fixed(passLimit, 0) + " dBm</center></td>\n";
    t += "<td bgcolor=\"#F0F040\"><center>" + Fixed(failLimit, 0) + " dBm &gt; PIM &gt; " + Short(passLimit) +
         " dBm</center></td>\n";
    t += "<td bgcolor=\"#FF0000\"><center>PIM &gt; " + Fixed(failLimit, 0) + " dBm</center></td>";
    t += "</tr>\n";
    // A relative limit is the absolute one less the power: -97 dBm at a power of 43 dBm is shown
    // as -140 dBc.
    const QString passDbc = Fixed(passLimit - power, 0);
    const QString failDbc = Fixed(failLimit - power, 0);
    t += "<tr>\n";
    t += "<td bgcolor=\"#00FF00\"><center>PIM &lt; " + passDbc + " dBc</center></td>\n";
    t += "<td bgcolor=\"#F0F040\"><center>" + failDbc + " dBc &gt; PIM &gt; " + passDbc + " dBc</center></td>\n";
    t += "<td bgcolor=\"#FF0000\"><center>PIM &gt; " + failDbc + " dBc</center></td>";
    t += "</tr>\n";
    t += "</table></center>\n";
    return t;
}

// Both arguments are ready-made table cells, so the caller has already escaped the values in them.
QString ParameterTable(const QString& headings, const QString& values)
{
    return "<br>"
           "<b><center>TEST PARAMETERS</center></b>"
           "<center>"
           "<table border=\"1\">"
           "<tr>" +
           headings + "</tr>" + "<tr>\n" + values + "</tr>\n" + "</table>\n" + "</center>";
}

// Leaves the table and its centring open; the caller adds the rows and then closes both.
QString ResultsStart()
{
    return "<br>"
           "<b><center>TEST RESULTS</center></b>"
           "<center><table border=\"1\">";
}

// Only the end of the row is fixed here, so a replaced opening must itself start the row.
QString Row(const QString& labelCell, const QString& valueCell, const QString& open)
{
    return open + labelCell + valueCell + "</tr>\n";
}

QString Graph(const QString& picture, bool centred)
{
    const QString img = "<img src=" + Html(picture) + " alt= \"Missing Graph\" />";
    return "<b><center>GRAPH</center></b>" + (centred ? "<center>" + img + "</center>" : img) + "<br><br><br>";
}

// Each data row must bring its cells in this order: six of them, or seven with withRLoss, where
// R.Loss stands before Result.
QString SummaryStart(bool withRLoss)
{
    QString t = "<center>\n<table border=\"2\">\n";
    t += "<tr>\n";
    t += "<td style=\"text-align: center; vertical-align: middle;\"><b><center>Test Point</b></td>";
    t += "<td><b><center>Time</b></td>";
    t += "<td><b><center>PIM<br>(dBc)</b></td>";
    t += "<td><b><center>PIM<br>(dBm)</b></td>";
    if (withRLoss)
        t += "<td><b><center>R.Loss</b></td>";
    t += "<td><b><center>Result</b></td>";
    t += "<td><b><center>Comment</b></td>";
    t += "</tr>\n";
    return t;
}

QString SummaryEnd()
{
    return QString("</tbody>") + "</table>";
}

}  // namespace ReportText
