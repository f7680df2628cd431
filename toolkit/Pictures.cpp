#include "toolkit/Pictures.h"

#include "toolkit/FormTools.h"

#include <QFontMetrics>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace {

QColor discColour(PicColour c)
{
    switch (c) {
    case PicColour::Blue: return QColor(30, 90, 200);
    case PicColour::Red: return QColor(205, 30, 30);
    case PicColour::Green: return QColor(30, 160, 50);
    case PicColour::Orange: return QColor(240, 130, 20);
    }
    return Qt::gray;
}

QPixmap blank(QSize size, const QColor& background)
{
    QPixmap pm(size);
    pm.fill(background);
    return pm;
}

// Screens ask for the same few pictures many times ("OK", "Exit", the RF ON
// sign, ...): each is drawn once per key and shared (pixmaps are shared
// until written). GUI thread only, like every pixmap.
template <typename Draw>
QPixmap drawnOnce(const QString& key, Draw draw)
{
    static QHash<QString, QPixmap> drawn;
    auto known = drawn.constFind(key);
    if (known != drawn.constEnd())
        return *known;
    const QPixmap pm = draw();
    drawn.insert(key, pm);
    return pm;
}

// Largest bold sans-serif font, at most maxPx high (and never under 7; the
// default size when maxPx is under 7), in which text fits width. The widths grow with the size, so the size is
// searched by halves; each fit is remembered, as every button of a word
// asks again.
QFont fittingFont(const QString& text, int width, int maxPx)
{
    QFont f("Helvetica");
    f.setBold(true);
    if (maxPx < 7)
        return f;  // no size to try: the default size
    static QHash<QString, int> fitted;  // GUI thread only, like the pictures
    const QString key = text + QChar(0) + QString::number(width) + QChar(0) + QString::number(maxPx);
    auto known = fitted.constFind(key);
    if (known != fitted.constEnd()) {
        f.setPixelSize(*known);
        return f;
    }
    auto fits = [&](int px) {
        f.setPixelSize(px);
        return QFontMetrics(f).horizontalAdvance(text) <= width;
    };
    int px = 7;  // the smallest size, used even when it does not fit
    if (maxPx > 7 && fits(maxPx)) {
        px = maxPx;
    } else {
        int lo = 7, hi = maxPx;  // the answer lies in [lo, hi)
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (fits(mid) ? lo : hi) = mid;
        }
        px = lo;
    }
    fitted.insert(key, px);
    f.setPixelSize(px);
    return f;
}

void drawDisc(QPainter& p, const QRectF& r, const QColor& colour)
{
    QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.75);
    g.setColorAt(0, colour.lighter(160));
    g.setColorAt(1, colour.darker(130));
    p.setPen(QPen(colour.darker(170), std::max(1.0, r.width() / 30)));
    p.setBrush(g);
    p.drawEllipse(r);
}

// The white sign inside the disc r.
void drawSign(QPainter& p, const QRectF& r, PicSign sign)
{
    const double u = r.width() / 10;  // one tenth of the disc
    const QPointF c = r.center();
    QPen pen(Qt::white, 1.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::white);
    switch (sign) {
    case PicSign::Cross:
        p.drawLine(c + QPointF(-2.4 * u, -2.4 * u), c + QPointF(2.4 * u, 2.4 * u));
        p.drawLine(c + QPointF(2.4 * u, -2.4 * u), c + QPointF(-2.4 * u, 2.4 * u));
        return;
    case PicSign::Tick: {
        QPainterPath path(c + QPointF(-3 * u, 0));
        path.lineTo(c + QPointF(-0.8 * u, 2.4 * u));
        path.lineTo(c + QPointF(3 * u, -2.6 * u));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        return;
    }
    case PicSign::Star: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2 ? 1.3 : 3.2) * u, a = M_PI * (i / 5.0 - 0.5);
            star << c + QPointF(r * std::cos(a), r * std::sin(a));
        }
        p.setPen(QPen(Qt::white, 0.3 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(star);
        return;
    }
    default:
        break;
    }
    // Arrows: a shaft and a filled head, drawn pointing right and turned.
    p.save();
    p.translate(c);
    p.rotate(sign == PicSign::LeftArrow ? 180 : sign == PicSign::UpArrow ? -90 : 0);
    p.drawLine(QPointF(-3 * u, 0), QPointF(0.5 * u, 0));
    p.setPen(QPen(Qt::white, 0.5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(QPolygonF({QPointF(3.2 * u, 0), QPointF(0, -2.6 * u), QPointF(0, 2.6 * u)}));
    p.restore();
}

}  // namespace

