/*
 * Draws button faces, status icons and axis titles with QPainter. The two button pictures share
 * onFace, which paints the raised face and then lets a callback draw on top with the same painter;
 * the icons and titles are opaque images of fixed size. ART_GpsIcon serves both as an icon file
 * and, scaled, inside the GPS button. ART_WriteIconFiles calls the image functions and saves their
 * results as BMP files.
 */
#include "toolkit/Artwork.h"

#include "toolkit/FormTools.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {

// A picture with a raised button face, handed to draw inside it.
template <typename Draw>
QPixmap onFace(QSize size, Draw draw)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r(0, 0, size.width(), size.height());
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, QColor(250, 250, 250));
    g.setColorAt(1.0, QColor(190, 190, 195));
    p.setPen(QPen(QColor(90, 90, 95), 2));
    p.setBrush(g);
    // One pixel of inset keeps the outer half of the 2-pixel outline inside the picture.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
    // The face goes first because the callback paints over it. The painter still has the outline
    // pen and the gradient brush set, so the callback must choose its own before drawing shapes.
    draw(p, r);
    return pm;
}

}  // namespace

QPixmap ART_GpsButton(QSize size)
{
    return onFace(size, [](QPainter& p, const QRectF& r) {
        const double text = r.height() / 4;
        // The smaller of what width and height allow, so the icon stays square and clear of the
        // caption. At 100 x 80 the caption is 20 high and the side is min(70, 80 - 20 - 12) = 48:
        // the icon spans rows 6.4 to 54.4 and the caption starts at 56.
        const double side = std::min(r.width() * 0.7, r.height() - text - r.height() * 0.15);
        p.drawImage(QRectF(r.center().x() - side / 2, r.height() * 0.08, side, side), ART_GpsIcon(QColor(0, 200, 0)));
        p.setPen(QColor(20, 20, 20));
        p.setFont(FORM_Font("helvetica", int(text * 0.8), true));
        p.drawText(QRectF(0, r.bottom() - text - r.height() * 0.05, r.width(), text), Qt::AlignCenter, "GPS");
    });
}

namespace {

QPixmap drawSearchButton(QSize size, bool peak, bool left)
{
    return onFace(size, [=](QPainter& p, const QRectF& r) {
        const QRectF g = r.adjusted(r.width() * 0.12, r.height() * 0.12, -r.width() * 0.12, -r.height() * 0.12);
        const double top = g.top(), bottom = g.top() + g.height() * 0.6;
        QPolygonF curve;
        // Nine points with a linear t give a pointed shape: a peak runs from bottom at i = 0 up to
        // top at i = 4 and back, a valley the other way round.
        for (int i = 0; i <= 8; ++i) {
            double t = std::abs(i - 4) / 4.0;  // 0 in the middle, 1 at the ends
            curve << QPointF(g.left() + g.width() * i / 8.0, peak ? top + (bottom - top) * t : bottom - (bottom - top) * t);
        }
        p.setPen(QPen(QColor(0, 110, 220), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(curve);
        // The arrow under the curve points the way the search goes.
        const double y = g.bottom() - g.height() * 0.08, head = g.width() * 0.3;
        const double tip = left ? g.left() : g.right(), dir = left ? 1.0 : -1.0;
        p.setPen(QPen(QColor(30, 30, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(30, 30, 40));
        p.drawLine(QPointF(tip, y), QPointF(tip + dir * g.width(), y));
        QPolygonF arrow;
        arrow << QPointF(tip, y) << QPointF(tip + dir * head, y - head * 0.5) << QPointF(tip + dir * head, y + head * 0.5);
        p.drawPolygon(arrow);
    });
}

}  // namespace

PIC_Picture ART_SearchButton(QSize size, bool peak, bool left)
{
    // The lambdas copy size, peak and left because they can run after this function has returned.
    // The text tells the four variants apart: "search/1/0" is the peak with an arrow to the right.
    return PIC_Picture(
        size, [=] { return QString::asprintf("search/%d/%d", int(peak), int(left)); },
        [=] { return drawSearchButton(size, peak, left); });
}

QImage ART_GpsIcon(const QColor& color)
{
    QImage img(34, 34, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color.darker(150), 1.5));
    p.setBrush(color);
    p.drawEllipse(QRectF(1.5, 1.5, 31, 31));
    p.setPen(Qt::black);
    p.setFont(FORM_Font("helvetica", 11, true));
    p.drawText(QRectF(0, 0, 34, 34), Qt::AlignCenter, "GPS");
    return img;
}

QImage ART_SnapshotIcon()
{
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 120, 130), 1.5));
    p.setBrush(QColor(40, 60, 110));
    p.drawRoundedRect(QRectF(2, 2, 56, 36), 6, 6);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(220, 220, 225));
    p.drawRect(QRectF(22, 7, 12, 5));                 // viewfinder
    p.drawRoundedRect(QRectF(12, 11, 36, 22), 4, 4);  // body
    p.setBrush(QColor(30, 30, 35));
    p.drawEllipse(QPointF(30, 22), 8, 8);             // lens
    p.setBrush(QColor(90, 140, 220));
    p.drawEllipse(QPointF(30, 22), 4, 4);
    return img;
}

