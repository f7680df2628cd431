#include "toolkit/Artwork.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {

QFont pixelFont(int pixels)
{
    QFont f("helvetica");
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

// Raised button face filling the picture.
void drawFace(QPainter& p, const QRectF& r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, QColor(250, 250, 250));
    g.setColorAt(1.0, QColor(190, 190, 195));
    p.setPen(QPen(QColor(90, 90, 95), 2));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
}

void drawArrow(QPainter& p, QPointF tip, double length, double head, bool left)
{
    double dir = left ? 1.0 : -1.0;  // from the tip back along the shaft
    p.drawLine(tip, tip + QPointF(dir * length, 0));
    QPolygonF h;
    h << tip << tip + QPointF(dir * head, -head * 0.6) << tip + QPointF(dir * head, head * 0.6);
    p.drawPolygon(h);
}

// The glyph of a picture inside the rectangle g (no caption).
void drawGlyph(QPainter& p, ART_Picture picture, const QRectF& g)
{
    const QPointF c = g.center();
    const double s = std::min(g.width(), g.height());
    QPen line(Qt::white, s * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen dark(QColor(30, 30, 40), std::max(2.0, s * 0.08), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (picture) {
    case ART_Ok:
    case ART_Cancel: {
        bool ok = picture == ART_Ok;
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        p.setBrush(ok ? QColor(30, 170, 60) : QColor(210, 40, 40));
        p.drawEllipse(c, s * 0.45, s * 0.45);
        p.setPen(line);
        if (ok) {
            QPolygonF tick;
            tick << c + QPointF(-s * 0.22, 0) << c + QPointF(-s * 0.05, s * 0.18) << c + QPointF(s * 0.24, -s * 0.2);
            p.drawPolyline(tick);
        } else {
            double d = s * 0.2;
            p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
            p.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
        }
        break;
    }
    case ART_Exit: {
        QRectF door(c.x() - s * 0.45, c.y() - s * 0.45, s * 0.5, s * 0.9);
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.setBrush(QColor(150, 100, 50));
        p.drawRect(door);
        p.setPen(QPen(QColor(200, 30, 30), s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(200, 30, 30));
        drawArrow(p, QPointF(c.x() + s * 0.5, c.y()), s * 0.6, s * 0.22, false);
        break;
    }
    case ART_Gps:
        p.drawImage(QRectF(c.x() - s / 2, c.y() - s / 2, s, s), ART_GpsIcon(QColor(0, 200, 0)));
        break;
    case ART_StepLeft:
    case ART_StepRight: {
        bool left = picture == ART_StepLeft;
        p.setPen(dark);
        p.setBrush(QColor(30, 30, 40));
        double x = left ? c.x() - s * 0.3 : c.x() + s * 0.3;
        drawArrow(p, QPointF(x, c.y()), s * 0.6, s * 0.35, left);
        break;
    }
    case ART_PeakLeft:
    case ART_PeakRight:
    case ART_ValleyLeft:
    case ART_ValleyRight: {
        bool peak = picture == ART_PeakLeft || picture == ART_PeakRight;
        bool left = picture == ART_PeakLeft || picture == ART_ValleyLeft;
        double top = g.top() + s * 0.1, bottom = c.y() + s * 0.1;
        QPolygonF curve;
        for (int i = 0; i <= 8; ++i) {
            double x = g.left() + g.width() * (0.1 + 0.1 * i);
            double t = std::abs(i - 4) / 4.0;  // 0 at the middle, 1 at the ends
            double y = peak ? top + (bottom - top) * t : bottom - (bottom - top) * t;
            curve << QPointF(x, y);
        }
        p.setPen(QPen(QColor(0, 120, 220), std::max(2.0, s * 0.06), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(curve);
        p.setPen(dark);
        p.setBrush(QColor(30, 30, 40));
        double y = g.bottom() - s * 0.15;
        drawArrow(p, QPointF(left ? g.left() + s * 0.1 : g.right() - s * 0.1, y), g.width() * 0.75, s * 0.2, left);
        break;
    }
    }
}

const char* caption(ART_Picture picture)
{
    switch (picture) {
    case ART_Ok: return "OK";
    case ART_Cancel: return "Cancel";
    case ART_Exit: return "Exit";
    case ART_Gps: return "GPS";
    default: return nullptr;
    }
}

}  // namespace

QPixmap ART_ButtonPicture(ART_Picture picture, int width, int height)
{
    QPixmap pm(width, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r(0, 0, width, height);
    drawFace(p, r);
    const char* text = caption(picture);
    QRectF glyph = r.adjusted(width * 0.12, height * 0.1, -width * 0.12, -height * 0.1);
    if (text) {
        int textHeight = height / 4;
        glyph.setBottom(r.bottom() - textHeight - height * 0.08);
        p.setPen(QColor(20, 20, 20));
        p.setFont(pixelFont(textHeight * 4 / 5));
        p.drawText(QRectF(0, r.bottom() - textHeight - height * 0.06, width, textHeight), Qt::AlignCenter, text);
    }
    drawGlyph(p, picture, glyph);
    return pm;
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
    p.setFont(pixelFont(11));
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
    p.drawRect(QRectF(22, 7, 12, 5));                  // viewfinder
    p.drawRoundedRect(QRectF(12, 11, 36, 22), 4, 4);   // body
    p.setBrush(QColor(30, 30, 35));
    p.drawEllipse(QPointF(30, 22), 8, 8);              // lens
    p.setBrush(QColor(90, 140, 220));
    p.drawEllipse(QPointF(30, 22), 4, 4);
    return img;
}

int ART_WriteIconFiles(const std::string& hostFolder)
{
    QDir dir(QString::fromStdString(hostFolder));
    if (!dir.mkpath("."))
        return -1;
    const struct {
        const char* name;
        QImage image;
    } files[] = {
        {"gps_red_V3.bmp", ART_GpsIcon(QColor(255, 0, 0))},
        {"gps_yellow_V3.bmp", ART_GpsIcon(QColor(255, 255, 0))},
        {"gps_green_V3.bmp", ART_GpsIcon(QColor(0, 255, 0))},
        {"prtscr.bmp", ART_SnapshotIcon()},
    };
    for (const auto& f : files)
        if (!f.image.save(dir.filePath(f.name), "BMP"))
            return -1;
    return 0;
}
