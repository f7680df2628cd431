/*
 * Turns the recorded values of each test into two forms: a native block of key/value lines and an
 * HTML section. For the graphed elements, LoadInfoFromGraph runs first, because it sets the
 * picture name and, in most of them, the measured extremes that GetNative and GetHTML later read
 * from the same fields. GetHTML joins title, header tables, result rows, comments and picture,
 * using the row helpers in the unnamed namespace and the table pieces of ReportText. The set-up
 * element has no graph and instead loops over the result points it owns. The int methods return 0
 * on every path, so a missing graph or trace shows up as zero values, not as an error code.
 */
#include "reports/TestElements_rpt.h"
#include "foundation/DToolBox.h"
#include "reports/ReportClock.h"
#include "reports/ReportText.h"

#include "toolkit/DGraph.h"
#include "toolkit/DTrace.h"

#include <QDateTime>

using namespace ReportText;

// The two pairs do the same multiplications. They stay outside the unnamed namespace because the
// header declares them for other sources; the feet helper below uses the first one.
double DTP_rpt_UNITS_meters_to_feet(double meters) { return meters * DTOOL_FeetPerMetre; }
double DTP_rpt_UNITS_feet_to_meters(double feet) { return feet * DTOOL_MetresPerFoot; }
double DTX_rpt_UNITS_meters_to_feet(double meters) { return meters * DTOOL_FeetPerMetre; }
double DTX_rpt_UNITS_feet_to_meters(double feet) { return feet * DTOOL_MetresPerFoot; }

namespace {

// Must end with a slash, since the file name is appended directly. It is used only for painting;
// the report texts refer to the picture through EmbeddedFilePath instead.
const char* const CurrentFolder = "/pim/reports/current/";

// The picture of a graphed element: named by the clock in microseconds,
// registered in the class-wide list.
QString newPictureName()
{
    const struct timeval now = REPORT_Now();
    // The cast to 64 bits comes before the multiplication, because seconds times 1000000 does not
    // fit in 32 bits. For example, 2 s and 5 µs give 2000005.png.
    const QString name = QString::number(qint64(now.tv_sec) * 1000000 + now.tv_usec) + ".png";
    // Registration happens before anything is painted and whether or not a graph exists. Each call
    // adds another name, so running LoadInfoFromGraph twice on one element registers two pictures.
    ReportElement_rpt::AddEmbeddedFileToList(name);
    return name;
}

// With a null graph the name is still made, registered and returned, but no file is painted. The
// caller then holds a picture name like in the normal case.
QString pictureName(DGraph* graph)
{
    const QString name = newPictureName();
    if (graph)
        graph->Paint(CurrentFolder + name, 1, 0, 1);
    return name;
}

// The highest point of a trace (the first on ties); 0 at 0 for an empty trace.
void highest(DTrace* trace, double* y, double* x)
{
    *y = 0.0;
    *x = 0.0;
    // The outputs are already zeroed here, so a null trace clears values left from an earlier load
    // instead of keeping them.
    if (!trace)
        return;
    // GetMinMaxYPoint delivers both extremes; the minimum is received only to satisfy the call and
    // is dropped.
    double minY = 0.0, minX = 0.0;
    trace->GetMinMaxYPoint(&minY, &minX, y, x);
}

// Puts the value in unchanged. Free text such as a test point or comment has to go through Html
// before it reaches a row, as the callers in this section do.
QString cell(const QString& value)
{
    return "<td><center>" + value + "</center></td>\n";
}

QString feet(double meters)
{
    return Fixed(DTP_rpt_UNITS_meters_to_feet(meters), 1);
}

// Takes metres, the unit in which all distances are stored, and derives feet only for display: 10
// m reads as 10.0 m / 32.8 ft.
QString metresAndFeet(double meters)
{
    return Fixed(meters, 1) + " m / " + feet(meters) + " ft";
}

// The results rows every single-test element starts with.
QString pointAndTimeRows(ReportElement_rpt* e, const QString& label)
{
    // The calls go through the base pointer to virtual methods, so an element that overrides
    // DateStr and TimeStr, as PIMvsTime_rpt does, gets its own date and time in this row.
    QString date, time;
    e->DateStr(&date);
    e->TimeStr(&time);
    return Row("<td> Test Point </td>", "<td><center> " + Html(label) + " </center></td>\n") +
           Row("<td> Time </td>", "<td><center>" + date + " @ " + time + "</center></td>\n");
}

// The state supplies the word and the caller supplies the row colour. Callers must derive both
// from the same state, or word and background would disagree.
QString resultRow(ReportElement_rpt* e, int state, const QString& colour)
{
    QString word;
    e->PassFailToHTML(state, &word);
    return Row("<td> Result </td>", cell(word), "<tr bgcolor=" + colour + ">\n");
}

// The comments row, the end of the results table and the graph.
QString resultsEnd(const QString& comment, const QString& picture, bool centred)
{
    return Row("<td> Comments </td>", "<td><center> " + Html(comment) + " </center></td>\n") +
           "</table></center><br>\n" + ReportText::Graph(picture, centred);
}

// The title table of the elements that write their own.
QString ownTitle(const QString& title)
{
    return TitleTable(title) + "<br>";
}

// Tones, powers and IM product of the PIM and return-loss elements.
QString toneParameters(double f1, double p1, double f2, double p2, double im, double fim)
{
    // The headings and the list of values in the loop below are matched only by position: F1, P1,
    // F2, P2, IM order, IM frequency. A column added or moved in one has to be changed in the
    // other too.
    const QString headings = "<td><center><b>F1<br>Frequency<br>(MHz)</b></center></td>"
                             "<td><center><b>F1<br>Power<br>(dBm)</b></center></td>"
                             "<td><center><b>F2<br>Frequency</b><br><b>(MHz)</b></center></td>"
                             "<td><center><b>F2<br>Power<br>(dBm)</b></center></td>"
                             "<td><center><b>IM<br>Product</b></center></td>"
                             "<td><center><b>IM<br>Frequency<br>(MHz)</b></center></td>";
    QString values;
    for (double v : {f1, p1, f2, p2, im, fim})
        values += "<td><center>" + Fixed(v, 1) + "</td>\n";
    return ParameterTable(headings, values);
}

}  // namespace

