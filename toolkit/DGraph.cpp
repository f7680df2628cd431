/*
 * Draws a trace graph into an image kept for the widget or into a report file, and turns touches
 * into values and actions. Paint picks the colours and either renders or only lays out; both run
 * draw, which sets PlotArea and GraphAria before the curves and markers that are measured against
 * them. The paint event copies the kept image and puts markers, readouts or the cross-hair on top,
 * so a drag needs no new rendering. Renders for screen and file share the graph's state, current
 * colours included, so they hold GLOBAL_AppLock, and nested calls take it again.
 */
#include "toolkit/DGraph.h"

#include "platform/DevicePath.h"
#include "core/Global.h"
#include "toolkit/DGraphDraw.h"
#include "toolkit/FormTools.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPaintEngine>
#include <QPainter>
#include <QRecursiveMutex>
#include <QThread>
#include <algorithm>
#include <cstdio>

DGraph::GraphViewOpener DGraph::OpenGraphView = nullptr;

namespace {

// A paint engine that claims every feature (so QPainter hands it everything
// as asked, converting nothing) and draws nothing.
class NoPaintEngine : public QPaintEngine {
public:
    NoPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // QPainter becomes active only when the engine's begin succeeds, so this must be true for
    // fonts and text to be measured on the device.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    Type type() const override { return QPaintEngine::User; }
};

// The paint device of a layout: every metric (size, logical and physical
// resolution, pixel ratio) is that of a one-pixel RGB32 image, so fonts and
// text measure exactly as in an image, while its engine draws nothing.
class LayoutDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override { return pixel_.metricOf(m); }

private:
    // metric is protected in QImage, so a derived type is needed to pass its answers on.
    struct Pixel : QImage {
        Pixel() : QImage(1, 1, QImage::Format_RGB32) {}
        int metricOf(PaintDeviceMetric m) const { return metric(m); }
    };
    Pixel pixel_;
    mutable NoPaintEngine engine_;
};

}  // namespace

DGraph::DGraph(QWidget* parent, const char* name, Qt::WindowFlags f) : QWidget(parent, f)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor);
}

QFont DGraph::GraphFont()
{
    return FORM_Font("Helvetica", 14, true);
}

// ---- Set-up ----------------------------------------------------------------------

int DGraph::AddTrace(DTrace* trace, int axis)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    noteSize();
    if (!trace)
        return -1;
    trace->Axis = axis;
    // The list holds plain pointers and nothing here deletes them: a trace must outlive its place
    // in the list, so remove it before it is destroyed.
    Traces.append(trace);
    return 0;
}

int DGraph::RemoveTrace(DTrace* trace)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    Traces.removeOne(trace);
    return 0;
}

int DGraph::ClearTraces()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    noteSize();
    Traces.clear();
    return 0;
}

int DGraph::SetXScale(double min, double max)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    noteSize();
    XMin = min;
    XMax = max;
    return 0;
}

int DGraph::SetYScale(int axis, double min, double max)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    noteSize();
    if (axis == 1) {
        Y1Min = min;
        Y1Max = max;
    } else if (axis == 2) {
        Y2Min = min;
        Y2Max = max;
    } else {
        return -1;
    }
    return 0;
}

// Copies one scheme into the graph and its traces, so the last render decides which colours are
// current: after a report render they are the report's until this runs again for the screen.
// RenderImage and layOut therefore call it before drawing.
void DGraph::SetUpColors(int id)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const DGraphColorScheme s(id);
    ColorSchemeId = s.Id;
    BackgroundColor = s.BackgroundColor;
    GridColor = s.GridColor;
    ForegroundColor = s.ForegroundColor;
    XLabelColor = s.XLabelColor;
    YLabelColor = s.YLabelColor;
    LimitLineWidth = s.LimitLineWidth;
    BorderColor = s.BorderColor;
    BorderWidth = s.BorderWidth;
    SpareColor = s.SpareColor;
    MarkerColor = s.MarkerColor;
    MarkerOutlineColor = s.MarkerOutlineColor;
    ReadoutTextColor = s.ReadoutTextColor;
    ReadoutBackgroundColor = s.ReadoutBackgroundColor;
    for (DTrace* t : Traces) {
        if (t->Axis != 1 && t->Axis != 2)
            continue;
        t->ColorSchemeId = s.Id;
        t->Color = t->Axis == 1 ? s.Trace1Color : s.Trace2Color;
        t->Width = t->Axis == 1 ? s.Trace1Width : s.Trace2Width;
        t->PassColor = s.PassColor;
        t->MarginalColor = s.MarginalColor;
        t->FailColor = s.FailColor;
        t->AuxColor = s.AuxColor;
        t->SpecialPointOutlineColor = s.SpecialPointOutlineColor;
    }
}

