// The colours and line widths of a graph look: 1 the screen (light curves on
// black), 2 report images (dark curves on white, thicker lines, a frame), 99 a
// screen variant with two-pixel lines. DGraph::SetUpColors copies a scheme into
// the graph and its traces at every paint.
#pragma once

#include <QColor>

class DGraphColorScheme {
public:
    // Every colour invalid and every integer 0, then SetColorScheme(id).
    explicit DGraphColorScheme(int id);
    ~DGraphColorScheme() {}

    // 1 and 2 set every member; 99 sets the members it defines and leaves the
    // others; 0 for these, -1 (nothing changed) for any other id.
    int SetColorScheme(int id);

    int Id = 0;
    QColor BackgroundColor;
    QColor GridColor;
    QColor ForegroundColor;
    QColor XLabelColor;
    QColor YLabelColor;
    QColor FailColor;
    QColor MarginalColor;
    QColor PassColor;
    QColor AuxColor;
    QColor Trace1Color;
    int Trace1Width = 0;
    QColor Trace2Color;
    int Trace2Width = 0;
    QColor SpecialPointOutlineColor;
    int LimitLineWidth = 0;
    QColor BorderColor;
    int BorderWidth = 0;
    QColor SpareColor;
    QColor MarkerColor;
    QColor MarkerOutlineColor;
    QColor ReadoutTextColor;
    QColor ReadoutBackgroundColor;
};