// ---------------------------------------------------------------------------
// Distance to PIM

DTP_rpt::DTP_rpt()
{
    Title = "Distance To PIM";
}

// Takes the maximum from PIMTrace, which is set separately from Graph, so either may be null by
// itself. MaxIM stays in the unit of the test here; the conversion to dBm is made on output. State
// is not touched until GetHTML.
int DTP_rpt::LoadInfoFromGraph()
{
    GraphFileName = pictureName(Graph);
    highest(PIMTrace, &MaxIM, &MaxIMLocation);
    return 0;
}

int DTP_rpt::GetNative(QString* text)
{
    // A test in dBc (Units 0) stores its level relative to the carrier, so the transmit power is
    // added to get dBm: -120 dBc at 43 dBm gives -77 dBm. With Units 1 the value is already in dBm
    // and nothing is added.
    const double maxDbm = MaxIM + (Units == 0 ? Pout : 0.0);
    QString t = "#DTP\n";
    t += Key("GRAPH", EmbeddedFilePath + GraphFileName);
    t += Key("IM", Fixed(IM, 1));
    t += Key("MaxIMPass", Fixed(MaxIMPass, 0));
    t += Key("MaxIMMarg", Fixed(MaxIMMarg, 0));
    t += Key("Date", DateStampStrShort());
    t += Key("Time", TimeStampStr());
    // Written in dBm whatever the test unit was, while dBcdBm below records that unit. Code that
    // reads the block must not add Pout to this value a second time.
    t += Key("MaxIM", Fixed(maxDbm, 1));
    t += Key("MaxIMLocation", Fixed(MaxIMLocation, 3));
    t += Key("ANTLocation", Fixed(ANTLocation, 3));
    t += Key("RelPropVol", Fixed(RelPropVol, 3));
    t += Key("TestPoint", Native(TestPoint));
    t += Key("Comment", Native(Comment));
    t += Key("Pout", Fixed(Pout, 1));
    t += Key("P", Fixed(Pout, 1));
    t += Key("dBcdBm", QString::number(Units));
    t += "\n#END\n\n";
    *text = t;
    return 0;
}

// Appends to the string, unlike GetHTML, which replaces it. The caller therefore passes a string
// that already holds the title.
int DTP_rpt::GetHeader(QString* html)
{
    const QString headings = "<td><center><b>Power Level<br>(dBm)</center></td>"
                             "<td><center><b>IM<br></center></td>"
                             "<td><center><b>Cable Velocity<br></center></td>"
                             "<td><center><b>Antenna Location<br></center></td>";
    const QString values = cell(Fixed(Pout, 1)) + cell(QString::number(IM)) +
                           cell(Fixed(RelPropVol, 1) + "% of c ") + cell(metresAndFeet(ANTLocation));
    *html += ParameterTable(headings, values);
    *html += LimitTable(MaxIMPass, MaxIMMarg, Pout);
    return 0;
}