int DGraph::FixTraceDirections()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    for (DTrace* t : Traces)
        t->FixOrderToXIncress();
    return 0;
}

int DGraph::HaveTraceData()
{
    // Looks at the first trace alone: if that one is empty the graph counts as having no data,
    // even when a later trace has points. Nothing is locked here; GraphClicked holds the lock
    // around its call.
    return (!Traces.isEmpty() && Traces.first()->count() > 0) ? 1 : 0;
}

// ---- Painting ----------------------------------------------------------------------

int DGraph::Paint(QString file, int, int, int updateMarkers)
{
    // A paint reads the traces and rewrites the colours, areas and markers; a
    // render on a server thread holds the same lock, so the two never overlap.
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (file.isEmpty()) {
        if (QThread::currentThread() == thread()) {
            // The graph takes the keyboard focus, but never from a button a
            // finger holds down: losing the focus would cost it the press,
            // and the tap would do nothing.
            setFocusPolicy(Qt::StrongFocus);
            const auto* held = qobject_cast<const QAbstractButton*>(window()->focusWidget());
            if (!held || !held->isDown())
                setFocus();
        }
        // A graph on a screen not shown yet only lays out (plot area, grid,
        // markers and readouts, so conversions work): its image is rendered
        // by the paint event when the screen first shows.
        if (!inPaintEvent_ && QThread::currentThread() == thread() && parentWidget() && !isVisible()) {
            layOut(GLOBAL_GRAPH_Screen_Color_Scheme, updateMarkers);
            // Left false so that the first paint event does not take the old image for a current
            // one.
            imageFresh_ = false;
            readoutOverlay_ = markerOverlay_ = false;
            return 0;
        }
        RenderImage(&GraphPixmap, GLOBAL_GRAPH_Screen_Color_Scheme, updateMarkers);
        // Tells the next paint event to use this image as it is; that event clears the flag again,
        // so a later one renders afresh. The overlays are dropped because the image now contains
        // the markers and readouts itself.
        imageFresh_ = true;
        readoutOverlay_ = markerOverlay_ = false;
        // An update requested from inside the paint event would bring another paint event, which
        // would render and request again, without end.
        if (!inPaintEvent_)
            update();
        return 0;
    }
    QImage image;
    const std::string path = platform::devicePath(file.toStdString());
    if (RenderImage(&image, GLOBAL_GRAPH_Report_Color_Scheme, updateMarkers) != 0 ||
        !image.save(QString::fromStdString(path), "PNG")) {
        printf("DGraph::Paint(): cannot write %s\n", file.toUtf8().constData());
        return -1;
    }
    return 0;
}

int DGraph::RenderImage(QImage* image, int colorSchemeId, int updateMarkers)
{
    // Paint already holds this lock when it comes here, and SetUpColors takes it once more, so the
    // mutex has to be one that the same thread can lock repeatedly.
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    SetUpColors(colorSchemeId);
    // Only the graph's own thread reads the widget's geometry; a render on
    // another thread uses the size noted there last.
    noteSize();
    const int w = renderSize_.width(), h = renderSize_.height();
    if (w <= 0 || h <= 0)
        return -1;
    // An image of the right size and format is drawn over in place; draw fills the background
    // first, so nothing of the old picture remains.
    if (image->size() != QSize(w, h) || image->format() != QImage::Format_RGB32)
        *image = QImage(w, h, QImage::Format_RGB32);

    QPainter p(image);
    draw(&p, w, h, updateMarkers);
    return 0;
}

