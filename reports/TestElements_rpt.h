// The report elements of recorded tests. Each writes a native block and an
// HTML section: title, test parameters, pass/fail limits, results and the
// graph picture. A recording screen builds one, fills its fields, calls
// LoadInfoFromGraph (graphed elements: the picture is rendered into
// "/pim/reports/current/" and the measured values are completed) and hands it
// to the report container, which owns it.
//
// Levels are in dBm unless the units code says otherwise (0 dBc, 1 dBm),
// frequencies in MHz, distances in metres. Each limit pair is the pass limit
// (highest level that passes) and the fail limit (highest level that is still
// marginal), both in dBm.
#pragma once

#include "reports/ReportElement_rpt.h"

#include <QList>

class DGraph;
class DTrace;

double DTP_rpt_UNITS_meters_to_feet(double meters);
double DTP_rpt_UNITS_feet_to_meters(double feet);
double DTX_rpt_UNITS_meters_to_feet(double meters);
double DTX_rpt_UNITS_feet_to_meters(double feet);

// What a DTX_rpt needs of the combined distance graph (the distance screen's
// DTX_Graph implements it): its two traces, the PIM trace first, and its own
// paint into a PNG file with the report colours.
class DTX_ReportGraph {
public:
    virtual ~DTX_ReportGraph() = default;
    virtual DTrace* ReportPIMTrace() = 0;
    virtual DTrace* ReportRLossTrace() = 0;
    virtual int Paint(QString file) = 0;
};

// Distance to PIM.
class DTP_rpt : public ReportElement_rpt {
public:
    DTP_rpt();
    int GetHTML(QString* html) override;
    int GetStartHTML(QString* html) override;
    int GetEndHTML(QString* html) override;
    int GetNative(QString* text) override;
    int LoadInfoFromGraph();
    int GetHeader(QString* html);

    DGraph* Graph = nullptr;     // the screen's graph, not owned
    DTrace* PIMTrace = nullptr;  // its PIM trace (the maximum is taken from it)
    QString TestPoint;
    QString Comment;
    QString GraphFileName;
    double MaxIM = 0.0;          // in the test's unit
    double MaxIMLocation = 0.0;  // m
    double ANTLocation = 0.0;    // m
    double MaxIMMarg = 0.0;      // fail limit, dBm
    double MaxIMPass = 0.0;      // pass limit, dBm
    int IM = 3;
    int Units = 0;               // 0 dBc, 1 dBm
    double Pout = 0.0;           // transmit power per tone, dBm
    double RelPropVol = 0.0;     // % of the speed of light
    int State = 0;
};

// Distance to PIM and/or to fault on the combined distance graph.
class DTX_rpt : public ReportElement_rpt {
public:
    DTX_rpt();
    int GetHTML(QString* html) override;
    int GetStartHTML(QString* html) override;
    int GetEndHTML(QString* html) override;
    int GetNative(QString* text) override;
    int LoadInfoFromGraph();
    int GetHeader(QString* html);

    DTX_ReportGraph* Graph = nullptr;  // not owned
    QString TestPoint;
    QString Comment;
    QString GraphFileName;
    double MaxIM = 0.0;  // dBm
    double MaxIMLocation = 0.0;
    double ANTLocation = 0.0;
    double MaxIMMarg = 0.0;
    double MaxIMPass = 0.0;
    int IM = 3;
    int Units = 0;
    double Pout = 0.0;
    double RelPropVol = 0.0;
    int State = 0;
    int DisplayAntenna = 0;
    double MaxRLoss = 0.0;          // dB
    double MaxRLossLocation = 0.0;  // m
    double CableLoss = 0.0;         // dB per 100 ft
    int DTP_Active = 0;
    int DTF_Active = 0;
};

// PIM against frequency.
class PIMSweep_rpt : public ReportElement_rpt {
public:
    PIMSweep_rpt();
    int GetHTML(QString* html) override;
    int GetStartHTML(QString* html) override;
    int GetEndHTML(QString* html) override;
    int GetNative(QString* text) override;
    // Names and renders the picture; the maximum and its frequencies are the
    // screen's.
    int LoadInfoFromGraph();
    int GetHeader(QString* html);