// Needs LoadInfoFromGraph to have run, as the level, its location and the picture name come from
// there. The text is built in a local string and then replaces whatever the caller's string held.
int DTP_rpt::GetHTML(QString* html)
{
    const double maxDbm = MaxIM + (Units == 0 ? Pout : 0.0);
    // Both limits are in dBm, so the converted level is compared, not MaxIM. With a pass limit of
    // -100 and a fail limit of -90, a level of -95 is marginal. The ReportText qualifier is
    // required because the member State hides the function of the same name.
    State = ReportText::State(maxDbm, MaxIMPass, MaxIMMarg);
    QString colour;
    PassFailToColorString(State, &colour);

    QString t;
    GetTitle(&t);
    GetHeader(&t);
    t += ResultsStart();
    t += pointAndTimeRows(this, TestPoint);
    t += Row("<td> Max PIM </td>",
             "<td><center> " + Fixed(maxDbm, 1) + " dBm / " + Fixed(maxDbm - Pout, 1) + " dBc @ " +
                 metresAndFeet(MaxIMLocation) + "</center></td>\n",
             "<tr bgcolor=" + colour + ">");
    t += resultRow(this, State, colour);
    t += resultsEnd(Comment, EmbeddedFilePath + GraphFileName, true);
    *html = t;
    return 0;
}

int DTP_rpt::GetStartHTML(QString* html)
{
    *html = SummaryStart(true);
    return 0;
}

int DTP_rpt::GetEndHTML(QString* html)
{
    *html = SummaryEnd();
    return 0;
}

// ---------------------------------------------------------------------------
// Distance to PIM and/or fault

DTX_rpt::DTX_rpt() = default;

// Does not use pictureName, because this graph is a DTX_ReportGraph, which paints itself and takes
// only the file. The name is made before the graph is checked, so it is set in both cases.
int DTX_rpt::LoadInfoFromGraph()
{
    const QString name = newPictureName();
    GraphFileName = name;
    if (Graph) {
        Graph->Paint(CurrentFolder + name);
        // Both traces are read whichever of the two tests is active; the output methods decide
        // what to show. Either trace may be null, in which case its maximum and location become 0.
        highest(Graph->ReportPIMTrace(), &MaxIM, &MaxIMLocation);
        highest(Graph->ReportRLossTrace(), &MaxRLoss, &MaxRLossLocation);
    } else {
        // Without a graph all four values are reset to 0, so results of an earlier load cannot
        // remain beside the new picture name.
        highest(nullptr, &MaxIM, &MaxIMLocation);
        highest(nullptr, &MaxRLoss, &MaxRLossLocation);
    }
    return 0;
}

int DTX_rpt::GetNative(QString* text)
{
    QString t = "#DTX\n";
    // The flags are ints and are reduced to 0 or 1, so any non-zero value is written as 1.
    t += Key("DTP_Active", QString::number(DTP_Active ? 1 : 0));
    t += Key("DTF_Active", QString::number(DTF_Active ? 1 : 0));
    t += Key("DisplayAntenna", QString::number(DisplayAntenna ? 1 : 0));
    t += Key("Date", DateStampStrShort());
    t += Key("Time", TimeStampStr());
    t += Key("TestPoint", Native(TestPoint));
    t += Key("Comment", Native(Comment));
    t += Key("GRAPH", EmbeddedFilePath + GraphFileName);
    t += Key("ANTLocation", Fixed(ANTLocation, 3));
    t += Key("RelPropVol", Fixed(RelPropVol, 3));
    t += Key("CableLoss", Fixed(CableLoss, 1));
    t += Key("IM", Fixed(IM, 1));
    t += Key("Pout", Fixed(Pout, 1));
    t += Key("MaxIMPass", Fixed(MaxIMPass, 0));
    t += Key("MaxIMMarg", Fixed(MaxIMMarg, 0));
    // MaxIM is held in dBm in this element, so Units plays no part and the dBc figure is found by
    // subtraction: -77 dBm at 43 dBm is -120 dBc. The PIM and return-loss keys are written even
    // when their test is inactive.
    t += Key("MaxIMdBm", Fixed(MaxIM, 1));
    t += Key("MaxIMdBc", Fixed(MaxIM - Pout, 1));
    t += Key("MaxIMLocation", Fixed(MaxIMLocation, 3));
    t += Key("RLossMax", Fixed(MaxRLoss, 1));
    t += Key("MaxRLossLocation", Fixed(MaxRLossLocation, 1));
    t += "#END\n\n";
    *text = t;
    return 0;
}