void DGraph::layOut(int colorSchemeId, int updateMarkers)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    SetUpColors(colorSchemeId);
    noteSize();
    const int w = renderSize_.width(), h = renderSize_.height();
    if (w <= 0 || h <= 0)
        return;
    // The whole drawing runs, for the areas, markers and readout texts it
    // sets, on a device that measures text as a one-pixel image does and
    // draws nothing. Texts that only show (scale numbers, titles, readout
    // lines, marker labels) are skipped: shaping them costs most.
    LayoutDevice device;
    QPainter p(&device);
    // draw, DrawGrid, DrawText and DrawMarkerValue read this flag to leave out what only shows. It
    // must be set before draw and cleared after it, or the next real render would lack its labels
    // and markers.
    layingOut_ = true;
    draw(&p, w, h, updateMarkers);
    layingOut_ = false;
}

void DGraph::draw(QPainter* painter, int w, int h, int updateMarkers)
{
    QPainter& p = *painter;
    p.setFont(GraphFont());
    p.fillRect(0, 0, w, h, BackgroundColor);
    p.setPen(QPen(BorderColor, 1));
    for (int i = 0; i < BorderWidth; ++i)  // a stroked QRect covers its size + 1
        p.drawRect(i, i, w - 2 * i - 1, h - 2 * i - 1);

    // PreDraw comes before the areas and the grid, so scales or divisions it changes still count
    // in this drawing. DrawGrid must follow PlotArea, from which it derives GraphAria, and the
    // curves and markers must follow DrawGrid because they are placed by GraphAria.
    PreDraw();
    // Both corners belong to the area: a 640 x 480 graph gets columns 65 to 575 and rows 50 to
    // 425, which leaves room around it for scale numbers, titles and readouts.
    PlotArea = QRect(QPoint(65, 50), QPoint(w - 65, h - 55));
    DrawGrid(&p);
    DrawCurves(&p);
    DrawText(&p);
    if (updateMarkers == 1)
        UpdateMarkers();
    DrawMarkerValue(&p);
    if (!layingOut_)
        DrawMarkers(&p);
}

const QImage* DGraph::AxisPicture(const char* file)
{
    if (!file)
        return nullptr;
    const QString path = QString::fromStdString(platform::devicePath(file));
    const QFileInfo info(path);
    if (!info.exists())
        return nullptr;
    // The cache is keyed by path and checked against the file's time, so a rewritten picture is
    // loaded again and an unchanged one is not. A file that cannot be decoded is remembered too
    // and gives null until its time changes. The returned pointer leads into the cache; the caller
    // does not own it.
    Picture& picture = pictures_[path];
    if (picture.modified.isNull() || info.lastModified() != picture.modified) {
        picture.image = QImage(path);
        picture.modified = info.lastModified();
    }
    return picture.image.isNull() ? nullptr : &picture.image;
}

void DGraph::noteSize()
{
    if (QThread::currentThread() != thread())
        return;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    renderSize_ = size();
}

void DGraph::resizeEvent(QResizeEvent*)
{
    noteSize();
}

void DGraph::paintEvent(QPaintEvent*)
{
    // A paint event renders afresh unless Paint has just done so or a marker
    // is being dragged (then only the overlay changes).
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (!CrossHairOn && (!imageFresh_ || GraphPixmap.size() != size())) {
        inPaintEvent_ = true;
        Paint(QString(), 0, 0, 1);
        inPaintEvent_ = false;
    }
    imageFresh_ = false;

    QPainter p(this);
    p.drawImage(0, 0, GraphPixmap);
    p.setFont(GraphFont());
    // A render into a file since the kept image leaves the report colours in
    // the graph; the overlay belongs to the screen.
    if (markerOverlay_ || readoutOverlay_)
        SetUpColors(GLOBAL_GRAPH_Screen_Color_Scheme);
    // Calling DrawMarkers or DrawMarkerValue without a painter sets these flags and asks for an
    // update; the drawing itself happens here, since a widget is painted from within its paint
    // event.
    if (markerOverlay_)
        DrawMarkers(&p);
    if (readoutOverlay_)
        DrawMarkerValue(&p);
    if (CrossHairOn) {
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(CrossHairX, GraphAria.top(), CrossHairX, GraphAria.bottom());
        p.drawLine(GraphAria.left(), CrossHairY, GraphAria.right(), CrossHairY);
    }
}