struct PIC_Picture::Drawing {
    std::function<QPixmap()> draw;
    bool drawn = false;
    QPixmap pixmap;  // once drawn
};

PIC_Picture::PIC_Picture(QSize size, std::function<QPixmap()> draw)
    : size_(size)
    , drawing_(std::make_shared<Drawing>())
{
    drawing_->draw = std::move(draw);
}

QPixmap PIC_Picture::pixmap() const
{
    Drawing& d = *drawing_;
    if (!d.drawn) {
        d.pixmap = d.draw();
        d.drawn = true;
        d.draw = nullptr;
    }
    return d.pixmap;
}

namespace {

// Stands in for the pixmap engine of QIcon(pixmap) until the first paint or
// pixmap request, then hands every request to such an icon.
class PictureEngine : public QIconEngine {
public:
    explicit PictureEngine(const PIC_Picture& picture)
        : picture_(picture)
    {
    }

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        drawn().paint(p, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return drawn().pixmap(size, scale, mode, state);
    }
    // As the pixmap engine answers: the picture's size, scaled down to fit.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        QSize actual = picture_.size();
        if (!actual.isEmpty() && (actual.width() > size.width() || actual.height() > size.height()))
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {picture_.size()}; }
    bool isNull() override { return picture_.size().isEmpty(); }
    QString key() const override { return QStringLiteral("PIC_Picture"); }
    QIconEngine* clone() const override { return new PictureEngine(*this); }

private:
    QIcon drawn()
    {
        if (icon_.isNull())
            icon_ = QIcon(picture_.pixmap());
        return icon_;
    }

    PIC_Picture picture_;
    QIcon icon_;
};

}  // namespace

QIcon PIC_Picture::icon() const
{
    return QIcon(new PictureEngine(*this));
}