int DTX_rpt::GetHeader(QString* html)
{
    // Headings and values grow under the same conditions, which keeps the columns aligned. The
    // table has two columns when neither PIM nor the antenna is shown, four with PIM only and five
    // with both.
    QString headings, values;
    if (DTP_Active) {
        headings += "<td><center><b>Power Level<br>(dBm)</center></td>"
                    "<td><center><b>IM<br></center></td>";
        values += cell(Fixed(Pout, 1)) + cell(QString::number(IM));
    }
    headings += "<td><center><b>Cable Velocity<br></center></td>"
                "<td><center><b>Cable Loss<br></center></td>";
    values += cell(Fixed(RelPropVol, 1) + "% of c ") + cell(Fixed(CableLoss, 1) + " dB per 100 ft ");
    if (DisplayAntenna) {
        headings += "<td><center><b>Antenna Location<br></center></td>";
        values += cell(metresAndFeet(ANTLocation));
    }
    *html += ParameterTable(headings, values);
    // The limits apply to the PIM level alone, so a pure fault test gets no limit table.
    if (DTP_Active)
        *html += LimitTable(MaxIMPass, MaxIMMarg, Pout);
    return 0;
}

int DTX_rpt::GetHTML(QString* html)
{
    // The state is worked out even for a pure fault test, but the rows that use it and its colour
    // are written only when DTP_Active is set. Return loss has no part in the result.
    State = ReportText::State(MaxIM, MaxIMPass, MaxIMMarg);
    QString colour;
    PassFailToColorString(State, &colour);
    // The title is chosen anew from the two flags on each call and overwrites any Title set
    // earlier, so the choice has to stand before GetTitle.
    if (DTP_Active && DTF_Active)
        Title = "Distance To PIM/FAULT";
    else if (DTP_Active)
        Title = "Distance To PIM";
    else if (DTF_Active)
        Title = "Distance To FAULT";
    else
        Title = "Missing Title";

    QString t;
    GetTitle(&t);
    GetHeader(&t);
    t += ResultsStart();
    t += pointAndTimeRows(this, TestPoint);
    if (DTP_Active) {
        t += Row("<td> Max PIM </td>",
                 "<td><center> " + Fixed(MaxIM, 1) + " dBm / " + Fixed(MaxIM - Pout, 1) + " dBc @ " +
                     metresAndFeet(MaxIMLocation) + "</center></td>\n",
                 "<tr bgcolor=" + colour + ">");
        t += resultRow(this, State, colour);
    }
    if (DTF_Active)
        t += Row("<td> Max Return Loss </td>", "<td><center> " + Fixed(MaxRLoss, 1) + " dB @ " +
                                                   metresAndFeet(MaxRLossLocation) + "</center></td>\n");
    t += resultsEnd(Comment, EmbeddedFilePath + GraphFileName, true);
    *html = t;
    return 0;
}

int DTX_rpt::GetStartHTML(QString* html)
{
    *html = SummaryStart(true);
    return 0;
}

int DTX_rpt::GetEndHTML(QString* html)
{
    *html = SummaryEnd();
    return 0;
}

// ---------------------------------------------------------------------------
// PIM against frequency

PIMSweep_rpt::PIMSweep_rpt()
{
    Title = "Frequency Sweep";
}

// Reads no trace: the level and its three frequencies must already be in the fields. State is set
// later, in GetHTML.
int PIMSweep_rpt::LoadInfoFromGraph()
{
    GraphFileName = pictureName(Graph);
    return 0;
}

int PIMSweep_rpt::GetNative(QString* text)
{
    // The same conversion as for distance to PIM: with Units 0, -115 dBc at a Pout of 43 dBm
    // becomes -72 dBm. Pout is the reference here, not the separate field P.
    const double maxDbm = MaxIM + (Units == 0 ? Pout : 0.0);
    QString t = "#PIM_SWEEP\n";
    t += Key("GRAPH", EmbeddedFilePath + GraphFileName);
    t += Key("Fstart", Fixed(Fstart, 1));
    t += Key("Fend", Fixed(Fend, 1));
    t += Key("Fstep", Fixed(Fstep, 1));
    t += Key("P", Fixed(P, 1));
    t += Key("IM", Fixed(IM, 1));
    t += Key("MaxIMPass", Fixed(MaxIMPass, 0));
    t += Key("MaxIMMarg", Fixed(MaxIMMarg, 0));
    t += Key("Date", DateStampStrShort());
    t += Key("Time", TimeStampStr());
    t += Key("MaxIM", Fixed(maxDbm, 1));
    t += Key("MaxIMFrx", Fixed(MaxIMFrx, 1));
    t += Key("MaxIMFtx1", Fixed(MaxIMFtx1, 1));
    t += Key("MaxIMFtx2", Fixed(MaxIMFtx2, 1));
    t += Key("TestPoint", Native(TestPoint));
    t += Key("Comment", Native(Comment));
    t += Key("Pout", Fixed(Pout, 0));
    t += Key("dBcdBm", QString::number(Units));
    t += "\n#END\n\n";
    *text = t;
    return 0;
}