int DGraph::DrawGrid(QPainter* p)
{
    const int L = PlotArea.left(), T = PlotArea.top(), R = PlotArea.right(), B = PlotArea.bottom();
    // The base class trusts derived graphs to set at least one division; a
    // zero would divide by zero, so it counts as one.
    const int xDiv = std::max(1, XDivisions);
    const int yDiv = std::max(1, YDivisions);
    const int xStep = (R - L) / xDiv;
    const int yStep = (B - T) / yDiv;
    const double xValueStep = (XMax - XMin) / xDiv;
    const double y1ValueStep = (Y1Max - Y1Min) / yDiv;
    const double y2ValueStep = (Y2Max - Y2Min) / yDiv;

    // Whole-pixel steps leave a remainder, which is split between both sides. With columns 65 to
    // 575 and 8 divisions the step is 510 / 8 = 63, the grid covers 504 and offset is (511 - 504)
    // / 2 = 3, so GraphAria runs from column 68 to 572 and each grid line falls on an exact step.
    const int offset = ((R + 1 - L) - xDiv * xStep) / 2;
    // Vertically the remainder stays at the bottom: rows 50 to 425 with 10 divisions give a step
    // of 37 and put the last line at row 420.
    GraphAria = QRect(QPoint(L + offset, T), QPoint(L + offset + xDiv * xStep, T + yDiv * yStep));

    for (int i = 0; i <= xDiv; ++i) {
        const int x = GraphAria.left() + i * xStep;
        p->setPen(QPen(GridColor, 1));
        p->drawLine(x, T, x, B);
        if (layingOut_)
            continue;
        p->setPen(QPen(XLabelColor));
        p->drawText(QRect(x - 22, B + 10, 44, 15), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                    QString::number(XMin + i * xValueStep, 'f', 1));
    }
    for (int j = 0; j <= yDiv; ++j) {
        const int y = T + j * yStep;
        p->setPen(QPen(GridColor, 1));
        p->drawLine(L, y, R, y);
        if (layingOut_)
            continue;
        p->setPen(QPen(YLabelColor));
        p->drawText(QRect(22, y - 8, L - 22, 16), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                    QString::number(Y1Max - j * y1ValueStep, 'f', 0));
        if (NumberOfYAxes == 2)
            p->drawText(QRect(R + 5, y - 8, 30, 16), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                        QString::number(Y2Max - j * y2ValueStep, 'f', 0));
    }
    return 0;
}

int DGraph::DrawCurves(QPainter* p)
{
    for (DTrace* t : Traces) {
        if (t->Axis == 1)
            t->Draw(GraphAria, XMin, XMax, Y1Min, Y1Max, p);
        else if (t->Axis == 2)
            t->Draw(GraphAria, XMin, XMax, Y2Min, Y2Max, p);
    }
    return 0;
}

int DGraph::DrawText(QPainter* p)
{
    if (layingOut_)
        return 0;
    p->setPen(QPen(XLabelColor));
    p->drawText(QRect(0, renderSize_.height() - 25, renderSize_.width(), 15), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip,
                XTitle);
    return 0;
}

// ---- Conversions ------------------------------------------------------------------

int DGraph::ConvertXValueToLocation(double x, int* px)
{
    if (x < XMin)
        return -1;
    if (x > XMax)
        return -2;
    const double mx = GraphAria.left() + dgraph::ratio((x - XMin) * GraphAria.width(), XMax - XMin);
    printf("DGraph::ConvertXValueToLocation()[1] mx = %.6f, GraphAria.width() = %d, XMin = %.3f, XMax = %.3f\n",
           mx, GraphAria.width(), XMin, XMax);
    *px = dgraph::toPixel(mx);
    return 0;
}

