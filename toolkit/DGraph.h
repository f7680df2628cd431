// The graph widget every measurement screen derives its graph from: traces on
// one X axis and one or two Y axes, a grid with numeric labels, an X title,
// two markers with readout lines, and the colour schemes of the screen and of
// report images.
//
// Every paint renders the whole graph from its data into a QImage. A paint for
// the screen keeps that image (GraphPixmap) and the widget's paintEvent copies
// it (a graph on a screen not shown yet only lays out, and its first paint
// event renders); a paint into a file renders into an image of its own and writes it as
// PNG, never touching the visible widget, so a server or worker thread may ask
// for it while it holds the application lock. While a marker is dragged in
// the full-screen view, the cross-hair and the readout lines are drawn over
// the kept image in paintEvent without a new render.
#pragma once

#include "toolkit/DGraphColorScheme.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/DTrace.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;
class QResizeEvent;
class QPainter;

class DGraph : public QWidget {
    Q_OBJECT

public:
    DGraph(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});

    // Opens the full-screen graph view on a graph; the view's module sets it
    // at start-up (Gp_Graph_Form->show). While it is null a tap on a graph
    // with data only straightens its traces.
    using GraphViewOpener = void (*)(DGraph*);
    static GraphViewOpener OpenGraphView;

    // The font of everything a paint draws: "Helvetica" bold, 14 pixels.
    static QFont GraphFont();

    // Set-up. The graph never owns its traces.
    int AddTrace(DTrace* trace, int axis);  // -1 for a null trace
    int RemoveTrace(DTrace* trace);
    int ClearTraces();
    int SetXScale(double min, double max);
    int SetYScale(int axis, double min, double max);  // -1 for an axis other than 1, 2
    // Copies the scheme of the id into the graph and into every listed trace
    // on axis 1 or 2.
    void SetUpColors(int id);
    void UpdateMarkers();

    // Renders the graph into image (resized to the widget) with the scheme of
    // the id; updateMarkers 1 recomputes the markers from their columns first.
    // -1 when the widget has no area.
    int RenderImage(QImage* image, int colorSchemeId, int updateMarkers);

    // Empty file: render for the screen with the screen scheme and show it.
    // Otherwise render with the report scheme into that PNG file (a device
    // path). The last integer 1 recomputes the markers; the middle two are
    // not used. 0, or -1 when the file cannot be written. Paint and
    // paintEvent hold the application lock (GLOBAL_AppLock) while they read
    // the traces, and every change of traces, scales, colours and markers
    // made through the graph or the full-screen view holds it too, so a render
    // on another thread never overlaps them. A render into a file on another
    // thread draws at the size the graph's own thread noted last (set-up,
    // resize or paint) and never reads the widget's geometry nor asks for an
    // update.
    virtual int Paint(QString file, int, int, int updateMarkers);
    virtual void ConfigXScale() {}
    virtual void ConfigY1Scale() {}
    virtual void ConfigY2Scale() {}
    // Tap in the plot area: opens the full-screen view when the first trace
    // holds points.
    virtual void GraphClicked();
    // Runs before each paint lays out the plot area.
    virtual void PreDraw() {}
    // Sets GraphAria and draws grid lines and scale numbers.
    virtual int DrawGrid(QPainter* p);
    virtual int DrawCurves(QPainter* p);
    virtual int DrawText(QPainter* p);

    // Conversions on GraphAria, in widget coordinates.
    // -1 below XMin, -2 above XMax (px unchanged), else 0.
    virtual int ConvertXValueToLocation(double x, int* px);
    // -1 left of the grid, -2 right of it, else 0; snap moves x to the closest
    // point of the first trace and sets index to its position.
    virtual int ConvertXLocationToXValue(int px, double* x, int* index, bool snap);
    virtual int ConvertYValueToLocation(int axis, double y, int* py);

    // Markers and cross-hair of the full-screen view. A null painter draws over
    // the kept image at the next paint event.
    virtual int SetupForMarkers();
    virtual int DrawMarkers(QPainter* p);
    virtual int DrawMarkerValue(QPainter* p);
    virtual int DrawCrossHair(int x, int y);
    virtual int HideCrossHair();
    virtual int DrawMarker(int number, int kind, QPainter* p);
    // Column px to X; the first trace on the axis that contains X gives Y (and
    // the row py on the left-axis range): 0 and found 1, or -1, y 0 and found 0.
    virtual int GetXValandYValForScale(int px, int axis, int* py, double* x, double* y,
                                       int* found);
    // 1 when the first listed trace holds a point.
    virtual int HaveTraceData();
    // Position in Traces of the first trace on the axis containing x, or -1.
    virtual int FindTraceContaining(int axis, double x, int* index);
    virtual int FixTraceDirections();

    QList<DTrace*> Traces;
    int NumberOfYAxes = 1;
    double XMin = 0.0;
    double XMax = 100.0;
    double Y1Min = 0.0;  // above Y1Max turns the axis upside down
    double Y1Max = 0.0;
    double Y2Min = 0.0;
    double Y2Max = 0.0;
    QRect GraphAria;  // the grid, set by DrawGrid
    QRect PlotArea;   // set by every paint
    int YDivisions = 1;  // every derived graph sets its own
    int XDivisions = 10;
    int ColorSchemeId = 0;
    QColor BackgroundColor = QColor(0, 255, 0);
    QColor GridColor = QColor(0, 0, 255);
    QColor ForegroundColor = QColor(255, 255, 255);
    QColor XLabelColor;
    QColor YLabelColor;
    QColor MarkerColor;
    QColor MarkerOutlineColor;
    QColor ReadoutTextColor;
    QColor ReadoutBackgroundColor;
    QColor BorderColor;
    int BorderWidth = 0;
    int LimitLineWidth = 1;
    QColor SpareColor;
    QString Y1Title;
    QString Y2Title;
    QString XTitle;
    bool Dragging = false;
    int Marker_1_On = 0;  // 0 off, 1 on and active, 2 on and parked
    int Marker_1_X = 0;
    int Marker_1_Y = 0;
    double Marker_1_XValue = 0.0;
    double Marker_1_YValue = 0.0;
    QString Marker_1_Text;
    int Marker_1_Valid = 0;
    int Marker_2_On = 0;
    int Marker_2_X = 0;
    int Marker_2_Y = 0;
    double Marker_2_XValue = 0.0;
    double Marker_2_YValue = 0.0;
    QString Marker_2_Text;
    int Marker_2_Valid = 0;
    double Delta_XValue = 0.0;
    double Delta_YValue = 0.0;
    QString Delta_Text;
    double Marker_1_Y2Value = 0.0;
    QString Marker_1_Text2;
    int Marker_1_Valid2 = 0;
    double Marker_2_Y2Value = 0.0;
    QString Marker_2_Text2;
    int Marker_2_Valid2 = 0;
    double Delta2_XValue = 0.0;
    double Delta2_YValue = 0.0;
    QString Delta2_Text;
    int GraphMode = 0;  // 0 on its own screen, 1 in the full-screen view
    QImage GraphPixmap;
    bool CrossHairOn = false;  // between SetupForMarkers and HideCrossHair
    int CrossHairX = -100;
    int CrossHairY = -100;