int PIMSweep_rpt::GetHeader(QString* html)
{
    const QString headings = "<td><center><b>Start Frequency<br>(MHz)</b></center></td>"
                             "<td><center><b>End Frequency<br>(MHz)</b></center></td>"
                             "<td><center><b>Step<br>(MHz)</center></td>"
                             "<td><center><b>Power Level<br>(dBm)</center></td>"
                             "<td><center><b>IM<br></center></td>";
    // The power column shows P, while the limit table below and the dBc figure in GetHTML are
    // based on Pout. A screen has to fill both fields.
    const QString values = cell(Fixed(Fstart, 1)) + cell(Fixed(Fend, 1)) + cell(Fixed(Fstep, 1)) +
                           cell(Fixed(P, 1)) + cell(QString::number(IM));
    *html += ParameterTable(headings, values);
    *html += LimitTable(MaxIMPass, MaxIMMarg, Pout);
    return 0;
}

int PIMSweep_rpt::GetHTML(QString* html)
{
    const double maxDbm = MaxIM + (Units == 0 ? Pout : 0.0);
    State = ReportText::State(maxDbm, MaxIMPass, MaxIMMarg);
    QString colour;
    PassFailToColorString(State, &colour);

    QString t;
    GetTitle(&t);
    GetHeader(&t);
    t += ResultsStart();
    t += pointAndTimeRows(this, TestPoint);
    // The dBc figure is derived back from dBm, so both units print correctly for either kind of
    // test: -72 dBm less 43 dBm gives -115 dBc. The second line names the two tones at which the
    // maximum occurred.
    t += Row("<td> Max PIM </td>",
             "<td><center> " + Fixed(maxDbm, 1) + " dBm / " + Fixed(maxDbm - Pout, 1) + " dBc @ " +
                 Fixed(MaxIMFrx, 1) + "MHz<br>F1=" + Fixed(MaxIMFtx1, 1) + " MHz, F2=" + Fixed(MaxIMFtx2, 1) +
                 " MHz</center></td>\n",
             "<tr bgcolor=" + colour + ">");
    t += resultRow(this, State, colour);
    t += resultsEnd(Comment, EmbeddedFilePath + GraphFileName, true);
    *html = t;
    return 0;
}

int PIMSweep_rpt::GetStartHTML(QString* html)
{
    *html = SummaryStart(true);
    return 0;
}

int PIMSweep_rpt::GetEndHTML(QString* html)
{
    *html = SummaryEnd();
    return 0;
}

// ---------------------------------------------------------------------------
// Receive-band interference

FreqSweep_rpt::FreqSweep_rpt()
{
    Title = "Rx Interference";
}

// MaxRSSI has to be filled in before this call, because the state is derived from it here and the
// graph supplies only the picture.
int FreqSweep_rpt::LoadInfoFromGraph()
{
    GraphFileName = pictureName(Graph);
    State = ReportText::State(MaxRSSI, MaxIMPass, MaxIMMarg);
    return 0;
}

int FreqSweep_rpt::GetNative(QString* text)
{
    QString t = "#INTERFERENCE_SWEEP\n";
    t += Key("GRAPH", EmbeddedFilePath + GraphFileName);
    t += Key("Date", DateStampStrShort());
    t += Key("Time", TimeStampStr());
    t += Key("TestPoint", Native(TestPoint));
    t += Key("Comment", Native(Comment));
    t += Key("MaxIMPass", Fixed(MaxIMPass, 0));
    t += Key("MaxIMMarg", Fixed(MaxIMMarg, 0));
    t += Key("Fstart", Fixed(Fstart, 1));
    t += Key("Fend", Fixed(Fend, 1));
    t += Key("Fstep", Fixed(Fstep, 1));
    // The received level and its frequency are stored under the same keys as the maximum of the
    // PIM sweep. MaxRSSI is already in dBm, so it is written without regard to Units.
    t += Key("MaxIM", Fixed(MaxRSSI, 1));
    t += Key("MaxIMFrx", Fixed(MaxRSSIFreq, 1));
    t += Key("Pout", Fixed(Pout, 0));
    t += Key("dBcdBm", QString::number(Units));
    t += "\n#END\n\n";
    *text = t;
    return 0;
}

int FreqSweep_rpt::GetHeader(QString* html)
{
    const QString headings = "<td><center><b>Start Frequency<br>(MHz)</b></center></td>"
                             "<td><center><b>End Frequency<br>(MHz)</b></center></td>"
                             "<td><center><b>Step<br>(MHz)</center></td>";
    const QString values = cell(Fixed(Fstart, 1)) + cell(Fixed(Fend, 1)) + cell(Fixed(Fstep, 1));
    *html += ParameterTable(headings, values);
    *html += LimitTable(MaxIMPass, MaxIMMarg, Pout);
    return 0;
}

