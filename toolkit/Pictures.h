// The pictures of the toolkit's buttons and boxes, drawn by the program itself
// (button pictures when first shown): round coloured buttons with a white sign and a word,
// the warning banner and the small window icon.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

// A picture drawn only when it is first needed: its size is known at once,
// its pixels when pixmap() (or the conversion to QPixmap) asks for them. A
// screen that is never shown never draws the pictures of its buttons.
class PIC_Picture {
public:
    // Once drawn, the pixmap is kept for later requests while a copy of the
    // picture (or an icon made from it) lives.
    PIC_Picture(QSize size, std::function<QPixmap()> draw);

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

enum class PicSign { LeftArrow, RightArrow, UpArrow, Cross, Tick, Star };
enum class PicColour { Blue, Red, Green, Orange };

// A round button picture of the given size: a shaded disc of colour with a
// white sign, and the word (may be empty) in black beside the disc when the
// picture is wide, or below it when it is about square. The rest is background.
PIC_Picture PIC_RoundButton(QSize size, PicSign sign, PicColour colour, const QString& word,
                            const QColor& background = Qt::transparent);

// The warning banner: an orange triangle with an exclamation mark and, beside
// it, "Warning!" in black.
PIC_Picture PIC_WarningBanner(QSize size);

// The pictures below are drawn once per size (and colours and word) and
// shared by every screen that asks for them.

// A loudspeaker in colour with sound waves in front of it, and the word
// below it, on background; drawn when first asked for (its icon() when first
// painted).
PIC_Picture PIC_Speaker(QSize size, const QColor& colour, const QString& word,
                        const QColor& background = Qt::transparent);

// The 14 x 15 window icon of the dialogs.
QPixmap PIC_WindowIcon();
// The transmitter-on sign of the measurement screens: "RF ON" in white on red;
// drawn when first asked for.
PIC_Picture PIC_RfOn(QSize size);
