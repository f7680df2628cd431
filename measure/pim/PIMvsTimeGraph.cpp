/*
 * Draws a live plot of PIM and return loss over time by extending a general graph class with two
 * traces that it creates and deletes itself. The owner appends readings to the public traces under
 * GLOBAL_AppLock and then asks for a paint. SetPIMUnits and SetRLossUnits fix the scales and
 * limits beforehand, and DrawGrid turns those limits into pixel rows for the colour bar and the
 * dashed lines. The axis handlers change nothing here: two of them pass the request on as signals,
 * which the owning screen answers with its dialogs.
 */
#include "measure/pim/PIMvsTimeGraph.h"

#include "core/Global.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "toolkit/DGraphDraw.h"
#include "toolkit/DRangeTrace.h"

#include <QImage>
#include <QPainter>

namespace {

// Asked afresh at each use, because the global receiver can be replaced; without a receiver the
// answer is no.
bool measuresFwdRev()
{
    return Gp_Receiver && Gp_Receiver->HasFwdRevPower == 1;
}

}  // namespace

PIMvsTimeGraph::PIMvsTimeGraph(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : DGraph(parent, name, flags), PIMTrace(new D3RangeTrace), RLossTrace(new D2RangeTrace)
{
    XTitle = "Time (Sec)";
    NumberOfYAxes = 2;

    AddTrace(PIMTrace, 1);
    PIMTrace->ShowSpecialPoints = 1;
    PIMTrace->SpecialPointMode = 3;
    PIMTrace->LabelPrefix = "PEAK:";
    PIMTrace->YUnits = "dBm";
    PIMTrace->XUnits = "sec";
    PIMTrace->XPrecision = 1;
    PIMTrace->YPrecision = 1;

    Y1Title = "PIM (dBm)";
    // Limit1 is the fail level and Limit2 the pass level. These values and the scale below hold
    // until SetPIMUnits replaces them.
    PIMTrace->Limit1 = -77.0;
    PIMTrace->Limit2 = -97.0;
    SetYScale(1, -130.0, -70.0);

    AddTrace(RLossTrace, 2);
    RLossTrace->Limit1 = 12.0;
    SetRLossUnits(SavedSettings.VSWR_Units);

    YDivisions = 8;
    XDivisions = 10;
}

PIMvsTimeGraph::~PIMvsTimeGraph()
{
    // Must come before the deletes, while both traces still exist.
    ClearTraces();
    delete PIMTrace;
    delete RLossTrace;
}

void PIMvsTimeGraph::SetRLossUnits(int vswrUnits)
{
    if (vswrUnits == 1) {
        Y2Title = "Return Loss (dB)";
        RLossTrace->YUnits = "dB";
        // The return loss scale runs backwards, from 24 to 0, so a poor match lies at the same end
        // as a high VSWR does on the 1 to 9 scale.
        SetYScale(2, 24.0, 0.0);
    } else if (vswrUnits == 2) {
        Y2Title = "VSWR (:1)";
        RLossTrace->YUnits = "";
        SetYScale(2, 1.0, 9.0);
    }
}

void PIMvsTimeGraph::SetPIMUnits(int inDBm, double passDBm, double failDBm, double txPower)
{
    PIMInDBm = inDBm ? 1 : 0;
    // Limits and scale move by the same offset, so the limit lines keep their rows in either unit.
    // With txPower 43, a pass limit of -97 dBm becomes -140 dBc, a fail limit of -77 becomes -120,
    // and the axis runs from -183 to -103.
    const double offset = PIMInDBm ? 0.0 : txPower;
    PIMTrace->Limit2 = passDBm - offset;
    PIMTrace->Limit1 = failDBm - offset;
    PIMTrace->YUnits = PIMInDBm ? "dBm" : "dBc";
    SetYScale(1, -140.0 - offset, -60.0 - offset);
}

void PIMvsTimeGraph::Clear()
{
    {
        // The lock covers only the emptying of the traces and is released before the paint.
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        PIMTrace->clear();
        if (measuresFwdRev())
            RLossTrace->clear();
    }
    Paint("", 1, 0, 1);
}

void PIMvsTimeGraph::ConfigXScale()
{
    emit ConfigXAxis();
}

void PIMvsTimeGraph::ConfigY1Scale()
{
    emit ConfigPIMAxis();
}

void PIMvsTimeGraph::ConfigY2Scale() {}

void PIMvsTimeGraph::drawPicture(QPainter* p, const char* file, int x)
{
    if (const QImage* img = AxisPicture(file))
        p->drawImage(x, (height() - img->height()) / 2, *img);
}

int PIMvsTimeGraph::DrawGrid(QPainter* p)
{
    const QRect plot = PlotArea;
    const int W = width(), H = height();
    const int scheme = ColorSchemeId;

    // The grid as the base class lays it out: centred across the plot, at its top.
    const int xstep = (plot.right() - plot.left()) / 10;
    const int ystep = (plot.bottom() - plot.top()) / 8;
    // Integer division leaves spare pixels, which are split between both sides: a span of 504
    // gives steps of 50 and a pad of 2.
    const int pad = (plot.right() + 1 - plot.left() - 10 * xstep) / 2;
    const QRect grid(QPoint(plot.left() + pad, plot.top()),
                     QPoint(plot.left() + pad + 10 * xstep, plot.top() + 8 * ystep));

    auto rowOfLimit = [&](double limit) {
        // An axis without a span would divide by zero, so the limit falls on the bottom row.
        if (Y1Max == Y1Min)
            return grid.bottom();
        // With rows 10 to 410 and an axis from -140 to -60, a limit of -77 gives 410 - 63 * 401 /
        // 80, which is row 94.
        return static_cast<int>(grid.bottom() - (limit - Y1Min) * (grid.bottom() - grid.top() + 1) / (Y1Max - Y1Min));
    };
    const int yFail = rowOfLimit(PIMTrace->Limit1);
    const int yPass = rowOfLimit(PIMTrace->Limit2);

    // Colour bar: fail above the fail row, marginal between, pass below.
    dgraph::paintGradeStrip(p, grid.left() + 1, grid.top(), grid.bottom(), yFail, yPass, PIMTrace->FailColor,
                            PIMTrace->MarginalColor, PIMTrace->PassColor);

    // The key joins scheme and unit: 102 is scheme 2 in dBm, 2 the same scheme in dBc. Other
    // schemes get no title picture.
    switch (scheme + 100 * PIMInDBm) {
    case 1: drawPicture(p, "/pim/img/PIMdBc_1.bmp", 8); break;
    case 2: drawPicture(p, "/pim/img/PIMdBc_2.bmp", 8); break;
    case 101: drawPicture(p, "/pim/img/PIMdBm_1.bmp", 8); break;
    case 102: drawPicture(p, "/pim/img/PIMdBm_2.bmp", 8); break;
    default: break;
    }

    // Read from the settings at each paint, not remembered from the last SetRLossUnits call.
    const int units = SavedSettings.VSWR_Units;
    if (measuresFwdRev() && (units == 1 || units == 2)) {
        RLossTrace->YUnits = units == 1 ? "dB" : "";
        p->fillRect(plot.right() - 1, grid.top() - 10, 31, grid.height() + 20, RLossTrace->AuxColor);
        const char* picture = nullptr;
        if (units == 1)
            picture = scheme == 2 ? "/pim/img/RLossdB_2.bmp" : scheme == 1 ? "/pim/img/RLossdB_1.bmp" : nullptr;
        else
            picture = scheme == 2 ? "/pim/img/VSWR_2.bmp" : scheme == 1 ? "/pim/img/VSWR_1.bmp" : nullptr;
        if (picture)
            drawPicture(p, picture, W - 24);
    }

    // Comes after the filled areas and before the limit lines, since later painting covers
    // earlier.
    DGraph::DrawGrid(p);

    // Dashed limit lines across the grid.
    dgraph::paintLimitLine(p, grid.left() - 3, plot.right() - 2, yFail, PIMTrace->FailColor, LimitLineWidth);
    dgraph::paintLimitLine(p, grid.left() - 3, plot.right() - 2, yPass, PIMTrace->MarginalColor, LimitLineWidth);

    // A minimum and maximum are shown from the second reading on, and not during a layout pass.
    if (PIMTrace->count() > 1 && !LayingOut()) {
        const QString u = PIMInDBm ? "dBm" : "dBc";
        double minY = 0, minX = 0, maxY = 0, maxX = 0;
        PIMTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX);
        const QString minText = "Min: " + QString::number(minY, 'f', 1) + u + " @ " + QString::number(minX, 'f', 1) + "sec";
        const QString maxText = "Max: " + QString::number(maxY, 'f', 1) + u + " @ " + QString::number(maxX, 'f', 1) + "sec";
        p->setPen(QPen(PIMTrace->GetMarkColor(minY)));
        p->drawText(10, H - 8, minText);
        p->setPen(QPen(PIMTrace->GetMarkColor(maxY)));
        p->drawText(W - 10 - p->fontMetrics().horizontalAdvance(maxText), H - 8, maxText);
    }
    return 0;
}
