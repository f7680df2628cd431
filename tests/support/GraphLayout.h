// A graph on a screen not shown only lays out when painted, and its image is
// rendered when the screen first shows. GraphLayout lists, as text, what code
// reads of a graph before that (areas, conversions, markers and readouts, the
// traces' pixel points and marks, plus what a derived graph adds), and
// expectHiddenLayoutAsRendered checks it against the same graph rendered, for
// the first layout, the first show and a second layout once the screen is
// hidden again.
#pragma once

#include "toolkit/DGraph.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace graphlayout {

inline QString of(const QRect& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Everything a paint sets that the screens read, one line each.
inline QString GraphLayout(DGraph& g)
{
    QStringList l;
    l << "plot " + of(g.PlotArea) << "grid " + of(g.GraphAria) << QString("scheme %1").arg(g.ColorSchemeId);
    l << QString("m1 %1,%2 %3 %4 %5 %6 [%7] [%8]")
             .arg(g.Marker_1_X).arg(g.Marker_1_Y).arg(g.Marker_1_XValue).arg(g.Marker_1_YValue)
             .arg(g.Marker_1_Valid).arg(g.Marker_1_Valid2).arg(g.Marker_1_Text, g.Marker_1_Text2);
    l << QString("m2 %1,%2 %3 %4 %5 %6 [%7] [%8]")
             .arg(g.Marker_2_X).arg(g.Marker_2_Y).arg(g.Marker_2_XValue).arg(g.Marker_2_YValue)
             .arg(g.Marker_2_Valid).arg(g.Marker_2_Valid2).arg(g.Marker_2_Text, g.Marker_2_Text2);
    l << "delta [" + g.Delta_Text + "] [" + g.Delta2_Text + "]";
    for (int k = -1; k <= 5; ++k) {
        const double x = g.XMin + (g.XMax - g.XMin) * k / 4;
        int px = -9, py1 = -9, py2 = -9, index = -9;
        double back = -9;
        const int rc = g.ConvertXValueToLocation(x, &px);
        g.ConvertYValueToLocation(1, g.Y1Min + (g.Y1Max - g.Y1Min) * k / 4, &py1);
        g.ConvertYValueToLocation(2, g.Y2Min + (g.Y2Max - g.Y2Min) * k / 4, &py2);
        const int rcBack = g.ConvertXLocationToXValue(g.GraphAria.left() + k * 60, &back, &index, true);
        l << QString("conv %1: %2 %3 | %4 %5 | %6 %7 %8").arg(k).arg(rc).arg(px).arg(py1).arg(py2).arg(rcBack)
                 .arg(back).arg(index);
    }
    for (const DTrace* t : g.Traces) {
        QString points;
        for (const QPoint& p : t->PixelPoints)
            points += QString(" %1,%2").arg(p.x()).arg(p.y());
        l << QString("trace axis %1 n %2 marks %3 [%4] [%5]:%6")
                 .arg(t->Axis).arg(t->count()).arg(t->ShowSpecialPoints).arg(t->XUnits, t->YUnits, points);
    }
    return l.join('\n');
}

struct Case {
    const char* name;
    // A new graph of the kind, on parent (which may be null), sized.
    std::function<DGraph*(QWidget* parent)> make;
    // Readings and settings; step 0 before the first paint, step 1 while
    // the screen is hidden again. Markers are set by the check.
    std::function<void(DGraph& g, int step)> feed;
    // What the kind adds to GraphLayout (empty when nothing).
    std::function<QString(DGraph& g)> own;
};

inline void expectHiddenLayoutAsRendered(const Case& c)
{
    SCOPED_TRACE(c.name);
    QWidget screen;
    DGraph* hidden = c.make(&screen);
    screen.resize(hidden->size());
    // A graph on no screen renders its image at every paint.
    std::unique_ptr<DGraph> rendered(c.make(nullptr));
    auto layout = [&](DGraph& g) { return (GraphLayout(g) + "\n" + (c.own ? c.own(g) : QString())).toStdString(); };
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        for (DGraph* g : {hidden, rendered.get()}) {
            c.feed(*g, step);
            g->Marker_1_On = 1;
            g->Marker_1_X = 150 + 100 * step;
            g->Marker_2_On = 1;
            g->Marker_2_X = 420 - 60 * step;
            g->Paint(QString(), 0, 0, 1);
        }
        EXPECT_FALSE(hidden->isVisible());
        if (step == 0) {
            EXPECT_TRUE(hidden->GraphPixmap.isNull());  // no image until shown
        }
        EXPECT_EQ(layout(*hidden), layout(*rendered));

        screen.show();
        const QImage shown = hidden->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, rendered->GraphPixmap.convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(layout(*hidden), layout(*rendered));
        screen.hide();
    }
}

// Makes a graph of kind G, of a screen graph's size, in parent.
template <class G>
std::function<DGraph*(QWidget*)> make()
{
    return [](QWidget* parent) -> DGraph* {
        auto* g = new G(parent, "graph");
        g->resize(625, 500);
        return g;
    };
}

}  // namespace graphlayout
