/*
 * Draws a button's icon and caption into one pixmap, and wraps that drawing so that it runs on
 * demand. DAS_MenuPicture hands over the size, an identifying text and a drawing callback; the
 * callback fits the caption first, since that decides how large a square is left for the icon.
 * Both icon painters measure in tenths of that square's width, so they scale with it.
 */
#include "measure/sweep/DasPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

void drawMast(QPainter& p, const QRectF& r)
{
    const double u = r.width() / 10;
    const QPointF top(r.center().x(), r.top() + 2 * u);
    p.setPen(QPen(QColor(200, 200, 200), 0.6 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The lattice mast: two legs and cross braces.
    const QPointF left(r.center().x() - 2 * u, r.bottom() - u), right(r.center().x() + 2 * u, r.bottom() - u);
    p.drawLine(top, left);
    p.drawLine(top, right);
    for (int i = 1; i < 4; ++i) {
        const double t = i / 4.0;
        // The right end sits a fifth further down than the left, which slants the braces: 0.25 to
        // 0.45, 0.5 to 0.7, 0.75 to 0.95.
        p.drawLine(top + (left - top) * t, top + (right - top) * (t + 0.2 > 1 ? 1 : t + 0.2));
    }
    // Waves leaving the top on both sides.
    p.setPen(QPen(QColor(255, 200, 0), 0.5 * u, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        const QRectF arc(top.x() - 1.2 * i * u, top.y() - 1.2 * i * u, 2.4 * i * u, 2.4 * i * u);
        // Qt counts arc angles in sixteenths of a degree, from three o'clock.
        p.drawArc(arc, -40 * 16, 80 * 16);
        p.drawArc(arc, 140 * 16, 80 * 16);
    }
    p.setBrush(QColor(255, 60, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(top, 0.6 * u, 0.6 * u);
}

void drawWaveform(QPainter& p, const QRectF& r)
{
    const double u = r.width() / 10;
    const QRectF screen = r.adjusted(u, 2 * u, -u, -2 * u);
    p.setPen(QPen(QColor(160, 160, 160), 0.4 * u));
    p.setBrush(QColor(0, 40, 0));
    p.drawRoundedRect(screen, u, u);
    QPainterPath wave;
    for (int i = 0; i <= 60; ++i) {
        const double x = screen.left() + 0.5 * u + (screen.width() - u) * i / 60.0;
        // Two sine periods, decaying to about 0.47 at i = 60; subtracted because y grows
        // downwards.
        const double y = screen.center().y() -
                         screen.height() * 0.35 * std::sin(i / 60.0 * 4 * M_PI) * std::exp(-i / 80.0);
        if (i == 0)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    p.setPen(QPen(QColor(0, 255, 0), 0.4 * u));
    // Otherwise the screen's brush would fill the open curve.
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

QPixmap drawMenuPicture(DasMenuIcon icon, const QString& caption, QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is a square on top, the caption below it.
    const double full = std::min(size.width(), size.height());
    const PIC_Caption fitted = PIC_FitCaption(caption, 16, full, full * 0.6, [size](double side) {
        return QRectF(0, side, size.width(), size.height() - side);
    });
    const double side = fitted.artSide;
    // For 100 x 120 and a side of 80, the square starts at x 10 and the caption gets the lower 40
    // pixels.
    const QRectF square((size.width() - side) / 2.0, 0, side, side);
    switch (icon) {
    case DasMenuIcon::Mast: drawMast(p, square); break;
    case DasMenuIcon::Waveform: drawWaveform(p, square); break;
    }
    // The caption stands on the button's light face.
    p.setPen(Qt::black);
    PIC_DrawCaption(p, fitted);
    return pm;
}

}  // namespace

PIC_Picture DAS_MenuPicture(DasMenuIcon icon, const QString& caption, QSize size)
{
    // Captured by value, as drawing may follow this call's return. Appending the caption keeps its
    // percent signs literal.
    return PIC_Picture(
        size, [=] { return QString::asprintf("das menu/%d/", int(icon)) + caption; },
        [=] { return drawMenuPicture(icon, caption, size); });
}