    DGraph* Graph = nullptr;
    QString TestPoint;
    QString Comment;
    QString GraphFileName;
    double MaxIM = 0.0;  // in the test's unit
    double MaxIMMarg = 0.0;
    double MaxIMPass = 0.0;
    int IM = 3;
    int Units = 0;
    double Pout = 0.0;
    double P = 0.0;
    int State = 0;
    double MaxIMFrx = 0.0;   // receive frequency of the maximum
    double MaxIMFtx1 = 0.0;  // the tones at the maximum
    double MaxIMFtx2 = 0.0;
    double Fstart = 0.0;
    double Fend = 0.0;
    double Fstep = 0.0;
};

// Receive-band interference.
class FreqSweep_rpt : public ReportElement_rpt {
public:
    FreqSweep_rpt();
    int GetHTML(QString* html) override;
    int GetStartHTML(QString* html) override;
    int GetEndHTML(QString* html) override;
    int GetNative(QString* text) override;
    int LoadInfoFromGraph();
    int GetHeader(QString* html);

    DGraph* Graph = nullptr;
    QString TestPoint;
    QString Comment;
    QString GraphFileName;
    double Fstart = 0.0;
    double Fend = 0.0;
    double Fstep = 0.0;
    double MaxIMMarg = 0.0;
    double MaxIMPass = 0.0;
    double MaxRSSI = 0.0;      // dBm
    double MaxRSSIFreq = 0.0;  // MHz
    int State = 0;
    int Units = 0;
    double Pout = 0.0;
};

// PIM and return loss against time.
class PIMvsTime_rpt : public ReportElement_rpt {
public:
    PIMvsTime_rpt();
    int GetHTML(QString* html) override;
    int GetStartHTML(QString* html) override;
    int GetEndHTML(QString* html) override;
    // Its own date as month/day/year and its own time as hours:minutes
    // without leading zeros.
    int DateStr(QString* text) override;
    int TimeStr(QString* text) override;
    int GetNative(QString* text) override;
    int LoadInfoFromGraph();
    int GetHeader(QString* html);

    DGraph* Graph = nullptr;
    DTrace* PIMTrace = nullptr;    // the maximum IM comes from it
    DTrace* RLossTrace = nullptr;  // the second trace: the minimum return loss
    int State = 0;
    QString TestPoint;
    QString Comment;
    QTime Time;
    QDate Date;
    QString GraphFileName;
    double F1 = 0.0;
    double F2 = 0.0;
    double IM = 3;
    double FIM = 0.0;
    double MaxIMMarg = 0.0;
    double MaxIMPass = 0.0;
    double MaxIMdBm = 0.0;
    double MinRLoss = 0.0;  // dB
    int Units = 0;
    double Pout = 0.0;
    int NoRLoss = 0;
};

class PIM_RL_Result_rpt;

// A PIM and return-loss set-up with its result points.
class PIM_RLOSS_rpt : public ReportElement_rpt {
public:
    ~PIM_RLOSS_rpt() override;
    int GetHTML(QString* html) override;
    int GetNative(QString* text) override;
    // Appends the title, test-parameter and limit tables.
    int GetTestParametersHTML(QString* html);
    // Takes ownership of the point.
    int AppendResult(PIM_RL_Result_rpt* point);

    double F1 = 0.0;
    double F2 = 0.0;
    double P1 = 0.0;  // tone powers shown in the HTML, dBm
    double P2 = 0.0;
    double IM = 3;
    double FIM = 0.0;
    double MaxIMMarg = 0.0;
    double MaxIMPass = 0.0;
    QList<PIM_RL_Result_rpt*> Results;
    int Units = 0;
    double Pout = 0.0;
    int NoRLoss = 0;
};

// One result point of a PIM_RLOSS_rpt: a nested native block and a row of
// its summary table.
class PIM_RL_Result_rpt : public ReportElement_rpt {
public:
    int GetHTML(QString* html) override;
    int GetStartHTML(QString* html) override;
    int GetEndHTML(QString* html) override;
    int GetNative(QString* text) override;

    double PIMdBm = 0.0;
    double PIMdBc = 0.0;
    double RLoss = 0.0;
    int State = 0;
    QString TestPoint;
    QString Comment;
    int TxOff = 0;
    int NoRLoss = 0;
    double PeakPIMdBm = 0.0;
    double PeakPIMdBc = 0.0;
};