namespace {

QPixmap drawRoundButton(QSize size, PicSign sign, PicColour colour, const QString& word, const QColor& background)
{
    QPixmap pm = blank(size, background);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int w = size.width(), h = size.height();
    QRectF disc, text;
    if (word.isEmpty()) {
        const double d = std::min(w, h) - 4;
        disc = QRectF((w - d) / 2, (h - d) / 2, d, d);
    } else if (w * 10 >= h * 16) {  // wide: disc left, word right
        const double d = h - 6;
        disc = QRectF(3, 3, d, d);
        text = QRectF(d + 6, 0, w - d - 8, h);
    } else {  // about square: disc above the word
        const double d = h * 0.68;
        disc = QRectF((w - d) / 2, 2, d, d);
        text = QRectF(0, d + 2, w, h - d - 2);
    }
    drawDisc(p, disc, discColour(colour));
    drawSign(p, disc, sign);
    if (!word.isEmpty()) {
        p.setPen(Qt::black);
        p.setFont(fittingFont(word, int(text.width()) - 2, std::min(int(text.height() * 0.8), h / 3)));
        p.drawText(text, Qt::AlignCenter, word);
    }
    p.end();
    return pm;
}

QPixmap drawWarningBanner(QSize size)
{
    QPixmap pm = blank(size, Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double h = size.height(), side = h - 6;
    const QPolygonF triangle({QPointF(3 + side / 2, 3), QPointF(3 + side, h - 3), QPointF(3, h - 3)});
    p.setPen(QPen(QColor(120, 60, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 150, 0));
    p.drawPolygon(triangle);
    QFont f("Helvetica");
    f.setBold(true);
    f.setPixelSize(int(h * 0.55));
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRectF(3, h * 0.25, side, h * 0.75), Qt::AlignCenter, "!");
    p.setFont(fittingFont("Warning!", int(size.width() - side - 16), int(h * 0.7)));
    p.drawText(QRectF(side + 12, 0, size.width() - side - 12, h), Qt::AlignLeft | Qt::AlignVCenter, "Warning!");
    return pm;
}

QPixmap drawSpeaker(QSize size, const QColor& colour, const QString& word, const QColor& background)
{
    QPixmap pm = blank(size, background);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    const double u = std::min(w, h * 0.7) / 10;  // the speaker fills the top 70 %
    const QPointF c(w / 2 - u, h * 0.35);
    p.setPen(QPen(colour.darker(150), 0.3 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({c + QPointF(-3.5 * u, -1.5 * u), c + QPointF(-1.5 * u, -1.5 * u),
                             c + QPointF(1 * u, -4 * u), c + QPointF(1 * u, 4 * u),
                             c + QPointF(-1.5 * u, 1.5 * u), c + QPointF(-3.5 * u, 1.5 * u)}));
    p.setPen(QPen(colour, 0.6 * u, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        const double r = (1.2 + 1.3 * i) * u;
        p.drawArc(QRectF(c.x() + u - r, c.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    p.setPen(Qt::black);
    p.setFont(fittingFont(word, int(w) - 4, int(h * 0.25)));
    p.drawText(QRectF(0, h * 0.72, w, h * 0.28), Qt::AlignCenter, word);
    return pm;
}

QPixmap drawWindowIcon()
{
    QPixmap pm = blank(QSize(14, 15), Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 60, 0), 1));
    p.setBrush(QColor(255, 150, 0));
    p.drawPolygon(QPolygonF({QPointF(7, 1), QPointF(13, 14), QPointF(1, 14)}));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(7, 5), QPointF(7, 10));
    p.drawPoint(QPointF(7, 12.5));
    return pm;
}

QPixmap drawRfOn(QSize size)
{
    QPixmap pm(size);
    pm.fill(QColor(220, 0, 0));
    QPainter p(&pm);
    p.setPen(Qt::white);
    p.setFont(FORM_Font(QStringLiteral("helvetica"), 30, true));
    p.drawText(pm.rect(), Qt::AlignCenter, "RF ON");
    return pm;
}

QString sizeKey(const char* what, QSize size)
{
    return QString::asprintf("%s/%dx%d/", what, size.width(), size.height());
}

}  // namespace

PIC_Picture PIC_RoundButton(QSize size, PicSign sign, PicColour colour, const QString& word,
                            const QColor& background)
{
    return PIC_Picture(size, [=] {
        const QString key = sizeKey("round", size) +
                            QString::asprintf("%d/%d/%08x/", int(sign), int(colour), background.rgba()) + word;
        return drawnOnce(key, [&] { return drawRoundButton(size, sign, colour, word, background); });
    });
}

PIC_Picture PIC_WarningBanner(QSize size)
{
    return PIC_Picture(size, [=] {
        return drawnOnce(sizeKey("banner", size), [&] { return drawWarningBanner(size); });
    });
}

PIC_Picture PIC_Speaker(QSize size, const QColor& colour, const QString& word, const QColor& background)
{
    return PIC_Picture(size, [=] {
        const QString key =
            sizeKey("speaker", size) + QString::asprintf("%08x/%08x/", colour.rgba(), background.rgba()) + word;
        return drawnOnce(key, [&] { return drawSpeaker(size, colour, word, background); });
    });
}

QPixmap PIC_WindowIcon()
{
    return drawnOnce(QStringLiteral("window icon"), [] { return drawWindowIcon(); });
}

PIC_Picture PIC_RfOn(QSize size)
{
    return PIC_Picture(size, [=] { return drawnOnce(sizeKey("rf on", size), [&] { return drawRfOn(size); }); });
}
