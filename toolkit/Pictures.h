// The pictures of the toolkit's buttons and boxes, drawn by the program itself
// when first shown: round coloured buttons with a white sign and a word, the
// warning banner, the loudspeaker, the RF ON sign and the small window icon.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QPainter;

// The smallest size, in pixels, of the texts of the screens' labels, buttons
// and the captions drawn into their pictures (the size of the forms'
// smallest labels). A text that does not fit its place at this size breaks
// onto two lines instead of getting smaller.
constexpr int PIC_SmallestTextPx = 14;

// A picture drawn only when it is first needed: its size is known at once,
// its pixels when pixmap() (or the conversion to QPixmap) asks for them. A
// screen that is never shown never draws the pictures of its buttons.
class PIC_Picture {
public:
    // Once drawn, the pixmap is kept for later requests while a copy of the
    // picture (or an icon made from it) lives.
    PIC_Picture(QSize size, std::function<QPixmap()> draw);
    // A picture drawn once per process: the pictures of the same size and
    // key (made when the picture is first needed) show the pixels of the
    // first one drawn; pixmaps are shared until written. GUI thread only,
    // like every pixmap.
    PIC_Picture(QSize size, std::function<QString()> key, std::function<QPixmap()> draw);

    QSize size() const { return size_; }
    QPixmap pixmap() const;
    operator QPixmap() const { return pixmap(); }
    // An icon of the picture that draws it when first painted or asked for
    // a pixmap, and paints exactly as an icon made from the pixmap would.
    QIcon icon() const;

private:
    struct Drawing;
    QSize size_;
    std::shared_ptr<Drawing> drawing_;
};

// How many pictures this process has drawn so far (a shared picture once):
// building a screen that is not shown draws none.
int PIC_PicturesDrawn();

// The label shows picture, drawn when the label is first painted (screens
// are built at start-up and most are never shown; a label hidden again
// before it is painted draws nothing).
void PIC_SetLabelPicture(QLabel* label, const PIC_Picture& picture);

// A caption laid out in the room a picture's drawing leaves it.
struct PIC_Caption {
    QFont font;       // bold sans-serif, at its pixel size
    QString lines;    // the caption, with a line break where it breaks in two
    QRectF room;      // where it is drawn
    double artSide = 0;  // the side the drawing keeps
    bool fits = false;   // false: it is cut even at the smallest size
};

// Lays caption out in bold sans-serif. The drawing beside it takes a side
// from artSide down to minArtSide and leaves the caption room(side). The
// caption takes the largest size from maxPx down to PIC_SmallestTextPx (and
// never more than the smallest when maxPx is under it) at which it fits on
// one line, or else on two (broken after a space or a slash), and the
// drawing the largest side that leaves it that room: the drawing gives up
// room before the caption gets smaller. A caption that fits at no such size
// takes the smallest size on two lines and the smallest drawing.
PIC_Caption PIC_FitCaption(const QString& caption, int maxPx, double artSide, double minArtSide,
                           const std::function<QRectF(double side)>& room);
// The same in a room of its own.
PIC_Caption PIC_FitCaption(const QString& caption, int maxPx, const QRectF& room);

// Draws a laid-out caption in the painter's pen, aligned in its room. Drawn
// while a picture draws its pixels, it is noted for PIC_CaptionsOf.
void PIC_DrawCaption(QPainter& p, const PIC_Caption& caption, Qt::Alignment alignment = Qt::AlignCenter);

// What is noted of a caption drawn into a picture.
struct PIC_DrawnCaption {
    QString text;
    int pixelSize = 0;
    bool fits = false;
};
// The captions drawn into a picture's pixels with PIC_DrawCaption; pixmap
// is the picture's pixmap or a copy of it (a button's icon gives it back at
// the picture's size). Empty for any other pixmap. GUI thread only.
QList<PIC_DrawnCaption> PIC_CaptionsOf(const QPixmap& pixmap);

// The pictures below are drawn when first needed, once per size (and sign,
// colours and word), and shared by every screen that asks for them.

enum class PicSign { LeftArrow, RightArrow, UpArrow, Cross, Tick, Star };
enum class PicColour { Blue, Red, Green, Orange };

// A round button picture of the given size: a shaded disc of colour with a
// white sign, and the word (may be empty) in black beside the disc when the
// picture is wide, or below it when it is about square, laid out as
// PIC_FitCaption lays it out (the disc keeps at least 3/5 of its side). The
// rest is background.
PIC_Picture PIC_RoundButton(QSize size, PicSign sign, PicColour colour, const QString& word,
                            const QColor& background = Qt::transparent);

// The warning banner: an orange triangle with an exclamation mark and, beside
// it, "Warning!" in black.
PIC_Picture PIC_WarningBanner(QSize size);

// A loudspeaker in colour with sound waves in front of it, and the word
// below it, on background.
PIC_Picture PIC_Speaker(QSize size, const QColor& colour, const QString& word,
                        const QColor& background = Qt::transparent);

// The 14 x 15 window icon of the dialogs, drawn when first painted or asked
// for a pixmap.
QIcon PIC_WindowIcon();
// The transmitter-on sign of the measurement screens: "RF ON" in white on red.
PIC_Picture PIC_RfOn(QSize size);