double DGraph::xAtColumn(int px) const
{
    // The reverse of ConvertXValueToLocation. With GraphAria starting at column 68 and 505 wide,
    // and X from 700 to 800, column 169 gives 700 + 101 * 100 / 505 = 720. There is no range
    // check, so a column outside the area gives a value beyond the scale.
    return XMin + dgraph::ratio(double(px - GraphAria.left()) * (XMax - XMin), GraphAria.width());
}

int DGraph::rowOf(double y, double min, double max) const
{
    // Rows grow downwards while values grow upwards, hence the subtraction from the bottom row,
    // where min lands.
    return dgraph::toPixel(GraphAria.bottom() - dgraph::ratio((y - min) * GraphAria.height(), max - min));
}

int DGraph::ConvertXLocationToXValue(int px, double* x, int* index, bool snap)
{
    printf("DGraph::ConvertXLocationToXValue(): Start\n");
    if (px < GraphAria.left())
        return -1;
    if (px > GraphAria.right())
        return -2;
    *x = xAtColumn(px);
    *index = 0;
    // Snapping passes the value to the first trace, which can replace it and set index for its
    // closest point; without snapping x is the exact value of the column and index stays 0.
    if (snap && !Traces.isEmpty())
        Traces.first()->FindClosestPointBasedOnX(*x, x, index);
    return 0;
}

int DGraph::ConvertYValueToLocation(int axis, double y, int* py)
{
    printf("DGraph::ConvertYValueToLocation(): Start\n");
    *py = axis == 2 ? rowOf(y, Y2Min, Y2Max) : rowOf(y, Y1Min, Y1Max);
    return 0;
}

int DGraph::GetXValandYValForScale(int px, int axis, int* py, double* x, double* y, int* found)
{
    *x = xAtColumn(px);
    int index = 0;
    // When no trace of the axis contains x, y and found become 0 and py keeps its old row. x is
    // set either way, so a readout can still say where the marker stands.
    if (FindTraceContaining(axis, *x, &index) != 0) {
        *y = 0.0;
        *found = 0;
        return -1;
    }
    Traces.at(index)->GetYFromX(*x, y);
    *py = rowOf(*y, Y1Min, Y1Max);
    *found = 1;
    return 0;
}

int DGraph::FindTraceContaining(int axis, double x, int* index)
{
    // The first match wins: where traces of one axis overlap in x, the one earlier in the list
    // supplies the value.
    for (int i = 0; i < Traces.size(); ++i) {
        if (Traces.at(i)->Axis == axis && Traces.at(i)->Contains_X_Value(x)) {
            *index = i;
            return 0;
        }
    }
    return -1;
}

// ---- Markers -------------------------------------------------------------------------

void DGraph::updateMarker(int px, int* py, double* x, double* y, int* valid, double* y2, int* valid2)
{
    GetXValandYValForScale(px, 1, py, x, y, valid);
    if (NumberOfYAxes == 2) {
        // The marker's row belongs to the left-axis curve. The lookup for axis 2 writes a row as
        // well, so that one goes into a variable that is thrown away.
        int discarded = *py;
        GetXValandYValForScale(px, 2, &discarded, x, y2, valid2);
    }
}

void DGraph::UpdateMarkers()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    // A marker is tied to its pixel column, not to a value: after a change of scale it stays in
    // its column, and its x and y are read anew from there. A marker that is off keeps its old
    // numbers.
    if (Marker_1_On != 0)
        updateMarker(Marker_1_X, &Marker_1_Y, &Marker_1_XValue, &Marker_1_YValue, &Marker_1_Valid,
                     &Marker_1_Y2Value, &Marker_1_Valid2);
    if (Marker_2_On != 0)
        updateMarker(Marker_2_X, &Marker_2_Y, &Marker_2_XValue, &Marker_2_YValue, &Marker_2_Valid,
                     &Marker_2_Y2Value, &Marker_2_Valid2);
}

void DGraph::requestOverlay(bool* flag)
{
    *flag = true;
    update();
}

