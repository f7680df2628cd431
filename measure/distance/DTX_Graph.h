// The plot of the combined distance screen: PIM against distance and return
// loss against distance, on one axis each when both are shown, or either
// alone on the left axis, with the pass/marginal/fail bands beside the PIM
// scale, dashed lines at the PIM limits, an optional antenna mark and one
// readout line with the worst point of each trace. The graph owns both
// traces; its trace list only refers to them, rebuilt from the two show
// flags at every paint.
#pragma once

#include "reports/TestElements_rpt.h"
#include "toolkit/DGraph.h"

class D2RangeTrace;
class D3RangeTrace;

class DTX_Graph : public DGraph, public DTX_ReportGraph {
    Q_OBJECT
public:
    DTX_Graph(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~DTX_Graph() override;

    // Every paint (screen, file, repaint) first lists the traces by the show
    // flags (SelectTraces).
    int Paint(QString file, int, int, int updateMarkers) override;
    // An empty file paints on the screen, otherwise the report image as PNG
    // into that file (a device path).
    int Paint(QString file) override;
    // Empties both traces and paints on the screen.
    virtual void Clear();

    // Lists the traces by ShowPIM and ShowRLoss and sets TraceLayout; on the
    // return-loss layouts sets that axis to 40 (bottom) .. 0 dB (top). Paint
    // runs it; a caller rendering with RenderImage runs it first.
    void SelectTraces();

    // 0 feet, 1 metres (X title and readouts); 0, or -1 for another value
    // (X title "Error", unit kept).
    int SetDistanceUnits(int units);
    // The antenna mark at AntennaPosition: 0, or -1 / -2 when it lies below
    // or above the distance range (nothing drawn).
    int DrawAntenna(QPainter* p);

    int DrawGrid(QPainter* p) override;
    // A tap below the plot emits ConfigXAxis(), left of it ConfigPIMAxis();
    // right of it does nothing.
    void ConfigXScale() override;
    void ConfigY1Scale() override;
    void ConfigY2Scale() override;

    DTrace* ReportPIMTrace() override;
    DTrace* ReportRLossTrace() override;

    D3RangeTrace* PIMTrace;   // dBm or dBc against distance
    D2RangeTrace* RLossTrace; // positive dB of return loss against distance
    bool ShowPIM = true;
    bool ShowRLoss = true;
    bool ShowAntenna = false;
    int PIMUnits = 1;          // 0 dBc, 1 dBm
    int DistanceInMeters = 1;  // 1 metres, 0 feet
    int TraceLayout = 0;       // 0 nothing, 1 PIM, 2 return loss, 3 both
    double AntennaPosition = 0.0;  // in the current distance unit

signals:
    void ConfigXAxis();
    void ConfigPIMAxis();
    void ConfigRLossAxis();  // never emitted
};