QImage ART_AxisTitle(const QString& title, int scheme)
{
    // Screen graphs are light on black, report images dark on white.
    const bool report = scheme == 2;
    QImage img(20, 200, QImage::Format_RGB32);
    img.fill(report ? Qt::white : Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(report ? QColor(0, 0, 0) : QColor(255, 255, 255));
    p.setFont(FORM_Font("helvetica", 14, true));
    p.translate(0, img.height());
    // After the move to the bottom left corner and this quarter turn, x runs up the image and y to
    // the right, so a 200 x 20 rectangle fills the 20 x 200 image.
    p.rotate(-90);
    p.drawText(QRectF(0, 0, img.height(), img.width()), Qt::AlignCenter, title);
    return img;
}

int ART_WriteIconFiles(const std::string& hostFolder)
{
    QDir dir(QString::fromStdString(hostFolder));
    if (!dir.mkpath("."))
        return -1;
    // The images are all drawn before the first one is saved. Several names carry the same
    // picture, such as "PIMdBc_1.bmp", "PIM_dBc.bmp" and "PIM_dBc_NL_1.bmp", so a new title has to
    // be entered for each of them.
    const struct {
        const char* name;
        QImage image;
    } files[] = {
        {"gps_red_V3.bmp", ART_GpsIcon(QColor(255, 0, 0))},
        {"gps_yellow_V3.bmp", ART_GpsIcon(QColor(255, 255, 0))},
        {"gps_green_V3.bmp", ART_GpsIcon(QColor(0, 255, 0))},
        {"prtscr.bmp", ART_SnapshotIcon()},
        {"RSSI_dBm_1.bmp", ART_AxisTitle("RSSI (dBm)", 1)},
        {"PIMdBc_1.bmp", ART_AxisTitle("PIM (dBc)", 1)},
        {"PIMdBc_2.bmp", ART_AxisTitle("PIM (dBc)", 2)},
        {"PIMdBm_1.bmp", ART_AxisTitle("PIM (dBm)", 1)},
        {"PIMdBm_2.bmp", ART_AxisTitle("PIM (dBm)", 2)},
        {"PIM_dBc.bmp", ART_AxisTitle("PIM (dBc)", 1)},
        {"PIM_dBm.bmp", ART_AxisTitle("PIM (dBm)", 1)},
        {"RLossdB_1.bmp", ART_AxisTitle("Return Loss (dB)", 1)},
        {"RLossdB_2.bmp", ART_AxisTitle("Return Loss (dB)", 2)},
        {"VSWR_1.bmp", ART_AxisTitle("VSWR (:1)", 1)},
        {"VSWR_2.bmp", ART_AxisTitle("VSWR (:1)", 2)},
        {"CableLossdB_1.bmp", ART_AxisTitle("Cable Loss (dB)", 1)},
        {"CableLossdB_2.bmp", ART_AxisTitle("Cable Loss (dB)", 2)},
        {"RLossdB.bmp", ART_AxisTitle("Return Loss (dB)", 1)},
        {"PIM_dBc_NL_1.bmp", ART_AxisTitle("PIM (dBc)", 1)},
        {"PIM_dBc_NL_2.bmp", ART_AxisTitle("PIM (dBc)", 2)},
        {"PIM_dBm_NL_1.bmp", ART_AxisTitle("PIM (dBm)", 1)},
        {"PIM_dBm_NL_2.bmp", ART_AxisTitle("PIM (dBm)", 2)},
        {"InterferencedBc_1.bmp", ART_AxisTitle("RSSI (dBc)", 1)},
        {"InterferencedBc_2.bmp", ART_AxisTitle("RSSI (dBc)", 2)},
        {"InterferencedBm_1.bmp", ART_AxisTitle("RSSI (dBm)", 1)},
        {"InterferencedBm_2.bmp", ART_AxisTitle("RSSI (dBm)", 2)},
    };
    // Stops at the first failure; files written before it stay in the folder.
    for (const auto& f : files)
        if (!f.image.save(dir.filePath(f.name), "BMP"))
            return -1;
    return 0;
}
