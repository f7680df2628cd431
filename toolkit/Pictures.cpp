/*
 * Draws pictures on first request and fits captions into them. A PIC_Picture carries its size and
 * a drawing shared with its copies; pixmap() runs that drawing once, through a process-wide store
 * when the picture has a key. While it runs, PIC_DrawCaption notes each caption, and the notes are
 * filed under the cache key of the finished pixmap. icon() and PIC_SetLabelPicture put off the
 * pixmap() call until something is painted or asks for pixels. The stores, the counter and the
 * pointer to the current notes are statics without locks, so all of this belongs on the GUI
 * thread.
 */
#include "toolkit/Pictures.h"

#include "toolkit/FormTools.h"

#include <QFontMetrics>
#include <QHash>
#include <QEvent>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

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

int drawings = 0;  // pictures drawn so far, GUI thread only

// Screens ask for the same few pictures many times ("OK", "Exit", the RF ON
// sign, ...): each is drawn once per key and shared (pixmaps are shared
// until written). GUI thread only, like every pixmap.
QPixmap drawnOnce(const QString& key, const std::function<QPixmap()>& draw)
{
    static QHash<QString, QPixmap> drawn;
    auto known = drawn.constFind(key);
    if (known != drawn.constEnd())
        return *known;
    // The drawing runs before the insert, and known is not used after it: a drawing that asks for
    // another keyed picture may change the hash and would leave the iterator invalid.
    ++drawings;
    const QPixmap pm = draw();
    drawn.insert(key, pm);
    return pm;
}

// The captions each drawn picture holds, by the cache key of its pixels, and
// those of the picture being drawn (null when none is). GUI thread only.
QHash<qint64, QList<PIC_DrawnCaption>>& captionsByPixels()
{
    static QHash<qint64, QList<PIC_DrawnCaption>> captions;
    return captions;
}
QList<PIC_DrawnCaption>* captionsDrawing = nullptr;

// Runs a picture's drawing, noting the captions drawn into it.
QPixmap drawNoting(const std::function<QPixmap()>& draw)
{
    QList<PIC_DrawnCaption> captions;
    // Saving the outer list lets drawings nest: a picture drawn inside another's drawing collects
    // its own captions, and the outer one then goes on with its list.
    QList<PIC_DrawnCaption>* outer = std::exchange(captionsDrawing, &captions);
    const QPixmap pm = draw();
    captionsDrawing = outer;
    if (!captions.isEmpty())
        captionsByPixels().insert(pm.cacheKey(), captions);
    return pm;
}

// The ways caption can be set: on one line, then on two lines broken after
// each space (the space dropped) or slash, the most even break first.
QStringList layouts(const QString& caption, const QFontMetrics& fm)
{
    // The unbroken caption comes first, and PIC_FitCaption relies on that order. A caption that
    // already has a line break is taken as it stands.
    QStringList ways{caption};
    if (caption.contains(QLatin1Char('\n')))
        return ways;
    QList<std::pair<int, QString>> breaks;
    for (int i = 0; i < caption.size() - 1; ++i) {
        const bool space = caption.at(i) == QLatin1Char(' ');
        if (!space && caption.at(i) != QLatin1Char('/'))
            continue;
        // A space is dropped and a slash stays on the first line: "RF ON/OFF" gives "RF" over
        // "ON/OFF" and "RF ON/" over "OFF". Breaks that would leave an empty line are skipped.
        const QString first = caption.left(space ? i : i + 1).trimmed(), second = caption.mid(i + 1).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        // The width of the wider line ranks the break: the smaller it is, the more even the two
        // lines are.
        breaks.append({std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second)), first + '\n' + second});
    }
    // The stable sort keeps the earlier break first when two are equally wide.
    std::stable_sort(breaks.begin(), breaks.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& b : breaks)
        ways.append(b.second);
    return ways;
}

QSize textSize(const QFontMetrics& fm, const QString& text)
{
    // The huge rectangle keeps the text from being limited by its bounds, so the result is the
    // room the text needs with just its own line breaks.
    return fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text).size();
}

