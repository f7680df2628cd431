#include "instrument/Graph_Form.h"

#include "core/Global.h"
#include "toolkit/DGraph.h"
#include "toolkit/FormTools.h"
#include "instrument/IconBar.h"

#include <QMouseEvent>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

namespace {

// The fields of one of the graph's two markers.
struct Marker {
    int& On;
    int& X;
    int& Y;
    double& XValue;
    double& YValue;
    int& Valid;
    double& Y2Value;
    int& Valid2;
};

Marker marker(DGraph* g, int number)
{
    if (number == 1)
        return {g->Marker_1_On, g->Marker_1_X, g->Marker_1_Y, g->Marker_1_XValue, g->Marker_1_YValue,
                g->Marker_1_Valid, g->Marker_1_Y2Value, g->Marker_1_Valid2};
    return {g->Marker_2_On, g->Marker_2_X, g->Marker_2_Y, g->Marker_2_XValue, g->Marker_2_YValue,
            g->Marker_2_Valid, g->Marker_2_Y2Value, g->Marker_2_Valid2};
}

// The right-axis value at a marker's column, on graphs with two Y axes.
void lookUpRightAxis(DGraph* g, Marker m)
{
    if (g->NumberOfYAxes != 2)
        return;
    int row = m.Y;
    double x = 0.0;
    g->GetXValandYValForScale(m.X, 2, &row, &x, &m.Y2Value, &m.Valid2);
}

}  // namespace

Graph_Form::Graph_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_Graph(parent, name, Qt::Window | Qt::FramelessWindowHint)
{
    move(0, 0);  // covers the whole screen
    FORM_BlankCursor(this, true);
    rbtn_BuzzerOff_2->hide();
    rbtn_BuzzerOff->hide();
    DGraph::OpenGraphView = [](DGraph* graph) {
        if (Gp_Graph_Form)
            Gp_Graph_Form->show(graph);
    };
}

void Graph_Form::show(DGraph* graph)
{
    IconBarParent = Gp_IconBar->parentWidget();
    Gp_IconBar->setParent(this);
    Gp_IconBar->move(0, 0);
    Gp_IconBar->Run();
    frm_Graph::show();
    Gp_IconBar->show();

    ShownGraph = graph;
    graph->GraphMode = 1;
    GraphParent = graph->parentWidget();
    const QPoint place = graph->pos();
    graph->setParent(this);
    graph->move(place);
    graph->show();

    connect(graph, &DGraph::ConfigXScaleGraphForm, this, &Graph_Form::ConfigXAxis);
    connect(graph, &DGraph::ConfigY1ScaleGraphForm, this, &Graph_Form::ConfigY1Axis);
    connect(graph, &DGraph::ConfigY2ScaleGraphForm, this, &Graph_Form::ConfigY2Axis);
    connect(graph, &DGraph::GraphClickedGraphForm, this, &Graph_Form::GraphClicked);
    connect(graph, &DGraph::MouseMovedEvent, this, &Graph_Form::GraphMouseMovedEvent);
    connect(graph, &DGraph::MousePressEvent, this, &Graph_Form::GraphMousePressEvent);
    connect(graph, &DGraph::MouseReleaseEvent, this, &Graph_Form::GraphMouseReleaseEvent);

    btn_Marker1_Clicked->setChecked(true);
    btn_Marker2_Clicked->setChecked(false);
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    graph->Marker_1_On = 1;
    // Marker 1 is the active one on opening: a marker 2 left active by the
    // last visit is parked, so a touch moves one marker only.
    if (graph->Marker_2_On != 0)
        graph->Marker_2_On = 2;
    graph->Paint(QString(), 0, 0, 1);
}

void Graph_Form::Exit()
{
    hide();
    disconnect(ShownGraph, nullptr, this, nullptr);
    const QPoint place = ShownGraph->pos();
    ShownGraph->setParent(GraphParent);
    ShownGraph->move(place);
    ShownGraph->show();
    ShownGraph->GraphMode = 0;
    Gp_IconBar->setParent(IconBarParent);
    Gp_IconBar->move(0, 0);
    // A bar that nobody held goes back to nobody, hidden: shown without a
    // parent it would open as a window of its own.
    if (IconBarParent)
        Gp_IconBar->show();
    close();
}

// ---- Marker selection -----------------------------------------------------------

void Graph_Form::selectMarker(int number)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    QPushButton* own = number == 1 ? btn_Marker1_Clicked : btn_Marker2_Clicked;
    QPushButton* other = number == 1 ? btn_Marker2_Clicked : btn_Marker1_Clicked;
    const bool on = own->isChecked();
    printf("Graph_Form::Marker_%d_Clicked()\n", number);
    printf("Graph_Form::Marker_%d_Clicked(): button is %s\n", number, on ? "on" : "off");
    Marker self = marker(ShownGraph, number);
    if (on) {
        other->setChecked(false);
        Marker parked = marker(ShownGraph, 3 - number);
        if (parked.On != 0)
            parked.On = 2;
        self.On = 1;
    } else {
        self.On = 0;
    }
    ShownGraph->Paint(QString(), 0, 0, 1);
}

void Graph_Form::Marker_1_Clicked()
{
    selectMarker(1);
}

void Graph_Form::Marker_2_Clicked()
{
    selectMarker(2);
}

