// Captions and texts keep to the smallest text size: a caption too long for
// its room breaks onto two lines and a picture's drawing gives up room before
// the caption gets smaller; a label breaks its text rather than shrink below
// the smallest size; a spin box's arrows are a fingertip wide.
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QFont captionFont(int px)
{
    QFont f(QStringLiteral("Helvetica"));
    f.setBold(true);
    f.setPixelSize(px);
    return f;
}

// The width text takes when drawn in the caption font at px.
int widthOf(const QString& text, int px)
{
    return QFontMetrics(captionFont(px)).boundingRect(QRect(0, 0, 10000, 1000), Qt::AlignLeft, text).width();
}

}  // namespace

TEST(CaptionFit, LargestSizeOnOneLineElseTwoAndTheDrawingGivesWayFirst)
{
    FORM_InstallLook();
    const int reading = widthOf("Reading", 20);
    const double record = widthOf("Record Reading", 20);
    // A drawing of side s at the left leaves the rest of a 300 x 100 picture.
    auto beside = [](double s) { return QRectF(s, 0, 300 - s, 100); };
    struct Case {
        const char* what;
        QString caption;
        int maxPx;
        double artSide, minArtSide;
        std::function<QRectF(double)> room;
        int px;
        QString lines;
        double side;
        bool fits;
    };
    const Case cases[] = {
        {"room to spare", "Record Reading", 20, 0, 0, [](double) { return QRectF(0, 0, 400, 100); }, 20,
         "Record Reading", 0, true},
        {"too wide for one line: two at the same size", "Record Reading", 20, 0, 0,
         [=](double) { return QRectF(0, 0, reading + 2, 100); }, 20, "Record\nReading", 0, true},
        {"the drawing shrinks just enough for one line", "Record Reading", 20, 300 - record + 10,
         300 - record - 10, beside, 20, "Record Reading", 300 - record, true},
        {"a slash is a place to break", "Sector/Feeder", 20, 0, 0,
         [](double) { return QRectF(0, 0, std::max(widthOf("Sector/", 20), widthOf("Feeder", 20)) + 2, 100); },
         20, "Sector/\nFeeder", 0, true},
        {"no size fits: the smallest, on two lines", "Record Reading", 20, 40, 30,
         [](double s) { return QRectF(s, 0, 60 - s, 20); }, PIC_SmallestTextPx, "Record\nReading", 30, false},
        {"a room for small type still gets the smallest size", "OK", 8, 0, 0,
         [](double) { return QRectF(0, 0, 200, 100); }, PIC_SmallestTextPx, "OK", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PIC_Caption fit = PIC_FitCaption(c.caption, c.maxPx, c.artSide, c.minArtSide, c.room);
        EXPECT_EQ(fit.font.pixelSize(), c.px);
        EXPECT_TRUE(fit.font.bold());
        EXPECT_EQ(fit.lines, c.lines);
        EXPECT_EQ(fit.artSide, c.side);
        EXPECT_EQ(fit.room, c.room(c.side));
        EXPECT_EQ(fit.fits, c.fits);
    }
}

// A round button picture notes the caption it drew, at no less than the
// smallest size even in a narrow picture, and a button showing the picture
// gives it back; other pixmaps have none.
TEST(CaptionFit, PicturesNoteTheirCaptions)
{
    FORM_InstallLook();
    QWidget screen;
    for (const QSize size : {QSize(150, 80), QSize(100, 100)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const PIC_Picture picture = PIC_RoundButton(size, PicSign::Tick, PicColour::Blue, "New Sector/Feeder");
        QPushButton* button = FORM_PictureButton(&screen, "button", QRect(QPoint(0, 0), size), picture, QFont());
        const QList<PIC_DrawnCaption> captions = PIC_CaptionsOf(button->icon().pixmap(button->iconSize()));
        ASSERT_EQ(captions.size(), 1);
        EXPECT_EQ(QString(captions[0].text).remove('\n'), "New Sector/Feeder");
        EXPECT_GE(captions[0].pixelSize, PIC_SmallestTextPx);
        EXPECT_TRUE(captions[0].fits);
        EXPECT_EQ(PIC_CaptionsOf(picture.pixmap()).size(), 1);
    }
    EXPECT_TRUE(PIC_CaptionsOf(PIC_RoundButton(QSize(60, 60), PicSign::Tick, PicColour::Blue, "").pixmap()).isEmpty());
    QPixmap plain(40, 40);
    plain.fill(Qt::red);
    EXPECT_TRUE(PIC_CaptionsOf(plain).isEmpty());
}

// A label too narrow for its text at the smallest size breaks it into lines
// at a size where that fits; given a short text again, it takes its
// form's font and line breaking back. A button never goes below the smallest
// size.
TEST(TextFit, ALabelBreaksItsTextRatherThanShrinkBelowTheSmallestSize)
{
    FORM_InstallLook();
    QWidget screen;
    const QFont designed = FORM_Font("helvetica", 24, true);
    auto* label = new QLabel("Record Last Tx ON reading", &screen);
    label->setGeometry(0, 0, 120, 60);
    label->setFont(designed);
    FORM_FitText(label);
    EXPECT_TRUE(label->wordWrap());
    const int wrapped = label->font().pixelSize();
    EXPECT_GE(wrapped, PIC_SmallestTextPx);
    EXPECT_LT(wrapped, 24);

    label->setText("OK");
    FORM_FitText(label);
    EXPECT_FALSE(label->wordWrap());
    EXPECT_EQ(label->font(), designed);

    auto* button = new QPushButton("A caption far too long for a small button", &screen);
    button->setGeometry(0, 0, 80, 40);
    button->setFont(designed);
    FORM_FitText(button);
    EXPECT_EQ(button->font().pixelSize(), PIC_SmallestTextPx);
}

// The touch spin box steps with a tap anywhere on its wide arrow buttons,
// and a tap on its value does nothing.
TEST(TouchSpinBox, TheWholeFingertipWideArrowTakesATap)
{
    FORM_InstallLook();
    QWidget screen;
    FORM_SetBackground(&screen, Qt::black);
    auto* spin = new QSpinBox(&screen);
    spin->setGeometry(10, 10, 280, 90);
    spin->setRange(15, 240);
    spin->setSingleStep(15);
    spin->setValue(60);
    FORM_TouchSpinBox(spin);
    screen.resize(300, 110);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    QStyleOptionSpinBox opt;
    opt.initFrom(spin);
    opt.frame = spin->hasFrame();
    opt.buttonSymbols = spin->buttonSymbols();
    const QRect up = spin->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, spin);
    const QRect down = spin->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxDown, spin);
    EXPECT_EQ(up.width(), FORM_FingertipPx);
    EXPECT_EQ(down.width(), FORM_FingertipPx);
    EXPECT_GE(up.left(), spin->width() - FORM_FingertipPx - 4);

    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(up.left() + 3, up.center().y()));
    EXPECT_EQ(spin->value(), 75);
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(down.left() + 3, down.center().y()));
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(down.left() + 3, down.center().y()));
    EXPECT_EQ(spin->value(), 45);
    QTest::mouseClick(spin->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(spin->value(), 45);
    screen.hide();
}