namespace {

QString fixed2(double v)
{
    return QString::number(v, 'f', 2);
}

// One readout line: its box filled, the text left- and bottom-aligned in it.
void readoutLine(QPainter* p, const QRect& box, const QString& text, const QColor& color,
                 const QColor& background)
{
    if (!p)
        return;
    p->fillRect(box, background);
    p->setPen(QPen(color));
    p->drawText(box, Qt::AlignLeft | Qt::AlignBottom | Qt::TextDontClip, text);
}

}  // namespace

void DGraph::drawMarkerLines(QPainter* p, const QString& number, int row, int leftWidth, int on,
                             int valid, double x, double y, double y2, QString* text, QString* text2)
{
    if (on == 0)
        return;
    // Units follow the list order, the first trace for the left line and the second for the right
    // one. With units " dBm" and " MHz" a valid reading is "1: -97.50 dBm @ 751.25 MHz"; an
    // invalid one has "---" for the number but keeps the place.
    const QString yUnits1 = Traces.size() > 0 ? Traces.at(0)->YUnits : QString();
    const QString yUnits2 = Traces.size() > 1 ? Traces.at(1)->YUnits : QString();
    const QString at = " @ " + fixed2(x) + (Traces.size() > 0 ? Traces.at(0)->XUnits : QString());
    const QString head = number + ": ";
    const bool isValid = valid == 1 && !Traces.isEmpty();

    *text = isValid ? head + fixed2(y) + yUnits1 + at : head + "---" + yUnits1 + at;
    readoutLine(p, QRect(PlotArea.left() + 7, row, leftWidth, 15), *text,
                isValid ? Traces.at(0)->GetMarkColor(y) : ReadoutTextColor, ReadoutBackgroundColor);
    if (NumberOfYAxes != 2)
        return;
    // The right-axis line follows the left-axis flag.
    *text2 = valid == 1 ? head + fixed2(y2) + yUnits2 + at : head + "---" + yUnits2 + at;
    readoutLine(p, QRect(PlotArea.left() + 270, row, 240, 15), *text2, ReadoutTextColor,
                ReadoutBackgroundColor);
}

int DGraph::DrawMarkerValue(QPainter* p)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (p)
        p->setFont(GraphFont());
    // A layout sets the texts without drawing them.
    QPainter* const out = layingOut_ ? nullptr : p;
    drawMarkerLines(out, "1", 3, 240, Marker_1_On, Marker_1_Valid, Marker_1_XValue, Marker_1_YValue,
                    Marker_1_Y2Value, &Marker_1_Text, &Marker_1_Text2);
    drawMarkerLines(out, "2", 18, 200, Marker_2_On, Marker_2_Valid, Marker_2_XValue, Marker_2_YValue,
                    Marker_2_Y2Value, &Marker_2_Text, &Marker_2_Text2);

    // Differences are marker 2 minus marker 1: -95.00 at 760 against -97.50 at 750 gives 2.50 at
    // 10.00. Each axis needs both of its own valid flags; otherwise its previous difference stays
    // stored and no line is drawn.
    const bool bothOn = Marker_1_On != 0 && Marker_2_On != 0;
    const QString xUnits = Traces.size() > 0 ? Traces.at(0)->XUnits : QString();
    if (bothOn && Marker_1_Valid == 1 && Marker_2_Valid == 1) {
        Delta_XValue = Marker_2_XValue - Marker_1_XValue;
        Delta_YValue = Marker_2_YValue - Marker_1_YValue;
        Delta_Text = "d: " + fixed2(Delta_YValue) + (Traces.size() > 0 ? Traces.at(0)->YUnits : QString()) +
                     " @ " + fixed2(Delta_XValue) + xUnits;
        readoutLine(out, QRect(PlotArea.left() + 7, 33, 240, 15), Delta_Text, ReadoutTextColor,
                    ReadoutBackgroundColor);
    }
    if (bothOn && Marker_1_Valid2 == 1 && Marker_2_Valid2 == 1) {
        Delta2_XValue = Marker_2_XValue - Marker_1_XValue;
        Delta2_YValue = Marker_2_Y2Value - Marker_1_Y2Value;
        Delta2_Text = "d: " + fixed2(Delta2_YValue) + (Traces.size() > 1 ? Traces.at(1)->YUnits : QString()) +
                      " @ " + fixed2(Delta2_XValue) + xUnits;
        readoutLine(out, QRect(PlotArea.left() + 270, 33, 240, 15), Delta2_Text, ReadoutTextColor,
                    ReadoutBackgroundColor);
    }
    if (!p)
        requestOverlay(&readoutOverlay_);
    return 0;
}