int FreqSweep_rpt::GetHTML(QString* html)
{
    // Repeats the calculation of LoadInfoFromGraph, so a level or limit changed since then is
    // reflected in the word and the row colour.
    State = ReportText::State(MaxRSSI, MaxIMPass, MaxIMMarg);
    QString colour;
    PassFailToColorString(State, &colour);

    QString t;
    GetTitle(&t);
    GetHeader(&t);
    t += ResultsStart();
    t += pointAndTimeRows(this, TestPoint);
    t += Row("<td> Max RSSI </td>",
             "<td><center> " + Fixed(MaxRSSI, 1) + " dBm / " + Fixed(MaxRSSI - Pout, 1) + " dBc @ " +
                 Fixed(MaxRSSIFreq, 1) + " MHz</center></td>\n",
             "<tr bgcolor=" + colour + ">");
    t += resultRow(this, State, colour);
    t += resultsEnd(Comment, EmbeddedFilePath + GraphFileName, false);
    *html = t;
    return 0;
}

int FreqSweep_rpt::GetStartHTML(QString* html)
{
    *html = SummaryStart(true);
    return 0;
}

int FreqSweep_rpt::GetEndHTML(QString* html)
{
    *html = SummaryEnd();
    return 0;
}

// ---------------------------------------------------------------------------
// PIM and return loss against time

PIMvsTime_rpt::PIMvsTime_rpt() : Time(CreationTime), Date(CreationDate) {}

// Numbers are not padded, so 5 March 2024 gives 3/5/2024. An invalid QDate returns 0 for each part
// and gives 0/0/0.
int PIMvsTime_rpt::DateStr(QString* text)
{
    *text = QString("%1/%2/%3").arg(Date.month()).arg(Date.day()).arg(Date.year());
    return 0;
}

// Five minutes past nine gives 9:5. An invalid QTime returns -1 for both parts and gives -1:-1.
int PIMvsTime_rpt::TimeStr(QString* text)
{
    *text = QString("%1:%2").arg(Time.hour()).arg(Time.minute());
    return 0;
}

// Uses opposite ends of the two ranges, since the worst PIM is the highest level and the worst
// return loss is the lowest. The results are stored in the fields, so GetNative and GetHTML depend
// on this call.
int PIMvsTime_rpt::LoadInfoFromGraph()
{
    GraphFileName = pictureName(Graph);
    double lo = 0.0, hi = 0.0;
    if (PIMTrace)
        PIMTrace->GetYRange(&lo, &hi);
    // Converted to dBm once, here, so the output methods use MaxIMdBm as it is: -110 dBc at 43 dBm
    // is stored as -67. Without a PIM trace hi is 0, and a dBc test then yields Pout itself.
    MaxIMdBm = hi + (Units == 0 ? Pout : 0.0);
    if (!NoRLoss) {
        // Clears the PIM range first; otherwise a missing return-loss trace would leave the lowest
        // PIM level in MinRLoss.
        lo = hi = 0.0;
        if (RLossTrace)
            RLossTrace->GetYRange(&lo, &hi);
        MinRLoss = lo;
    }
    State = ReportText::State(MaxIMdBm, MaxIMPass, MaxIMMarg);
    return 0;
}

int PIMvsTime_rpt::GetNative(QString* text)
{
    QString t = "#PIM_RLOSS_VS_TIME\n";
    t += Key("IMdBm", Fixed(MaxIMdBm, 1));
    t += Key("GRAPH", EmbeddedFilePath + GraphFileName);
    t += Key("F1", Fixed(F1, 1));
    t += Key("F2", Fixed(F2, 1));
    t += Key("P1", Fixed(Pout, 1));
    t += Key("P2", Fixed(Pout, 1));
    t += Key("IM", Fixed(IM, 1));
    t += Key("FIM", Fixed(FIM, 1));
    t += Key("Date", DateStampStrShort());
    t += Key("Time", TimeStampStr());
    t += Key("MaxIMPass", Fixed(MaxIMPass, 0));
    t += Key("MaxIMMarg", Fixed(MaxIMMarg, 0));
    t += Key("TestPoint", Native(TestPoint));
    t += Key("Comment", Native(Comment));
    t += Key("Pout", Fixed(Pout, 0));
    t += Key("dBcdBm", QString::number(Units));
    // NoVSWR has the same sense as NoRLoss. Both keys are written in either case, with 0.0
    // standing in when return loss was not measured.
    if (!NoRLoss) {
        t += Key("RLoss", Fixed(MinRLoss, 1));
        t += "  NoVSWR=0\n";
    } else {
        t += "  RLoss=0.0\n";
        t += "  NoVSWR=1\n";
    }
    t += "\n#END\n\n";
    *text = t;
    return 0;
}