// ---- Dragging ----
// Every handler below changes the graph's markers or cross-hair under the
// application lock, so a report render on another thread never sees them
// half-changed.------------------------------------------------------------------

void Graph_Form::GraphMousePressEvent(QMouseEvent* event)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    ShownGraph->Dragging = true;
    ShownGraph->Paint(QString(), 0, 0, 1);
    ShownGraph->SetupForMarkers();
    GraphMouseMovedEvent(event);
    puts("Graph_Form::GraphMousePressEvent(QMouseEvent* Event)");
}

// The right-axis value is looked up after the readouts are drawn: during a
// drag that readout shows the previous move's value until the release.
void Graph_Form::GraphMouseMovedEvent(QMouseEvent* event)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    DGraph* g = ShownGraph;
    for (int number : {1, 2}) {
        Marker m = marker(g, number);
        if (m.On != 1)
            continue;
        m.X = event->position().toPoint().x();
        g->GetXValandYValForScale(m.X, 1, &m.Y, &m.XValue, &m.YValue, &m.Valid);
        g->DrawMarkerValue(nullptr);
        g->DrawCrossHair(m.X, m.Y);
        lookUpRightAxis(g, m);
    }
}

void Graph_Form::GraphMouseReleaseEvent(QMouseEvent*)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    puts("Graph_Form::GraphMouseReleaseEvent(QMouseEvent* Event)");
    ShownGraph->HideCrossHair();
    ShownGraph->Dragging = false;
    ShownGraph->Paint(QString(), 0, 0, 1);
}

// ---- Fine moves --------------------------------------------------------------------

void Graph_Form::fineMove(int step)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    DGraph* g = ShownGraph;
    for (int number : {1, 2}) {
        Marker m = marker(g, number);
        if (m.On != 1)
            continue;
        const int column = m.X + step;
        int row = m.Y, valid = 0;
        double x = 0.0, y = 0.0;
        if (g->GetXValandYValForScale(column, 1, &row, &x, &y, &valid) == -1)
            return;  // no curve there: nothing moves
        m.X = column;
        m.Y = row;
        m.XValue = x;
        m.YValue = y;
        m.Valid = valid;
        if (number == 1 && step < 0)
            printf("Graph_Form::Left_Slow_Clicked(): Graph->Marker_1_X = %d, Error = %d\n", m.X, 0);
        lookUpRightAxis(g, m);
    }
    g->Paint(QString(), 0, 0, 1);
}

void Graph_Form::Left_Slow_Clicked()
{
    fineMove(-1);
}

void Graph_Form::Right_Slow_Clicked()
{
    fineMove(1);
}

// ---- Peak and valley searches -----------------------------------------------------

// On an upside-down left axis (Y1Min at or above Y1Max) the peak buttons run
// the valley searches and the other way round, so a button always finds what
// looks like a peak or a valley on the screen.
void Graph_Form::search(bool peakButton, bool left)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    DGraph* g = ShownGraph;
    const bool peak = (g->Y1Min < g->Y1Max) ? peakButton : !peakButton;
    for (int number : {1, 2}) {
        Marker m = marker(g, number);
        if (m.On != 1)
            continue;
        int index = 0;
        if (g->FindTraceContaining(1, m.XValue, &index) == -1)
            return;
        DTrace* t = g->Traces.at(index);
        int position = 0, second = 0;
        double x = 0.0, y = 0.0;
        const int found = peak ? (left ? t->PeakLeft(m.XValue, &position, &second, &x, &y)
                                       : t->PeakRight(m.XValue, &position, &second, &x, &y))
                               : (left ? t->ValleyLeft(m.XValue, &position, &second, &x, &y)
                                       : t->ValleyRight(m.XValue, &position, &second, &x, &y));
        if (found < 0)
            return;
        m.XValue = x;
        m.YValue = y;
        g->ConvertXValueToLocation(x, &m.X);  // unchanged outside XMin .. XMax
        g->ConvertYValueToLocation(1, y, &m.Y);
    }
    // Without marker update: the exact point found is shown, not values
    // recomputed from the pixel column.
    g->Paint(QString(), 0, 0, 0);
}

void Graph_Form::btn_PeakLeft_Clicked()
{
    printf("Graph_Form::btn_PeakLeft_Clicked(): [1] : Graph Y1Min=%.1f, Y1Max=%.1f\n", ShownGraph->Y1Min,
           ShownGraph->Y1Max);
    search(true, true);
}

void Graph_Form::btn_PeakRight_Clicked()
{
    search(true, false);
}

void Graph_Form::btn_ValleyLeft_Clicked()
{
    search(false, true);
}

void Graph_Form::btn_ValleyRight_Clicked()
{
    search(false, false);
}

// ---- Hooks nothing reaches ------------------------------------------------------------

void Graph_Form::ConfigXAxis()
{
    puts("Config X Axis");
}

void Graph_Form::ConfigY1Axis()
{
    puts("Config Y1 Axis");
}

void Graph_Form::ConfigY2Axis()
{
    puts("Config Y2 Axis");
}

void Graph_Form::GraphClicked()
{
    puts("GraphClicked");
}

void Graph_Form::mousePressEvent(QMouseEvent*)
{
    puts("Graph_Form::mousePressEvent");
}

void Graph_Form::mouseReleaseEvent(QMouseEvent*)
{
    puts("Graph_Form::mouseReleaseEvent");
}