int DGraph::DrawMarkers(QPainter* p)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (!p) {
        requestOverlay(&markerOverlay_);
        return 0;
    }
    p->setFont(GraphFont());
    // The active marker hides while the finger drags it: the cross-hair shows
    // its place.
    if (Marker_1_On != 0 && Marker_1_Valid == 1 && !(Dragging && Marker_1_On == 1))
        DrawMarker(1, 0, p);
    if (Marker_2_On != 0 && Marker_2_Valid == 1 && !(Dragging && Marker_2_On == 1))
        DrawMarker(2, 0, p);
    return 0;
}

int DGraph::DrawMarker(int number, int kind, QPainter* p)
{
    const int mx = number == 1 ? Marker_1_X : number == 2 ? Marker_2_X : 0;
    const int my = number == 1 ? Marker_1_Y : number == 2 ? Marker_2_Y : 0;
    printf("DGraph::DrawMarker():[1]: PointX=%d, PointY=%d\n", mx, my);
    dgraph::paintPointMark(p, mx, my, QString::number(number), MarkerColor, MarkerOutlineColor, PlotArea,
                           kind);
    return 0;
}

int DGraph::SetupForMarkers()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    CrossHairOn = true;
    // Outside the widget, so no line shows until the first DrawCrossHair gives a real place,
    // although the cross-hair is already on.
    CrossHairX = CrossHairY = -100;
    return 0;
}

int DGraph::DrawCrossHair(int x, int y)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    // std::clamp needs a low end that is not above the high end. An empty QRect has its right edge
    // below its left, and std::max turns that into a single column.
    CrossHairX = std::clamp(x, GraphAria.left(), std::max(GraphAria.left(), GraphAria.right()));
    CrossHairY = std::clamp(y, GraphAria.top(), std::max(GraphAria.top(), GraphAria.bottom()));
    update();
    return 0;
}

int DGraph::HideCrossHair()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    CrossHairOn = false;
    readoutOverlay_ = false;
    update();
    return 0;
}

// ---- Touch ------------------------------------------------------------------------------

void DGraph::GraphClicked()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        if (HaveTraceData() == 0)
            return;
        FixTraceDirections();
    }
    if (!OpenGraphView)
        return;
    // The lock taken above is released by now, so this function does not hold it while the opener
    // runs. GraphMode changes once the opener returns; from then on a release is sent out as a
    // signal instead of being handled here.
    OpenGraphView(this);
    GraphMode = 1;
}

void DGraph::mousePressEvent(QMouseEvent* event)
{
    emit MousePressEvent(event);
}

void DGraph::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMovedEvent(event);
}

void DGraph::mouseReleaseEvent(QMouseEvent* event)
{
    if (GraphMode == 1) {
        emit MouseReleaseEvent(event);
        return;
    }
    if (GraphMode != 0)
        return;
    const QPoint pos = event->position().toPoint();
    const int x = pos.x(), y = pos.y();
    // The regions come from the last drawing. In a 640 x 480 graph (300, 200) calls GraphClicked,
    // (30, 200) ConfigY1Scale, (600, 200) ConfigY2Scale and (300, 450) ConfigXScale, while (300,
    // 20) above the plot and the two bottom corners do nothing. A point on the plot's edge counts
    // as inside because that test comes first.
    const int L = PlotArea.left(), T = PlotArea.top(), R = PlotArea.right(), B = PlotArea.bottom();
    if (x >= L && x <= R && y >= T && y <= B)
        GraphClicked();
    else if (x >= R && y <= B)
        ConfigY2Scale();
    else if (x <= L && y <= B)
        ConfigY1Scale();
    else if (y > B && x >= L && x <= R)
        ConfigXScale();
}