// Writes its own title table, which is why GetHTML does not call GetTitle as the elements above
// do. Both tones are shown with the one power Pout.
int PIMvsTime_rpt::GetHeader(QString* html)
{
    *html += ownTitle(NoRLoss ? "PIM vs Time" : "PIM & Return Loss vs Time");
    *html += toneParameters(F1, Pout, F2, Pout, IM, FIM);
    *html += LimitTable(MaxIMPass, MaxIMMarg, Pout);
    return 0;
}

int PIMvsTime_rpt::GetHTML(QString* html)
{
    State = ReportText::State(MaxIMdBm, MaxIMPass, MaxIMMarg);
    QString colour;
    PassFailToColorString(State, &colour);

    QString t;
    GetHeader(&t);
    t += ResultsStart();
    t += pointAndTimeRows(this, TestPoint);
    t += Row("<td> Max IM </td>",
             "<td><center> " + Fixed(MaxIMdBm, 1) + " dBm / " + Fixed(MaxIMdBm - Pout, 1) + " dBc</center></td>\n",
             "<tr bgcolor=" + colour + ">");
    if (!NoRLoss)
        t += Row("<td> Min Return Loss </td>", "<td><center> " + Fixed(MinRLoss, 1) + " dB </center></td>\n");
    t += resultRow(this, State, colour);
    t += resultsEnd(Comment, EmbeddedFilePath + GraphFileName, false);
    *html = t;
    return 0;
}

// The argument follows NoRLoss here, whereas the other graphed elements pass true.
int PIMvsTime_rpt::GetStartHTML(QString* html)
{
    *html = SummaryStart(!NoRLoss);
    return 0;
}

int PIMvsTime_rpt::GetEndHTML(QString* html)
{
    *html = SummaryEnd();
    return 0;
}

// ---------------------------------------------------------------------------
// PIM and return-loss set-up and its points

PIM_RLOSS_rpt::~PIM_RLOSS_rpt()
{
    qDeleteAll(Results);
}

int PIM_RLOSS_rpt::AppendResult(PIM_RL_Result_rpt* point)
{
    // A null point is dropped silently with the same return value. The output loops dereference
    // every entry without a check, so null must not enter the list.
    if (point)
        Results.append(point);
    return 0;
}

int PIM_RLOSS_rpt::GetNative(QString* text)
{
    QString t = "#PIM_RLOSS\n";
    t += Key("F1", Fixed(F1, 1));
    t += Key("F2", Fixed(F2, 1));
    // Both tone powers in the native block come from Pout; the P1 and P2 fields are used only for
    // the HTML table.
    t += Key("P1", Fixed(Pout, 1));
    t += Key("P2", Fixed(Pout, 1));
    t += Key("IM", Fixed(IM, 1));
    t += Key("FIM", Fixed(FIM, 1));
    // The set-up has no single test time, so fixed words fill these two keys. The actual date and
    // time are written in the block of each point.
    t += Key("Date", "Dummy");
    t += Key("Time", "Dummy");
    t += Key("MaxIMPass", Fixed(MaxIMPass, 0));
    t += Key("MaxIMMarg", Fixed(MaxIMMarg, 0));
    t += Key("Pout", Fixed(Pout, 0));
    t += Key("dBcdBm", QString::number(Units));
    t += NoRLoss ? "    NoVSWR=1\n" : "    NoVSWR=0\n";
    // The point blocks are nested before the closing #END of the set-up and appear in the order in
    // which they were appended.
    for (PIM_RL_Result_rpt* point : Results) {
        QString block;
        point->GetNative(&block);
        t += block;
    }
    t += "\n#END\n\n";
    *text = t;
    return 0;
}

int PIM_RLOSS_rpt::GetTestParametersHTML(QString* html)
{
    *html += ownTitle(NoRLoss ? "PIM Test" : "PIM and Return Loss Test");
    *html += toneParameters(F1, P1, F2, P2, IM, FIM);
    *html += LimitTable(MaxIMPass, MaxIMMarg, Pout);
    return 0;
}

int PIM_RLOSS_rpt::GetHTML(QString* html)
{
    QString t;
    GetTestParametersHTML(&t);
    t += "<br>";
    t += "<b><center>TEST RESULTS</center></b>";
    if (Results.isEmpty()) {
        t += "<b><center>NO TESTS PERFORMED</center></b>";
    } else {
        QString piece;
        // The first point writes the heading row for the whole table, and its NoRLoss decides
        // whether there is a return-loss column. All points therefore need the same flag, or
        // transmitting rows would not line up with the headings. The empty list is handled above,
        // so first() is valid.
        Results.first()->GetStartHTML(&piece);
        t += piece;
        for (PIM_RL_Result_rpt* point : Results) {
            // GetHTML replaces the string, so reusing piece does not carry one row into the next.
            point->GetHTML(&piece);
            t += piece + "<br>";
        }
        Results.first()->GetEndHTML(&piece);
        t += piece;
    }
    *html = t;
    return 0;
}

