// The pictures of the toolkit's buttons and boxes, drawn by the program itself
// when a form is built: round coloured buttons with a white sign and a word,
// the warning banner and the small window icon.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

enum class PicSign { LeftArrow, RightArrow, UpArrow, Cross, Tick, Star };
enum class PicColour { Blue, Red, Green, Orange };

// A round button picture of the given size: a shaded disc of colour with a
// white sign, and the word (may be empty) in black beside the disc when the
// picture is wide, or below it when it is about square. The rest is background.
QPixmap PIC_RoundButton(QSize size, PicSign sign, PicColour colour, const QString& word,
                        const QColor& background = Qt::transparent);

// The warning banner: an orange triangle with an exclamation mark and, beside
// it, "Warning!" in black.
QPixmap PIC_WarningBanner(QSize size);

// A loudspeaker in colour with sound waves in front of it, and the word
// below it, on background.
QPixmap PIC_Speaker(QSize size, const QColor& colour, const QString& word,
                    const QColor& background = Qt::transparent);

// The 14 x 15 window icon of the dialogs.
QPixmap PIC_WindowIcon();
// The transmitter-on sign of the measurement screens: "RF ON" in white on red.
QPixmap PIC_RfOn(QSize size);
