// The large-digit font and the reading label: glyph placement, colours, the
// stand-in glyph for unknown characters, and the tap.
#include "toolkit/Arial_N_72.h"
#include "toolkit/MyLable.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The colours of the pixels that are not black, and their bounding box.
struct Ink {
    std::set<QRgb> colours;
    QRect box;
};

// Scans the area row by row; both edges are inclusive, as QRect's bottom() and right() name the
// last pixel inside. An area without ink gives an empty colour set and a null box, so callers
// compare the colours as well as the box.
Ink inkOf(const QImage& image, const QRect& area)
{
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // The mask drops the alpha byte: an opaque black pixel reads 0xff000000 and would
            // otherwise count as ink.
            const QRgb c = image.pixel(x, y) & 0xffffff;
            if (c != 0) {
                ink.colours.insert(c);
                // Uniting with a null rectangle yields the other one, so the first ink pixel sets
                // the box and later ones only widen it.
                ink.box |= QRect(x, y, 1, 1);
            }
        }
    return ink;
}

// Draws through a fresh label each time, so no text, colour or frame carries over from one image
// to the next.
QImage labelImage(const char* text, int colour)
{
    MyLable label;
    label.setValue(text, colour);
    return label.MakeImage();
}

// Written without alpha to match the masked values from inkOf.
constexpr QRgb kRed = 0xff0000, kYellow = 0xffff00, kGreen = 0x00ff00;

}  // namespace

TEST(LargeDigitFont, PlacementCentresTheSumOfTheAdvances)
{
    struct Case {
        const char* text;
        int width;  // sum of the advances
    };
    const Case cases[] = {
        {"-97.5 m", 362},   // 26 + 44 + 44 + 22 + 44 + 20 + 162
        {"-140.5 c", 382},
        {"nan m", 44 * 3 + 20 + 162},  // unknown letters advance like "0"
        {"", 0},
        {"-1234567.8 m", 26 + 44 * 8 + 22 + 20 + 162},  // wider than the image
    };
    // The expected positions depend on the image sizes only, so the pixels are left unfilled.
    // Equal widths give the same PenX; the two heights test PenY: (140 - 77) / 2 - 15 = 31 - 15 =
    // 16, with the half dropped.
    const QImage wide(440, 140, QImage::Format_RGB32), label(440, 100, QImage::Format_RGB32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Arial_N_72 font;
        font.SetForCenter(c.text, &wide);
        EXPECT_EQ(font.PenX, (440 - c.width) / 2);
        EXPECT_EQ(font.PenY, 16);
        font.SetForCenter(c.text, &label);
        EXPECT_EQ(font.PenY, -4);  // (100 - 77) / 2 - 15
    }
    Arial_N_72 font;
    // A text wider than the image is still centred, not moved to the left edge, so it starts and
    // ends 71 pixels outside.
    font.SetForCenter("-1234567.8 m", &wide);
    EXPECT_EQ(font.PenX, -71);  // (440 - 582) / 2
    EXPECT_EQ(Arial_N_72::GetWidth(' '), 20);
    EXPECT_EQ(Arial_N_72::GetWidth('x'), 44);
}

TEST(LargeDigitFont, StripsHoldEveryGlyphInItsCellInThreeColours)
{
    const QRgb inks[3] = {kRed, kYellow, kGreen};
    const QImage red = Arial_N_72::GlyphStrip(0);
    // Stops the test here on a wrong size, since the cells and loops below read fixed coordinates
    // up to 788, 76.
    ASSERT_EQ(red.size(), QSize(789, 77));
    for (int colour = 0; colour < 3; ++colour) {
        const QImage strip = Arial_N_72::GlyphStrip(colour);
        for (int i = 0; i < 14; ++i) {
            SCOPED_TRACE(testing::Message() << "colour " << colour << " glyph " << i);
            // A cell runs from its own start to the next one, so the last of the 14 glyphs needs a
            // fifteenth entry in the table.
            const QRect cell(Arial_N_72_Start[i], 0, Arial_N_72_Start[i + 1] - Arial_N_72_Start[i], 77);
            const Ink ink = inkOf(strip, cell);
            // Exactly one colour means the glyph edges have no blended shades.
            EXPECT_EQ(ink.colours, std::set<QRgb>{inks[colour]});
            // The glyph does not touch its neighbours' cells.
            EXPECT_GT(ink.box.left(), cell.left());
            EXPECT_LT(ink.box.right(), cell.right());
        }
        // Same layout in every colour: ink where the red strip has ink.
        for (int y = 0; y < 77; ++y)
            for (int x = 0; x < 789; ++x)
                ASSERT_EQ((strip.pixel(x, y) & 0xffffff) != 0, (red.pixel(x, y) & 0xffffff) != 0) << x << "," << y;
    }
    // "-" (a bar) is lower than the digits, "." sits at the baseline.
    const Ink digit = inkOf(red, QRect(44, 0, 44, 77));  // "1": flat at the baseline
    // The ten digits fill 0 to 439, the point 440 to 461, and the minus starts at 462.
    const Ink minus = inkOf(red, QRect(462, 0, 26, 77));
    const Ink point = inkOf(red, QRect(440, 0, 22, 77));
    EXPECT_GT(minus.box.top(), digit.box.top() + 10);
    EXPECT_LT(minus.box.bottom(), digit.box.bottom() - 10);
    EXPECT_EQ(point.box.bottom(), digit.box.bottom());
}