int PIM_RL_Result_rpt::GetNative(QString* text)
{
    QString t = "\n  ##PIM_RLOSS_POINT\n";
    t += Key("TestPoint", Native(TestPoint), 4);
    t += Key("Comment", Native(Comment), 4);
    t += Key("PIMdBm", Fixed(PIMdBm, 1), 4);
    t += Key("PimdBc", Fixed(PIMdBc, 1), 4);
    t += NoRLoss ? "    NoVSWR=1\n" : "    NoVSWR=0\n";
    // A return loss that was not measured is written as 0, whatever value the field holds. TXOn
    // below is the inverse of TxOff, and with the transmitter off the return loss is likewise
    // written as 0.0.
    const double rloss = NoRLoss ? 0.0 : RLoss;
    if (!TxOff) {
        t += "    TXOn=1\n";
        t += Key("RLoss", Fixed(rloss, 1), 4);
    } else {
        t += "    TXOn=0\n";
        t += "    RLoss=0.0\n";
    }
    t += Key("Date", DateStampStrShort(), 4);
    t += Key("Time", TimeStampStr(), 4);
    t += Key("PeakPIMdBm", Fixed(PeakPIMdBm, 1), 4);
    t += Key("PeakPIMdBc", Fixed(PeakPIMdBc, 1), 4);
    t += "  ##END\n";
    *text = t;
    return 0;
}

int PIM_RL_Result_rpt::GetStartHTML(QString* html)
{
    // The center and table tags opened here stay open across all rows and are closed by the text
    // from GetEndHTML, so the two must be changed together.
    QString t = "<center>\n<table border=\"2\">\n";
    t += "<tr>\n";
    t += "<td style=\"text-align: center; vertical-align: middle;\"><b><center>Test Point</b></td>";
    t += "<td><b><center>Date<br>Time</b></td>";
    t += "<td><b><center>PIM</b></td>";
    t += "<td><b><center>Peak<br>PIM</b></td>";
    if (!NoRLoss)
        t += "<td><b><center>R.Loss</b></td>";
    t += "<td><b><center>Result</b></td>";
    t += "<td><b><center>Comment</b></td>";
    t += "</tr>\n";
    *html = t;
    return 0;
}

int PIM_RL_Result_rpt::GetEndHTML(QString* html)
{
    *html = SummaryEnd();
    return 0;
}

int PIM_RL_Result_rpt::GetHTML(QString* html)
{
    // The quotes are part of the value, because it is placed directly after bgcolor=. With the
    // transmitter off the row stays white, as no pass or fail is given.
    QString colour = "\"#FFFFFF\"";
    // State is used as the creator of the point set it. Unlike the graphed elements, this class
    // has no limits from which to derive it, and the dBm and dBc levels are likewise taken as
    // stored.
    if (!TxOff)
        PassFailToColorString(State, &colour);
    QString date, time;
    DateStr(&date);
    TimeStr(&time);

    QString t = "<tr bgcolor=" + colour + ">\n";
    t += "<td><center>" + Html(TestPoint) + "</center></td>\n";
    t += "<td><center>" + date + "<br>" + time + "</center></td>\n";
    if (!TxOff) {
        t += "<td><center>" + Fixed(PIMdBc, 1) + " dBc<br>\n" + Fixed(PIMdBm, 1) + " dBm</center></td>\n";
        t += "<td><center>" + Fixed(PeakPIMdBc, 1) + " dBc<br>\n" + Fixed(PeakPIMdBm, 1) + " dBm</center></td>\n";
        if (!NoRLoss)
            t += cell(Fixed(RLoss, 1));
        QString word;
        PassFailToHTML(State, &word);
        t += cell(word);
        t += "<td><center>" + Html(Comment) + "</center></td>";
    } else {
        // With the transmitter off the measured level is still shown, marked with an asterisk,
        // while the peak reads N/A and Tx OFF is put in front of the comment.
        t += "<td><center> " + Fixed(PIMdBc, 1) + " dBc*<br>\n" + Fixed(PIMdBm, 1) + " dBm</center></td>\n";
        t += "<td><center>N/A<br>\nN/A</center></td>\n";
        t += "<td><center>N/A</center></td>\n";
        t += "<td><center><b>Tx OFF</b><br>" + Html(Comment) + "</center></td>";
    }
    t += "</tr>\n";
    *html = t;
    return 0;
}