signals:
    // Connected by the full-screen view; nothing emits the first four.
    void GraphClickedGraphForm();
    void ConfigXScaleGraphForm();
    void ConfigY1ScaleGraphForm();
    void ConfigY2ScaleGraphForm();
    void MouseMovedEvent(QMouseEvent* event);
    void MousePressEvent(QMouseEvent* event);
    void MouseReleaseEvent(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent*) override {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // An axis picture of the device file, read again only when the file
    // changes (screens repaint after every reading); null when the file is
    // missing or no picture. Called while rendering, under the lock.
    const QImage* AxisPicture(const char* file);

    // True while a paint of a graph not shown only lays out: it draws on a
    // device that keeps nothing, so texts that only show may be skipped
    // (what sets a value must still run).
    bool LayingOut() const { return layingOut_; }

private:
    // X at a grid column and the grid row of y for an axis range, with no
    // range test.
    double xAtColumn(int px) const;
    int rowOf(double y, double min, double max) const;
    void updateMarker(int px, int* py, double* x, double* y, int* valid, double* y2, int* valid2);
    void drawMarkerLines(QPainter* p, const QString& number, int row, int leftWidth, int on,
                         int valid, double x, double y, double y2, QString* text, QString* text2);
    void requestOverlay(bool* flag);
    // Everything a render draws, at w x h, with painter.
    void draw(QPainter* painter, int w, int h, int updateMarkers);
    // What a render sets (areas, markers, readout texts), measuring text as
    // a render does but drawing nothing.
    void layOut(int colorSchemeId, int updateMarkers);

    // Keeps renderSize_ at the widget's size when called on the graph's own
    // thread; a no-op on any other.
    void noteSize();

    QSize renderSize_;             // the size every render draws at
    bool imageFresh_ = false;     // GraphPixmap rendered since the last paint event
    bool inPaintEvent_ = false;
    bool layingOut_ = false;       // in layOut
    bool readoutOverlay_ = false;  // DrawMarkerValue without a painter
    bool markerOverlay_ = false;   // DrawMarkers without a painter

    struct Picture {
        QImage image;
        QDateTime modified;
    };
    QHash<QString, Picture> pictures_;  // by host path
};
