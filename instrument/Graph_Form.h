// The full-screen graph view. A tap on the plot area of a graph with data
// hands that graph widget over (show(DGraph*)): the view takes the graph and
// the status bar into its own 800 x 600 window, keeps the graph where it sat
// on its screen, and lets the user move two markers over the curves with a
// finger, pixel steps, and peak and valley searches. Exit gives the graph and
// the bar back. One view, Gp_Graph_Form, lives for the program's life.
#pragma once

#include "instrument/frm_Graph.h"

class DGraph;
class QMouseEvent;

class Graph_Form : public frm_Graph {
    Q_OBJECT
public:
    // A frameless top-level window whatever fl says. Makes the graphs' tap
    // open Gp_Graph_Form.
    explicit Graph_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    using frm_Graph::show;
    // Takes the graph and the status bar and shows the view with marker 1 active.
    void show(DGraph* graph);

    DGraph* ShownGraph = nullptr;     // kept after Exit
    QWidget* GraphParent = nullptr;   // the graph's parent on its screen
    QWidget* IconBarParent = nullptr; // the status bar's parent before the view took it

public slots:
    void Exit() override;
    void Left_Slow_Clicked() override;
    void Marker_1_Clicked() override;
    void Marker_1_Toggled(bool) override {}
    void Marker_2_Clicked() override;
    void Marker_2_Toggled(bool) override {}
    void Right_Slow_Clicked() override;
    void Valley_Clicked() override {}
    void btn_PeakLeft_Clicked() override;
    void btn_PeakRight_Clicked() override;
    void btn_ValleyRight_Clicked() override;
    void btn_ValleyLeft_Clicked() override;
    virtual void ConfigXAxis();
    virtual void ConfigY1Axis();
    virtual void ConfigY2Axis();
    virtual void GraphClicked();
    virtual void GraphMouseMovedEvent(QMouseEvent* event);
    virtual void GraphMousePressEvent(QMouseEvent* event);
    virtual void GraphMouseReleaseEvent(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent*) override {}
    void paintEvent(QPaintEvent*) override {}

private:
    void selectMarker(int number);
    void fineMove(int step);
    void search(bool peakButton, bool left);
};
