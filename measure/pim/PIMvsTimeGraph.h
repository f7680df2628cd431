// The PIM-vs-time graph: PIM against elapsed seconds on the left axis and,
// when the receiver measures forward and reverse power, return loss or VSWR
// on the right axis. Beside the curves it paints a pass/marginal/fail colour
// bar, the two PIM limits as dashed lines, pictures as axis titles, and the
// lowest and highest PIM reading under the plot. Also the drawing surface of
// the PNG images of PIM-vs-time records.
#pragma once

#include "toolkit/DGraph.h"

class D2RangeTrace;
class D3RangeTrace;

class PIMvsTimeGraph : public DGraph {
    Q_OBJECT
public:
    PIMvsTimeGraph(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~PIMvsTimeGraph() override;

    void ConfigXScale() override;
    void ConfigY1Scale() override;
    void ConfigY2Scale() override;
    int DrawGrid(QPainter* p) override;
    // Empties the traces and paints the graph on the screen.
    virtual void Clear();

    // Sets the right axis title and range by the VSWR units (1 return loss,
    // 2 VSWR; others leave it).
    void SetRLossUnits(int vswrUnits);
    // Sets the left axis, limits and units text for PIM in dBm (inDBm 1) or
    // in dBc (0) against a tone power of txPower (whole dBm).
    void SetPIMUnits(int inDBm, double passDBm, double failDBm, double txPower);

    D3RangeTrace* PIMTrace;
    D2RangeTrace* RLossTrace;  // always there; the VSWR units choose its titles and range
    int PIMInDBm = 1;

signals:
    void ConfigXAxis();
    void ConfigPIMAxis();
    void ConfigRLossAxis();

private:
    void drawPicture(QPainter* p, const char* file, int x);
};
