/*
 * Fills a colour scheme in place from one of three ids. An unknown id is turned away before the
 * first assignment, so a rejected call leaves the previous look whole. Colours branch on the
 * report id alone while line widths branch on id 1, which gives 99 its mix.
 */
#include "toolkit/DGraphColorScheme.h"

DGraphColorScheme::DGraphColorScheme(int id)
{
    SetColorScheme(id);
}

int DGraphColorScheme::SetColorScheme(int id)
{
    if (id != 1 && id != 2 && id != 99)
        return -1;
    const bool report = id == 2;
    const QColor black(0, 0, 0), white(255, 255, 255);

    // The members every scheme defines; 99 differs from 1 only in its widths.
    BackgroundColor = report ? white : black;
    GridColor = report ? QColor(0, 0, 128) : QColor(0, 0, 255);
    ForegroundColor = report ? black : white;
    XLabelColor = report ? black : white;
    YLabelColor = black;
    FailColor = QColor(255, 0, 0);
    MarginalColor = report ? QColor(210, 210, 0) : QColor(255, 255, 0);
    PassColor = report ? QColor(0, 210, 0) : QColor(0, 255, 0);
    AuxColor = report ? white : QColor(155, 155, 155);
    Trace1Color = report ? QColor(128, 0, 255) : QColor(128, 255, 255);
    Trace1Width = id == 1 ? 1 : 2;
    Trace2Color = QColor(255, 128, 0);
    Trace2Width = id == 1 ? 1 : 2;
    SpecialPointOutlineColor = black;
    LimitLineWidth = id == 1 ? 1 : 2;
    // Members below keep what they held: after loading 1 and then 99, Id still reads 1, while on a
    // fresh object it stays 0.
    if (id == 99)
        return 0;

    Id = id;
    BorderColor = black;
    BorderWidth = report ? 2 : 0;
    SpareColor = report ? black : white;
    MarkerColor = report ? black : white;
    MarkerOutlineColor = report ? white : black;
    ReadoutTextColor = report ? black : white;
    ReadoutBackgroundColor = report ? white : black;
    return 0;
}
