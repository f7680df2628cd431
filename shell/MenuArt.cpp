/*
 * Draws the menu pictures, the splash picture and the logo with painter calls at the size asked
 * for. MENU_Picture and MENU_Splash do no drawing themselves: they hand PIC_Picture functions that
 * call drawPicture or drawSplash. drawPicture first settles how much room the drawing and the
 * caption get, then scales the painter so that drawIcon can work in fixed 128 x 128 coordinates
 * whatever the real size. The small helpers at the top share that painter and leave their pen and
 * brush set in it, so the order of calls inside a drawing matters. MENU_Logo draws at once and
 * also supplies the logo in the splash.
 */
#include "shell/MenuArt.h"

#include "toolkit/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <cmath>

namespace {

// Leaves its own pen and brush in the painter. Code that draws after it must set both again unless
// it wants the border pen and the fill colour used here.
void frame(QPainter& p, const QRectF& r, const QColor& fill, const QColor& line = Qt::black, double width = 3)
{
    p.setPen(QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawRoundedRect(r, 6, 6);
}

void tick(QPainter& p, const QPointF& c, double u, const QColor& colour)
{
    QPainterPath path(c + QPointF(-3 * u, 0));
    path.lineTo(c + QPointF(-0.8 * u, 2.4 * u));
    path.lineTo(c + QPointF(3 * u, -2.6 * u));
    p.setPen(QPen(colour, 1.6 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// One large bold sign or number centred in r.
void bigText(QPainter& p, const QRectF& r, const QString& family, int px, const QColor& colour, const QString& text)
{
    QFont f(family);
    f.setBold(true);
    // The size counts in the painter's units, so inside drawIcon the sign grows and shrinks with
    // the drawing. A point size would depend on the device's resolution instead.
    f.setPixelSize(px);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

void globe(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(20, 60, 140), 3));
    p.setBrush(QColor(90, 160, 230));
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 60, 140), 2));
    // Taking a quarter of the width off each side leaves an ellipse half as wide, which reads as a
    // pair of meridians.
    p.drawEllipse(r.adjusted(r.width() / 4, 0, -r.width() / 4, 0));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    // At 30% and 70% of the height the circle's edge lies about 4% of the width in from the side,
    // so an inset of 10% keeps the ends of these parallels inside the outline.
    p.drawLine(QPointF(r.left() + r.width() * 0.1, r.top() + r.height() * 0.3),
               QPointF(r.right() - r.width() * 0.1, r.top() + r.height() * 0.3));
    p.drawLine(QPointF(r.left() + r.width() * 0.1, r.top() + r.height() * 0.7),
               QPointF(r.right() - r.width() * 0.1, r.top() + r.height() * 0.7));
}

// The green pen set last is part of the result: a caller can draw a trace straight after the call,
// as the TwoScreens case does.
void screen(QPainter& p, const QRectF& r)
{
    frame(p, r, QColor(30, 40, 50));
    p.setPen(QPen(QColor(90, 220, 90), 3));
}

void drawIcon(QPainter& p, MenuIcon icon)
{
    // Drawing square: 128 x 128 with a margin.
    const QRectF s(12, 12, 104, 104);
    const QPointF c = s.center();
    // A value without a case here draws nothing and leaves the plain background. Each case must
    // return, because some share code and there is no common ending.
    switch (icon) {
    case MenuIcon::StarOfLife: {
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(QColor(210, 30, 30));
        for (int i = 0; i < 3; ++i) {
            // Saving and restoring around each bar keeps the turns from adding up: the bars stand
            // at 0, 60 and 120 degrees about the centre and together make six arms.
            p.save();
            p.translate(c);
            p.rotate(60.0 * i);
            p.drawRect(QRectF(-14, -50, 28, 100));
            p.restore();
        }
        p.setPen(QPen(Qt::white, 5));
        p.drawLine(c + QPointF(0, -34), c + QPointF(0, 36));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this is the upper half of the circle.
        p.drawArc(QRectF(c.x() - 10, c.y() - 30, 20, 20), 0, 16 * 180);
        return;
    }
    case MenuIcon::LineChart:
    case MenuIcon::BarChart:
    case MenuIcon::Oscilloscope: {
        if (icon == MenuIcon::Oscilloscope)
            screen(p, s);
        else
            frame(p, s, Qt::white);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(24, 24), QPointF(24, 104));
        p.drawLine(QPointF(24, 104), QPointF(106, 104));
        if (icon == MenuIcon::BarChart) {
            const int h[] = {30, 55, 42, 70, 20};
            for (int i = 0; i < 5; ++i) {
                p.setBrush(QColor(40, 110, 210));
                // y grows downwards, so a bar starts at its top edge, 104 - h, to stand on the
                // axis at 104. The fourth bar, 70 high, starts at y = 34.
                p.drawRect(QRectF(30 + i * 15, 104 - h[i], 11, h[i]));
            }
            return;
        }
        QPolygonF line;
        for (int x = 0; x <= 80; x += 4) {
            // The line chart climbs with a ripple, from y = 80 at the left to about 42 at the
            // right. The other curve swings about y = 64 and dies away, its envelope shrinking
            // from 26 to about 8.
            double y = icon == MenuIcon::LineChart ? 80 - x * 0.4 - 12 * std::sin(x / 9.0)
                                                   : 64 - 26 * std::sin(x / 6.0) * std::exp(-x / 70.0);
            line << QPointF(26 + x, y);
        }
        p.setPen(QPen(icon == MenuIcon::LineChart ? QColor(210, 30, 30) : QColor(90, 230, 90), 3));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line);
        return;
    }
    case MenuIcon::CrossHairGlobe:
        globe(p, s.adjusted(10, 10, -10, -10));
        p.setPen(QPen(QColor(200, 20, 20), 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 24, 24);
        p.drawLine(c - QPointF(52, 0), c + QPointF(52, 0));
        p.drawLine(c - QPointF(0, 52), c + QPointF(0, 52));
        return;
    case MenuIcon::BlockDiagram:
        p.setPen(QPen(Qt::black, 3));
        // The connecting lines run between the centres of the boxes and are drawn first, so that
        // the filled boxes cover their ends.
        p.drawLine(QPointF(40, 34), QPointF(88, 34));
        p.drawLine(QPointF(40, 34), QPointF(40, 94));
        p.drawLine(QPointF(88, 34), QPointF(88, 94));
        for (const QRectF& r : {QRectF(18, 18, 44, 32), QRectF(66, 18, 44, 32), QRectF(18, 78, 44, 32),
                                QRectF(66, 78, 44, 32)})
            frame(p, r, QColor(250, 200, 60));
        return;
    case MenuIcon::WaveDashed: {
        p.setPen(QPen(Qt::black, 3, Qt::DashLine));
        p.drawLine(QPointF(14, 64), QPointF(114, 64));
        QPolygonF wave;
        // The swing shrinks from 40 to about 8 across the picture. The minus sign makes the first
        // half-wave go up, since y grows downwards.
        for (int x = 0; x <= 100; x += 2)
            wave << QPointF(14 + x, 64 - 40 * std::exp(-x / 60.0) * std::sin(x / 8.0));
        p.setPen(QPen(QColor(30, 90, 200), 4));
        p.drawPolyline(wave);
        return;
    }
    case MenuIcon::TwoScreens:
        screen(p, QRectF(14, 20, 70, 54));
        screen(p, QRectF(44, 52, 70, 54));
        // Uses the green pen left by the second screen() call.
        p.drawLine(QPointF(54, 90), QPointF(104, 70));
        return;
    case MenuIcon::Documents:
    case MenuIcon::Clapperboard: {
        frame(p, QRectF(14, 30, 100, 80), QColor(240, 190, 60));
        frame(p, QRectF(14, 22, 40, 16), QColor(240, 190, 60));
        if (icon == MenuIcon::Documents) {
            frame(p, QRectF(30, 12, 56, 70), Qt::white, Qt::black, 2);
            p.setPen(QPen(Qt::gray, 2));
            for (int y = 24; y < 70; y += 9)
                p.drawLine(QPointF(38, y), QPointF(78, y));
        } else {
            frame(p, QRectF(38, 58, 52, 38), QColor(40, 40, 40), Qt::black, 2);
            p.setBrush(Qt::white);
            p.setPen(QPen(Qt::black, 2));
            p.drawRect(QRectF(38, 48, 52, 10));
        }
        // The front of the folder goes on last and hides the page from y = 44 down, so the page
        // seems to stick out of it. Page lines from y = 51 on are covered.
        frame(p, QRectF(14, 44, 100, 66), QColor(250, 210, 90));
        return;
    }
    case MenuIcon::Camera:
        frame(p, QRectF(14, 38, 100, 66), QColor(60, 60, 70));
        frame(p, QRectF(40, 26, 40, 16), QColor(60, 60, 70));
        p.setBrush(QColor(120, 170, 230));
        p.setPen(QPen(Qt::white, 4));
        p.drawEllipse(QPointF(64, 72), 22, 22);
        return;
    case MenuIcon::WasteBasket: {
        QPolygonF bin{QPointF(26, 30), QPointF(102, 30), QPointF(92, 114), QPointF(36, 114)};
        p.setPen(QPen(Qt::black, 3));
        p.setBrush(QColor(160, 170, 180));
        p.drawPolygon(bin);
        p.setPen(QPen(QColor(30, 150, 60), 6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Three arcs of 90 degrees start at 10, 130 and 250 degrees, which leaves a gap of 30
        // degrees between neighbours.
        for (int i = 0; i < 3; ++i)
            p.drawArc(QRectF(44, 52, 40, 40), 16 * (120 * i + 10), 16 * 90);
        return;
    }
    case MenuIcon::ToolCase:
        frame(p, QRectF(14, 40, 100, 70), QColor(200, 60, 40));
        // The transparent fill leaves the handle open, with the background showing through.
        frame(p, QRectF(46, 26, 36, 18), Qt::transparent);
        p.setPen(QPen(QColor(200, 200, 210), 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(34, 94), QPointF(90, 58));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(92, 56), 9, 9);
        return;
    case MenuIcon::Book: {
        frame(p, QRectF(22, 14, 84, 100), QColor(40, 90, 170));
        bigText(p, QRectF(22, 14, 84, 100), "Helvetica", 64, Qt::white, "?");
        return;
    }
    case MenuIcon::Calendar: {
        frame(p, QRectF(18, 24, 92, 86), Qt::white);
        // The red strip covers the top 24 units of the page; the number is centred in the 62 units
        // left below it.
        frame(p, QRectF(18, 24, 92, 24), QColor(210, 40, 40));
        bigText(p, QRectF(18, 48, 92, 62), "Helvetica", 40, Qt::black, "31");
        return;
    }
    case MenuIcon::Speaker:
        // The ready-made picture fills the whole 128 square, without the margin of s, and is
        // scaled by the painter's transform like the drawn shapes.
        p.drawPixmap(0, 0, PIC_Speaker(QSize(128, 128), QColor(40, 90, 200), QString()));
        return;
    case MenuIcon::ClockFace:
    case MenuIcon::Gauge: {
        p.setPen(QPen(Qt::black, 4));
        p.setBrush(Qt::white);
        p.drawEllipse(c, 50, 50);
        for (int i = 0; i < 12; ++i) {
            // Marks go clockwise from the top in steps of 30 degrees, hence sin for x and -cos for
            // y: i = 3 gives the mark at the right. The gauge leaves out 5, 6 and 7, so its scale
            // is open at the bottom.
            double a = M_PI * i / 6;
            if (icon == MenuIcon::Gauge && (i > 4 && i < 8))
                continue;
            p.drawLine(c + QPointF(42 * std::sin(a), -42 * std::cos(a)), c + QPointF(48 * std::sin(a), -48 * std::cos(a)));
        }
        if (icon == MenuIcon::ClockFace) {
            p.drawLine(c, c + QPointF(0, -36));
            p.drawLine(c, c + QPointF(26, 10));
        } else {
            p.setPen(QPen(QColor(220, 20, 20), 5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c, c + QPointF(30, -30));
        }
        return;
    }
    case MenuIcon::Info: {
        p.setBrush(QColor(40, 90, 200));
        p.setPen(QPen(QColor(20, 50, 130), 3));
        p.drawEllipse(c, 50, 50);
        bigText(p, s, "Times", 60, Qt::white, "i");
        return;
    }
    case MenuIcon::NetworkGlobe:
        globe(p, QRectF(14, 14, 76, 76));
        frame(p, QRectF(74, 74, 40, 36), QColor(220, 220, 220));
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::black);
        p.drawRect(QRectF(84, 84, 20, 14));
        p.setPen(QPen(QColor(30, 90, 200), 5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // A quarter arc from the left end of its rectangle, (40, 103), round to the bottom, (70,
        // 126).
        p.drawArc(QRectF(40, 80, 60, 46), 16 * 180, 16 * 90);
        return;
    case MenuIcon::DatabaseTick:
        p.setPen(QPen(Qt::black, 3));
        p.setBrush(QColor(170, 180, 200));
        p.drawRect(QRectF(20, 30, 72, 70));
        p.drawEllipse(QRectF(20, 88, 72, 24));
        p.setPen(Qt::NoPen);
        // This rectangle without a border wipes out the upper half of the lower ellipse's outline,
        // so only its front edge shows. The top ellipse must follow, to cover the body's straight
        // upper edge and complete the cylinder.
        p.drawRect(QRectF(22, 30, 68, 70));
        p.setPen(QPen(Qt::black, 3));
        p.drawEllipse(QRectF(20, 18, 72, 24));
        tick(p, QPointF(90, 80), 9, QColor(30, 160, 50));
        return;
    case MenuIcon::BackArrow:
        p.drawPixmap(0, 0, PIC_RoundButton(QSize(128, 128), PicSign::LeftArrow, PicColour::Green, QString()));
        return;
    case MenuIcon::SoftwareBox:
        frame(p, QRectF(16, 26, 72, 86), QColor(60, 120, 200));
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(220, 220, 230));
        p.drawEllipse(QPointF(88, 76), 28, 28);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(88, 76), 6, 6);
        return;
    case MenuIcon::ScreenFolder:
        screen(p, QRectF(14, 16, 100, 76));
        frame(p, QRectF(40, 40, 48, 34), QColor(240, 190, 60), Qt::black, 2);
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(QPointF(64, 92), QPointF(64, 108));
        p.drawLine(QPointF(40, 110), QPointF(88, 110));
        return;
    }
}

}  // namespace

namespace {

QPixmap drawPicture(MenuIcon icon, const QString& caption, QSize size)
{
    // The drawing is made for a 128 x 128 square; a menu picture (128 x 168)
    // has it on top and the caption in the 40 pixels below. A wide picture
    // has it at the left and the caption beside it. The caption is set at
    // the size of the picture, never scaled with the drawing.
    const int w = size.width(), h = size.height();
    // Wide means at least 1.6 times as wide as high, tested in whole numbers: 300 x 100 is wide
    // (3000 >= 1600), 128 x 168 is not (1280 < 2688).
    const bool wide = w * 10 >= h * 16;
    // The largest side the drawing may have. For a picture that is not wide it keeps the 128:168
    // proportion, so 128 x 168 and 200 x 168 both give 128.
    const double full = wide ? h : std::min<double>(w, h * 128.0 / 168.0);
    // The caption's rectangle for a given drawing side. With side 128 a 128 x 168 picture leaves
    // 124 x 40 at (2, 128); with side 100 a 300 x 100 picture leaves 195 x 100 at (103, 0).
    auto room = [=](double side) {
        return wide ? QRectF(side + 3, 0, w - side - 5, h) : QRectF(2, side, w - 4, h - side);
    };
    const PIC_Caption fitted = PIC_FitCaption(caption, 16, full, full * 0.6, room);
    // From here on the side chosen by the fit counts, not full, so that the drawing and the
    // caption agree on where one ends and the other begins.
    const double side = fitted.artSide;
    QPixmap pm(size);
    pm.fill(QColor(230, 230, 230));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    // The shift comes before the scale and is therefore in real pixels. The restore() below undoes
    // both, because the caption is laid out in real pixels too.
    p.translate(wide ? 0 : (w - side) / 2, wide ? (h - side) / 2 : 0);
    p.scale(side / 128, side / 128);
    drawIcon(p, icon);
    p.restore();
    p.setPen(Qt::black);
    PIC_DrawCaption(p, fitted, wide ? Qt::AlignCenter : Qt::AlignHCenter | Qt::AlignTop);
    p.end();
    return pm;
}

// Declared ahead because MENU_Splash uses it before its definition, which needs MENU_Logo and
// stands at the end.
QPixmap drawSplash(QSize size);

}  // namespace

// The functions capture by copy, so they stay usable after the caller's caption is gone. The text
// joins the icon's number and the caption, such as "menu/3/Exit" for icon 3; changing the order of
// MenuIcon changes it. The caption is added outside the format, so a percent sign in it does no
// harm.
PIC_Picture MENU_Picture(MenuIcon icon, const QString& caption, QSize size)
{
    return PIC_Picture(
        size, [=] { return QString::asprintf("menu/%d/", int(icon)) + caption; },
        [=] { return drawPicture(icon, caption, size); });
}

PIC_Picture MENU_Splash(QSize size)
{
    return PIC_Picture(size, [=] { return drawSplash(size); });
}

QPixmap MENU_Logo(QSize size)
{
    QPixmap pm(size);
    // A new pixmap has undefined contents; without this fill the corners outside the ellipse would
    // show them. Being transparent, they let the splash gradient through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size.width(), size.height());
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(20, 60, 140));
    g.setColorAt(1, QColor(40, 140, 210));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(r.adjusted(4, 4, -4, -4));
    // The stroke follows the width, 10 pixels for a logo 140 wide, while the margin around the
    // ellipse stays at 4 pixels.
    p.setPen(QPen(Qt::white, size.width() / 14.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{QPointF(r.width() * 0.28, r.height() * 0.28), QPointF(r.width() * 0.5, r.height() * 0.74),
                             QPointF(r.width() * 0.72, r.height() * 0.28)});
    return pm;
}

namespace {

QPixmap drawSplash(QSize size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(10, 30, 80));
    g.setColorAt(1, QColor(30, 110, 180));
    p.fillRect(pm.rect(), g);
    // Sizes and rows follow the height alone. At 800 x 600 the logo is 200 wide at (300, 100), the
    // title's box starts at y = 320 and the second line's at y = 430.
    const int logo = size.height() / 3;
    p.drawPixmap((size.width() - logo) / 2, size.height() / 6, MENU_Logo(QSize(logo, logo)));
    QFont f("Helvetica");
    f.setBold(true);
    f.setPixelSize(size.height() / 10);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, size.height() / 2 + 20, size.width(), size.height() / 6), Qt::AlignCenter, "Veltrane Kivaro");
    f.setPixelSize(size.height() / 24);
    f.setBold(false);
    // The painter keeps its own copy of the font, so the changed size and weight take effect only
    // when it is set again.
    p.setFont(f);
    p.drawText(QRect(0, size.height() * 2 / 3 + 30, size.width(), size.height() / 10), Qt::AlignCenter,
               "PIM and line analysis");
    return pm;
}

}  // namespace
