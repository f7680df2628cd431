// The large-digit font of the reading label: digits, a decimal point, a minus
// sign, a space and the two unit symbols "m" (dBm) and "c" (dBc), copied from
// a 789 x 77 glyph strip in red, yellow or green on black and centred in a
// target image.
#pragma once

#include <QImage>

class QPaintDevice;
class QPainter;

class Arial_N_72 {
public:
    Arial_N_72() = default;
    virtual ~Arial_N_72() = default;

    // Advance of c in pixels: 20 for a space, the glyph width for a glyph,
    // and 44 (the width of "0", which stands in for it) for anything else.
    static int GetWidth(char c);
    // Places the pen so that text comes out centred in target: pen x is
    // (target width - text width) / 2, pen y (target height - 77) / 2 - 15.
    void SetForCenter(const char* text, const QPaintDevice* target);
    // Copies the glyph of c from the strip to the pen and advances the pen;
    // a space only advances it by 20.
    void PaintChar(QPainter* p, char c);
    // Loads the strip of colour (1 yellow, 2 green, anything else red),
    // centres text in target and paints it. The two ints are not used.
    void PaintText(QPainter* p, const QPaintDevice* target, int, int, const char* text, int colour);

    // The glyph strip of a colour index, built once from the glyph table.
    static QImage GlyphStrip(int colour);

    int PenX = 0;
    int PenY = 0;

private:
    QImage strip_;  // the current strip; empty until PaintText
};

// Left edges of the glyphs "0" to "9", ".", "-", "m" and "c" in the strip;
// the last entry is the right edge of the last glyph.
extern const int Arial_N_72_Start[15];
