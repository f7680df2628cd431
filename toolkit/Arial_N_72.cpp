/*
 * Paints a short reading in large characters by copying cells out of a pre-drawn strip. PaintText
 * takes the strip of the wanted colour, sets the pen so that the whole text is centred, then
 * copies one cell per character while the pen moves right by each width. The edge table, the strip
 * drawing and the width lookup share one glyph index, so their orders must agree.
 */
#include "toolkit/Arial_N_72.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

// Each width is the gap to the next edge: 462 - 440 = 22 for ".", 788 - 650 = 138 for "c".
const int Arial_N_72_Start[15] = {0, 44, 88, 132, 176, 220, 264, 308, 352, 396, 440, 462, 488, 650, 788};

namespace {

constexpr int kStripWidth = 789;
constexpr int kStripHeight = 77;
constexpr int kSpaceAdvance = 20;

// Glyph index of c; -1 for a space. Characters without a glyph use "0".
int glyphIndex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    switch (c) {
    case ' ': return -1;
    case '.': return 10;
    case '-': return 11;
    case 'm': return 12;
    case 'c': return 13;
    default: return 0;
    }
}

QColor glyphColour(int colour)
{
    switch (colour) {
    case 1: return QColor(255, 255, 0);
    case 2: return QColor(0, 255, 0);
    default: return QColor(255, 0, 0);
    }
}

// Draws the strip: each glyph in a bold sans-serif face 72 pixels high,
// centred in its cell, on black, without smoothing so the strip holds only
// the background and the glyph colour.
QImage drawStrip(const QColor& ink)
{
    static const char* const texts[14] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                          ".", "-", "dBm", "dBc"};
    QImage strip(kStripWidth, kStripHeight, QImage::Format_RGB32);
    strip.fill(Qt::black);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(72);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    // Digits and symbols share one baseline that centres the digits' height.
    const int baseline = (kStripHeight + metrics.capHeight()) / 2;
    QPainter p(&strip);
    p.setFont(font);
    p.setPen(ink);
    for (int i = 0; i < 14; ++i) {
        const QString text = QString::fromLatin1(texts[i]);
        const int cell = Arial_N_72_Start[i + 1] - Arial_N_72_Start[i];
        const int x = Arial_N_72_Start[i] + (cell - metrics.horizontalAdvance(text)) / 2;
        // The clip keeps text wider than its cell out of the neighbouring cell, which would
        // otherwise show a sliver of it when copied.
        p.setClipRect(Arial_N_72_Start[i], 0, cell, kStripHeight);
        p.drawText(x, baseline, text);
    }
    return strip;
}

}  // namespace

QImage Arial_N_72::GlyphStrip(int colour)
{
    static const QImage strips[3] = {drawStrip(glyphColour(0)), drawStrip(glyphColour(1)),
                                     drawStrip(glyphColour(2))};
    return strips[colour == 1 || colour == 2 ? colour : 0];
}

int Arial_N_72::GetWidth(char c)
{
    const int i = glyphIndex(c);
    return i < 0 ? kSpaceAdvance : Arial_N_72_Start[i + 1] - Arial_N_72_Start[i];
}

void Arial_N_72::SetForCenter(const char* text, const QPaintDevice* target)
{
    // PaintChar advances by these same widths, so the sum is how far the pen will travel: "-97.5"
    // is 26 + 44 + 44 + 22 + 44 = 180, and a target 320 wide puts the pen at 70.
    int width = 0;
    for (const char* c = text; *c; ++c)
        width += GetWidth(*c);
    PenX = (target->width() - width) / 2;
    PenY = (target->height() - kStripHeight) / 2 - 15;
}

void Arial_N_72::PaintChar(QPainter* p, char c)
{
    const int i = glyphIndex(c);
    if (i < 0) {
        PenX += kSpaceAdvance;
        return;
    }
    const int width = GetWidth(c);
    // strip_ must hold a strip by now; PaintText loads it before its first call.
    p->drawImage(PenX, PenY, strip_, Arial_N_72_Start[i], 0, width, strip_.height());
    PenX += width;
}

void Arial_N_72::PaintText(QPainter* p, const QPaintDevice* target, int, int, const char* text, int colour)
{
    strip_ = GlyphStrip(colour);
    SetForCenter(text, target);
    for (const char* c = text; *c; ++c)
        PaintChar(p, *c);
}
