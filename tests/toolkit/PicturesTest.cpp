// Pictures drawn when first needed: pictures shared by the process, the
// picture of a label and the picture icon of a radio button.
#include "toolkit/Pictures.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A picture of size that counts its drawings: a red frame on blue, so that
// a scaled or shifted copy would not look the same.
PIC_Picture counted(QSize size, int* draws)
{
    return PIC_Picture(size, [size, draws] {
        ++*draws;
        QPixmap pm(size);
        pm.fill(Qt::blue);
        QPainter p(&pm);
        p.setPen(QPen(Qt::red, 3));
        p.drawRect(QRect(QPoint(1, 1), size - QSize(3, 3)));
        return pm;
    });
}

}  // namespace

// Pictures of one key and size are drawn once, by the first asked for its
// pixels, and share those pixels; another size is another picture. The key
// is not made before the picture is needed.
TEST(Pictures, SameKeyAndSizeDrawnOncePerProcess)
{
    static int run = 0;  // a key of its own for each repetition of the test
    const QString key = QStringLiteral("test/drawn once/%1").arg(++run);
    int keys = 0, draws = 0;
    auto shared = [&](QSize size) {
        return PIC_Picture(
            size,
            [&keys, key] {
                ++keys;
                return key;
            },
            [size, &draws] {
                ++draws;
                QPixmap pm(size);
                pm.fill(Qt::green);
                return pm;
            });
    };
    const int before = PIC_PicturesDrawn();
    const PIC_Picture first = shared(QSize(40, 20)), second = shared(QSize(40, 20)), wider = shared(QSize(41, 20));
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(second.size(), QSize(40, 20));

    const QPixmap pm = second.pixmap();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(first.pixmap().cacheKey(), pm.cacheKey());
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(wider.pixmap().size(), QSize(41, 20));
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(PIC_PicturesDrawn() - before, 2);
    // A copy asks no more: the picture keeps its pixels.
    const PIC_Picture copy = first;
    EXPECT_EQ(copy.pixmap().cacheKey(), pm.cacheKey());
    EXPECT_EQ(keys, 3);
}

// A label's picture is drawn when the label is first painted, shown or
// grabbed, once for every label of the picture; a label that stays hidden,
// or is hidden again before it is painted, draws nothing; and the label looks
// as if given the pixmap at once.
TEST(Pictures, LabelDrawnWhenFirstPainted)
{
    const QSize size(60, 30);
    int draws = 0;
    const PIC_Picture picture = counted(size, &draws);
    auto label = [&](QWidget* screen) {
        auto* l = new QLabel(screen);
        l->setGeometry(QRect(QPoint(5, 5), size));
        PIC_SetLabelPicture(l, picture);
        return l;
    };
    QWidget screen;
    QLabel* shown = label(&screen);
    QLabel* hidden = label(&screen);
    QLabel* flashed = label(&screen);
    hidden->hide();
    QWidget other;
    QLabel* grabbed = label(&other);
    EXPECT_EQ(draws, 0);

    screen.show();
    flashed->hide();
    EXPECT_TRUE(shown->pixmap().isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->pixmap().isNull(); }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(shown->pixmap().cacheKey(), picture.pixmap().cacheKey());
    EXPECT_TRUE(hidden->pixmap().isNull());
    EXPECT_TRUE(flashed->pixmap().isNull());

    auto* eager = new QLabel(&other);
    eager->setGeometry(grabbed->geometry());
    eager->setPixmap(picture.pixmap());
    EXPECT_EQ(grabbed->grab().toImage(), eager->grab().toImage());
    EXPECT_EQ(grabbed->pixmap().cacheKey(), picture.pixmap().cacheKey());

    hidden->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hidden->pixmap().isNull(); }, 2000));
    EXPECT_EQ(hidden->pixmap().cacheKey(), picture.pixmap().cacheKey());
    EXPECT_EQ(draws, 1);
    screen.hide();
}

// A radio button with a picture icon draws the picture when first painted
// and looks like one with an icon made from the drawn pixmap, checked or
// not, enabled or not.
TEST(Pictures, RadioIconDrawnWhenFirstPaintedLooksTheSame)
{
    const QSize size(64, 80);
    int draws = 0;
    const PIC_Picture picture = counted(size, &draws);
    QWidget screen;
    auto radio = [&](const QIcon& icon) {
        auto* rb = new QRadioButton(&screen);
        rb->setGeometry(0, 0, 85, 90);
        rb->setAutoExclusive(false);
        rb->setIcon(icon);
        rb->setIconSize(size);
        return rb;
    };
    int eagerDraws = 0;
    QRadioButton* lazy = radio(picture.icon());
    QRadioButton* drawn = radio(QIcon(counted(size, &eagerDraws).pixmap()));
    EXPECT_EQ(lazy->sizeHint(), drawn->sizeHint());
    EXPECT_EQ(draws, 0);
    for (bool checked : {false, true})
        for (bool enabled : {true, false}) {
            SCOPED_TRACE(testing::Message() << "checked " << checked << ", enabled " << enabled);
            for (QRadioButton* rb : {lazy, drawn}) {
                rb->setChecked(checked);
                rb->setEnabled(enabled);
            }
            EXPECT_EQ(lazy->grab().toImage(), drawn->grab().toImage());
        }
    EXPECT_EQ(draws, 1);
}