void drawDisc(QPainter& p, const QRectF& r, const QColor& colour)
{
    // The gradient's centre lies a fifth of the width up and to the left of the disc's centre,
    // which puts the light spot there and darkens the opposite edge.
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
    // All signs are measured in u, so they grow with the disc. Its radius is 5 u, and the points
    // below stay within about 4 u of the centre.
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
            // Ten points 36 degrees apart alternate between tips at 3.2 u and notches at 1.3 u.
            // For i = 0 the angle is -90 degrees, which is straight up because y grows downwards.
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
    // Positive angles turn clockwise on the screen, so -90 turns the right-pointing arrow upwards.
    // RightArrow takes the 0.
    p.rotate(sign == PicSign::LeftArrow ? 180 : sign == PicSign::UpArrow ? -90 : 0);
    // The shaft ends at 0.5 u, inside the head whose base is at 0, so no gap shows between them.
    p.drawLine(QPointF(-3 * u, 0), QPointF(0.5 * u, 0));
    p.setPen(QPen(Qt::white, 0.5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(QPolygonF({QPointF(3.2 * u, 0), QPointF(0, -2.6 * u), QPointF(0, 2.6 * u)}));
    p.restore();
}

}  // namespace

// Held through a shared_ptr by a picture, its copies and the icons and label filters made from
// them: whichever asks first draws for all of them.
struct PIC_Picture::Drawing {
    std::function<QString()> key;  // of a picture shared by the process, else empty
    std::function<QPixmap()> draw;
    // A flag of its own, since the pixmap can still be null after drawing, as for an empty size.
    bool drawn = false;
    QPixmap pixmap;  // once drawn
};

PIC_Picture::PIC_Picture(QSize size, std::function<QPixmap()> draw)
    : size_(size)
    , drawing_(std::make_shared<Drawing>())
{
    drawing_->draw = std::move(draw);
}

PIC_Picture::PIC_Picture(QSize size, std::function<QString()> key, std::function<QPixmap()> draw)
    : PIC_Picture(size, std::move(draw))
{
    drawing_->key = std::move(key);
}

// Draws on the first call and returns the kept pixmap afterwards. With a key the pixels come from
// the process-wide store, and the drawing runs just when the store lacks them; without one they
// belong to this picture and its copies.
QPixmap PIC_Picture::pixmap() const
{
    Drawing& d = *drawing_;
    if (!d.drawn) {
        if (d.key) {
            const std::function<QPixmap()> draw = d.draw;
            // The size goes in front of the key, so equal keys of different sizes stay apart: a
            // 120 x 40 banner is stored as "120x40/banner".
            d.pixmap = drawnOnce(QString::asprintf("%dx%d/", size_.width(), size_.height()) + d.key(),
                                 [&draw] { return drawNoting(draw); });
        } else {
            // Counted here because this path does not pass through drawnOnce, which counts the
            // keyed pictures.
            ++drawings;
            d.pixmap = drawNoting(d.draw);
        }
        d.drawn = true;
        // Neither function is called again once drawn is set, so dropping them frees what they
        // captured.
        d.draw = nullptr;
        d.key = nullptr;
    }
    return d.pixmap;
}

int PIC_PicturesDrawn()
{
    return drawings;
}

// Searches in three nested loops: text size from large to small, then the layouts with one line
// first, then the side of the drawing from large to small. The first hit wins, so the drawing
// shrinks and the caption breaks in two before the text loses a pixel.
PIC_Caption PIC_FitCaption(const QString& caption, int maxPx, double artSide, double minArtSide,
                           const std::function<QRectF(double side)>& room)
{
    PIC_Caption fit;
    fit.font = QFont(QStringLiteral("Helvetica"));
    fit.font.setBold(true);
    // Keeps the range in order when a caller passes a minimum above artSide.
    minArtSide = std::min(minArtSide, artSide);
    // The start is raised to the smallest size, so at least one size is tried: a maxPx of 10 gives
    // a single pass at 14.
    for (int px = std::max(maxPx, PIC_SmallestTextPx); px >= PIC_SmallestTextPx; --px) {
        fit.font.setPixelSize(px);
        const QFontMetrics fm(fit.font);
        const QStringList ways = layouts(caption, fm);
        for (const QString& way : ways) {
            const QSize need = textSize(fm, way);
            // The room grows as the drawing gets smaller: the largest side
            // that leaves enough, whole pixels from artSide down.
            for (double side = artSide;; side = std::max(minArtSide, side - 1)) {
                const QRectF r = room(side);
                if (need.width() <= r.width() && need.height() <= r.height()) {
                    fit.lines = way;
                    fit.room = r;
                    fit.artSide = side;
                    fit.fits = true;
                    return fit;
                }
                // Tested after the try, so the minimum itself gets its turn: from 34 down to 20.4
                // the sides are 34, 33 and so on to 21, then 20.4.
                if (side <= minArtSide)
                    break;
            }
        }
    }
    fit.font.setPixelSize(PIC_SmallestTextPx);
    const QStringList ways = layouts(caption, QFontMetrics(fit.font));
    // Entry 1 is the most even break; a caption with no place to break has just entry 0.
    fit.lines = ways.size() > 1 ? ways.at(1) : ways.at(0);
    fit.artSide = minArtSide;
    fit.room = room(minArtSide);
    fit.fits = false;
    return fit;
}

PIC_Caption PIC_FitCaption(const QString& caption, int maxPx, const QRectF& room)
{
    // With both sides 0 the inner loop tries the fixed room once for each layout.
    return PIC_FitCaption(caption, maxPx, 0, 0, [room](double) { return room; });
}

void PIC_DrawCaption(QPainter& p, const PIC_Caption& caption, Qt::Alignment alignment)
{
    p.setFont(caption.font);
    p.drawText(caption.room, int(alignment), caption.lines);
    // The pointer is null outside drawNoting, so a caption painted straight onto a widget leaves
    // no note.
    if (captionsDrawing)
        captionsDrawing->append({caption.lines, caption.font.pixelSize(), caption.fits});
}

QList<PIC_DrawnCaption> PIC_CaptionsOf(const QPixmap& pixmap)
{
    return captionsByPixels().value(pixmap.cacheKey());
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
        // The scale is passed on so that the inner icon can answer for the screen's pixel ratio.
        return drawn().pixmap(size, scale, mode, state);
    }
    // As the pixmap engine answers: the picture's size, scaled down to fit.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Answered from the known size, so laying out a button does not draw its picture. A
        // picture of 100 x 50 asked for at 60 x 60 gives 60 x 30, and one that already fits is not
        // enlarged.
        QSize actual = picture_.size();
        if (!actual.isEmpty() && (actual.width() > size.width() || actual.height() > size.height()))
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {picture_.size()}; }
    bool isNull() override { return picture_.size().isEmpty(); }
    QString key() const override { return QStringLiteral("PIC_Picture"); }
    // The copy shares the picture's drawing, so a cloned icon does not draw it a second time.
    QIconEngine* clone() const override { return new PictureEngine(*this); }