TEST(ReadingLabel, TextIsCentredInTheColourOfItsIndex)
{
    struct Case {
        const char* text;
        int colour;
        QRgb ink;
    };
    // Indexes outside 0 to 2, here 5 and -1, are drawn in red like index 0.
    const Case cases[] = {
        {"-97.5 m", 2, kGreen}, {"-140.5 c", 1, kYellow}, {"-77.0 m", 0, kRed},
        {"-77.0 m", 5, kRed},   {"-77.0 m", -1, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " colour " << c.colour);
        const QImage image = labelImage(c.text, c.colour);
        ASSERT_EQ(image.size(), QSize(440, 140));
        const Ink ink = inkOf(image, image.rect());
        EXPECT_EQ(ink.colours, std::set<QRgb>{c.ink});
        int width = 0;
        for (const char* p = c.text; *p; ++p)
            width += Arial_N_72::GetWidth(*p);
        // For "-97.5 m" the width is 362, so the text starts at 39 and its ink must lie within 40
        // to 400. The rows 16 to 92 are the 77 of a glyph from PenY 16.
        const int left = (440 - width) / 2;
        EXPECT_GT(ink.box.left(), left);
        EXPECT_LT(ink.box.right(), left + width);
        EXPECT_GE(ink.box.top(), 16);
        EXPECT_LE(ink.box.bottom(), 92);
    }
}

TEST(ReadingLabel, UnknownCharactersAreZerosAndSpacesStayBlack)
{
    // Whole images can be compared because an unknown character takes both the shape and the 44
    // pixel advance of "0", which leaves the centring unchanged.
    EXPECT_EQ(labelImage("n", 2), labelImage("0", 2));
    EXPECT_EQ(labelImage("-nan m", 0), labelImage("-000 m", 0));

    // "8 8": 44 + 20 + 44 pixels from x 166; the space is x 210 to 229.
    const QImage spaced = labelImage("8 8", 1);
    EXPECT_TRUE(inkOf(spaced, QRect(210, 0, 20, 140)).colours.empty());
    // Ink on both sides shows that the blank gap is the space and not an undrawn text.
    EXPECT_FALSE(inkOf(spaced, QRect(166, 0, 44, 140)).colours.empty());
    EXPECT_FALSE(inkOf(spaced, QRect(230, 0, 44, 140)).colours.empty());
}

TEST(ReadingLabel, StartsRedWithItsOwnTextAndCutsLongTexts)
{
    MyLable label;
    EXPECT_STREQ(label.ReadingText, "-9.876 m");
    EXPECT_EQ(label.ColourIndex, 0);
    EXPECT_EQ(inkOf(label.MakeImage(), QRect(0, 0, 440, 140)).colours, std::set<QRgb>{kRed});

    const std::string longText(150, '1');
    label.setValue(longText.c_str(), 2);
    // Of the 150 characters the first 102 are kept.
    EXPECT_EQ(std::string(label.ReadingText), longText.substr(0, 102));
    label.setValue(nullptr, 2);
    EXPECT_STREQ(label.ReadingText, "");

    // The text is empty by now, so any ink comes from the frame. It is red although the last
    // setValue passed index 2, green.
    label.ShowFrame = 1;
    const QImage framed = label.MakeImage();
    EXPECT_EQ(framed.pixel(1, 70) & 0xffffff, kRed);
    EXPECT_EQ(framed.pixel(220, 2) & 0xffffff, kRed);
}

TEST(ReadingLabel, ReleaseAsksForTheOtherUnits)
{
    MyLable label;
    label.resize(440, 100);
    // The spy counts only signals sent after it is made, so it comes before the first press.
    QSignalSpy toggles(&label, &MyLable::signal_ToggleUnits);
    QTest::mousePress(&label, Qt::LeftButton);
    EXPECT_EQ(toggles.count(), 0);
    QTest::mouseRelease(&label, Qt::LeftButton);
    EXPECT_EQ(toggles.count(), 1);
    // A click is a press and a release, and adds one signal, not two.
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(toggles.count(), 2);
}