private:
    // Builds the real icon on the first paint or pixmap request and keeps it for the later ones.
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
    // The QIcon takes ownership of the engine.
    return QIcon(new PictureEngine(*this));
}

namespace {

// Gives its label the picture just before the label's first paint, then
// goes: a label shown and hidden again before it is painted (a sign the
// screen hides as it shows) draws nothing.
class LabelPicture : public QObject {
public:
    // The label is the parent, so a filter whose label is never painted is deleted along with it.
    LabelPicture(const PIC_Picture& picture, QLabel* label)
        : QObject(label)
        , picture_(picture)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            auto* label = static_cast<QLabel*>(watched);
            // The filter comes off first, as setPixmap asks for another paint that has no need of
            // it. The object is still inside its own event handler here, hence deleteLater() and
            // not delete.
            label->removeEventFilter(this);
            label->setPixmap(picture_.pixmap());
            deleteLater();
        }
        // Lets the paint go on to the label, which by now has its pixmap and shows it in this same
        // paint.
        return false;
    }

private:
    PIC_Picture picture_;
};

}  // namespace

void PIC_SetLabelPicture(QLabel* label, const PIC_Picture& picture)
{
    label->installEventFilter(new LabelPicture(picture, label));
}

namespace {

QPixmap drawRoundButton(QSize size, PicSign sign, PicColour colour, const QString& word, const QColor& background)
{
    QPixmap pm = blank(size, background);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int w = size.width(), h = size.height();
    if (word.isEmpty()) {
        // Without a word the disc is centred and leaves 2 pixels clear along the shorter side.
        const double d = std::min(w, h) - 4;
        const QRectF disc((w - d) / 2, (h - d) / 2, d, d);
        drawDisc(p, disc, discColour(colour));
        drawSign(p, disc, sign);
        p.end();
        return pm;
    }
    // Wide: the disc at the left, the word beside it; about square: the disc
    // above the word. The word keeps a pixel clear at either side.
    const bool wide = w * 10 >= h * 16;
    const double full = wide ? h - 6 : h * 0.68;
    // The room must match where the disc is drawn below. Wide: the disc covers 3 to d + 3, and the
    // word starts 4 pixels further on and ends 3 short of the right edge. Otherwise the disc ends
    // at d + 2 and the word has the rest of the height.
    auto room = [=](double d) {
        return wide ? QRectF(d + 7, 0, w - d - 10, h) : QRectF(1, d + 2, w - 2, h - d - 2);
    };
    // The text starts at four fifths of the height left beside the full disc, but at most a third
    // of the button. For 90 x 90 the disc takes 61.2 and leaves 26.8, so the start is 21 pixels.
    const PIC_Caption caption =
        PIC_FitCaption(word, std::min(int(room(full).height() * 0.8), h / 3), full, full * 0.6, room);
    // The disc takes the side the caption was fitted to; with any other side the two could
    // overlap.
    const double d = caption.artSide;
    const QRectF disc = wide ? QRectF(3, (h - d) / 2, d, d) : QRectF((w - d) / 2, 2, d, d);
    drawDisc(p, disc, discColour(colour));
    drawSign(p, disc, sign);
    p.setPen(Qt::black);
    PIC_DrawCaption(p, caption);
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
    // The mark sits in the lower three quarters, where the triangle is wide enough. It is drawn
    // directly, so PIC_CaptionsOf reports just "Warning!".
    p.drawText(QRectF(3, h * 0.25, side, h * 0.75), Qt::AlignCenter, "!");
    // The caption starts 9 pixels right of the triangle and stops 4 short of the picture's edge.
    PIC_DrawCaption(p, PIC_FitCaption("Warning!", int(h * 0.7), QRectF(side + 12, 0, size.width() - side - 16, h)),
                    Qt::AlignLeft | Qt::AlignVCenter);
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
        // The three waves have radii of 2.5, 3.8 and 5.1 u around the middle of the cone's mouth.
        // drawArc counts in sixteenths of a degree: each arc starts at -45 and spans 90, so it
        // opens to the right.
        const double r = (1.2 + 1.3 * i) * u;
        p.drawArc(QRectF(c.x() + u - r, c.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    p.setPen(Qt::black);
    // The word's room starts at 72 % of the height, just below the part kept for the speaker.
    if (!word.isEmpty())
        PIC_DrawCaption(p, PIC_FitCaption(word, int(h * 0.25), QRectF(2, h * 0.72, w - 4, h * 0.28)));
    return pm;
}

// The canvas size is repeated in PIC_WindowIcon, whose icon reports it before anything is drawn,
// so the two must stay equal.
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
    // Drawn without PIC_DrawCaption, so no caption is noted for this sign, and the font asked for
    // is the same at every picture size.
    p.drawText(pm.rect(), Qt::AlignCenter, "RF ON");
    return pm;
}

}  // namespace

// The lambdas capture by value because they run long after this call has returned. The key has to
// name each input that changes the pixels, or two different buttons would share one picture; the
// size is added by pixmap(). A green tick with "OK" on a transparent background has the key
// "round/4/2/00000000/OK".
PIC_Picture PIC_RoundButton(QSize size, PicSign sign, PicColour colour, const QString& word,
                            const QColor& background)
{
    return PIC_Picture(
        size, [=] { return QString::asprintf("round/%d/%d/%08x/", int(sign), int(colour), background.rgba()) + word; },
        [=] { return drawRoundButton(size, sign, colour, word, background); });
}

PIC_Picture PIC_WarningBanner(QSize size)
{
    return PIC_Picture(size, [] { return QStringLiteral("banner"); }, [=] { return drawWarningBanner(size); });
}

PIC_Picture PIC_Speaker(QSize size, const QColor& colour, const QString& word, const QColor& background)
{
    // Both colours go into the key with their alpha, so speakers that differ just in transparency
    // are kept apart.
    return PIC_Picture(
        size, [=] { return QString::asprintf("speaker/%08x/%08x/", colour.rgba(), background.rgba()) + word; },
        [=] { return drawSpeaker(size, colour, word, background); });
}

QIcon PIC_WindowIcon()
{
    // Size and key are fixed, so all calls share one drawing, although each returns an icon with
    // an engine of its own.
    return PIC_Picture(QSize(14, 15), [] { return QStringLiteral("window icon"); }, [] { return drawWindowIcon(); })
        .icon();
}

PIC_Picture PIC_RfOn(QSize size)
{
    return PIC_Picture(size, [] { return QStringLiteral("rf on"); }, [=] { return drawRfOn(size); });
}
