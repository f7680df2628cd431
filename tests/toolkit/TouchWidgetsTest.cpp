// Touch widgets: finger scrolling of the list and the text view, tap fields
// the image widget, and the form's radio buttons and check boxes.
#include "TestRoot.h"

#include "toolkit/DImage.h"
#include "toolkit/DLabel.h"
#include "toolkit/DListBox.h"
#include "toolkit/DSelectLabel.h"
#include "toolkit/DTextView.h"
#include "toolkit/FormTools.h"

#include <QApplication>
#include <QPushButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Sends a mouse event to the viewport of a scroll area at (x, y).
void finger(QWidget* viewport, QEvent::Type type, int x, int y, Qt::MouseButtons buttons = Qt::LeftButton)
{
    const QPointF pos(x, y);
    QMouseEvent e(type, pos, viewport->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
}

}  // namespace

TEST(DListBox, DragScrollsPixelForPixelWithoutChangingTheSelection)
{
    DListBox list;
    for (int i = 0; i < 60; ++i)
        list.addItem(QString("Setup file %1 with a long name that runs past the edge").arg(i));
    list.resize(200, 150);
    list.show();
    QWidget* vp = list.viewport();
    list.verticalScrollBar()->setValue(20);
    list.horizontalScrollBar()->setValue(20);
    const int itemY = list.visualItemRect(list.item(5)).center().y();
    ASSERT_GT(itemY, 30);

    finger(vp, QEvent::MouseButtonPress, 50, itemY);
    ASSERT_EQ(list.currentRow(), 5);
    EXPECT_TRUE(list.item(5)->isSelected());
    finger(vp, QEvent::MouseMove, 40, itemY - 30);  // finger up and left: contents follow
    EXPECT_EQ(list.verticalScrollBar()->value(), 50);
    EXPECT_EQ(list.horizontalScrollBar()->value(), 30);
    finger(vp, QEvent::MouseMove, -1, -1);  // ignored
    EXPECT_EQ(list.verticalScrollBar()->value(), 50);
    finger(vp, QEvent::MouseMove, -1, itemY - 20);  // only x outside: scrolls
    EXPECT_EQ(list.verticalScrollBar()->value(), 40);
    EXPECT_EQ(list.horizontalScrollBar()->value(), 71);
    finger(vp, QEvent::MouseMove, 10, 10, Qt::NoButton);  // no finger down
    EXPECT_EQ(list.verticalScrollBar()->value(), 40);
    finger(vp, QEvent::MouseButtonRelease, -1, itemY - 20, Qt::NoButton);
    EXPECT_EQ(list.currentRow(), 5);
    EXPECT_EQ(list.selectedItems().size(), 1);
    EXPECT_TRUE(list.item(5)->isSelected());
}

namespace {

struct DragCase {
    int mode;
    std::vector<QPoint> moves;  // from a press at (100, 100)
    int dx, dy;                 // expected scroll
};

}  // namespace

TEST(DTextView, DragScrolling)
{
    const DragCase cases[] = {
        {0, {{60, 60}}, 0, 40},                // mode 0: vertical only
        {0, {{100, 130}, {100, 110}}, 0, -10},
        {1, {{95, 95}, {105, 105}}, 0, 0},     // within 5 pixels: no lock
        {1, {{94, 102}}, 6, 0},                // 6 right... locks horizontal
        {1, {{94, 103}}, 0, 0},                // 6 and 3: no lock yet
        {1, {{94, 103}, {80, 103}}, 14, 0},    // the lock taken later scrolls from there on
        {1, {{100, 94}, {130, 80}}, 0, 20},    // vertical lock ignores sideways movement
    };
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QString("Line %1 ").arg(i).repeated(20) + "\n";
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.mode);
        DTextView view;
        view.DragMode = c.mode;
        view.setLineWrapMode(QTextEdit::NoWrap);
        view.setPlainText(text);
        view.resize(300, 200);
        view.show();
        view.verticalScrollBar()->setValue(100);
        view.horizontalScrollBar()->setValue(100);
        finger(view.viewport(), QEvent::MouseButtonPress, 100, 100);
        for (const QPoint& p : c.moves)
            finger(view.viewport(), QEvent::MouseMove, p.x(), p.y());
        finger(view.viewport(), QEvent::MouseButtonRelease, c.moves.back().x(), c.moves.back().y(), Qt::NoButton);
        EXPECT_EQ(view.horizontalScrollBar()->value() - 100, c.dx);
        EXPECT_EQ(view.verticalScrollBar()->value() - 100, c.dy);
        EXPECT_FALSE(view.textCursor().hasSelection());
    }
}

TEST(DLabel, ReleaseAnywhereClicksAndSelectLabelStaysSelected)
{
    DLabel label;
    label.resize(100, 40);
    int clicks = 0;
    QObject::connect(&label, &DLabel::clicked, [&](QMouseEvent*) { ++clicks; });
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(300, 300));  // slid off
    EXPECT_EQ(clicks, 1);

    DSelectLabel select;
    select.resize(100, 40);
    QSignalSpy selected(&select, &DSelectLabel::Selected);
    EXPECT_EQ(select.text(), "Select");
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(&select, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(select.palette().color(QPalette::Window), QColor(255, 255, 0));
    select.UnSelect();
    EXPECT_EQ(select.palette().color(QPalette::Window), QColor(Qt::white));
}

TEST(DImage, PaintsTheDeviceFileUnscaledOrNothing)
{
    TestRoot root;
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(root.host("/pim/Snapshots/shot.png"))));

    QWidget background;
    background.resize(60, 60);
    background.setStyleSheet("background: blue");
    DImage image(&background);
    image.resize(40, 40);
    EXPECT_EQ(image.SetImage("/pim/Snapshots/shot.png"), 0);
    QImage shown = background.grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(5, 30), QColor(Qt::red));

    image.SetImage("/pim/Snapshots/missing.png");
    image.grab();  // draws nothing, fails nothing
    QSignalSpy clicked(&image, &DImage::clicked);
    QTest::mouseClick(&image, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(DImageView, SetImageTracesTheNameAndTheHtmlAndReleaseClicks)
{
    DImageView view;
    testing::internal::CaptureStdout();
    view.SetImage("/pim/Snapshots/shot.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DImageView::SetImage(...): Got Image File Name /pim/Snapshots/shot.png\n"
              "DImageView::SetImage(...): Test String <html><body><img src=/pim/Snapshots/shot.png /></body></html>\n");
    QSignalSpy clicked(&view, &DImageView::clicked);
    finger(view.viewport(), QEvent::MouseButtonPress, 10, 10);
    EXPECT_EQ(clicked.count(), 0);
    finger(view.viewport(), QEvent::MouseButtonRelease, 10, 10, Qt::NoButton);
    EXPECT_EQ(clicked.count(), 1);
}

// A radio button or check box placed by a form takes a tap anywhere in its
// place, also far right of a short label, where Qt's own takes none.
TEST(FormButtons, TapAnywhereInThePlaceSelects)
{
    QWidget form;
    form.resize(400, 100);
    auto* radio = FORM_Place<QRadioButton>(&form, "rbtn_On", QRect(0, 0, 300, 40));
    radio->setText("On");
    auto* check = FORM_Place<QCheckBox>(&form, "chk_On", QRect(0, 50, 300, 40));
    check->setText("On");
    auto* plain = new QRadioButton("On", &form);
    plain->setGeometry(0, 0, 300, 40);
    plain->hide();
    form.show();

    const QPoint farRight(290, 35);  // bottom right corner, beside the label
    QTest::mouseClick(radio, Qt::LeftButton, {}, farRight);
    EXPECT_TRUE(radio->isChecked());
    QTest::mouseClick(check, Qt::LeftButton, {}, farRight);
    EXPECT_TRUE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(150, 5));
    EXPECT_FALSE(check->isChecked());

    // Qt's own radio button ignores the same tap.
    radio->hide();
    plain->show();
    QTest::mouseClick(plain, Qt::LeftButton, {}, farRight);
    EXPECT_FALSE(plain->isChecked());
}

// A picture button draws its picture when it is first painted, once, and
// looks exactly like a button made from the drawn pixmap, enabled or not.
TEST(FormButtons, PictureDrawnWhenFirstPaintedLooksTheSame)
{
    const QSize size(100, 100);
    auto draw = [size] { return PIC_RoundButton(size, PicSign::Tick, PicColour::Green, "OK").pixmap(); };
    int draws = 0;
    const PIC_Picture counted(size, [&] {
        ++draws;
        return draw();
    });
    QWidget screen;
    QPushButton* lazy = FORM_PictureButton(&screen, "lazy", QRect(0, 0, 106, 106), counted, QFont());
    QPushButton* drawn = FORM_PictureButton(&screen, "drawn", QRect(0, 0, 106, 106), draw(), QFont());
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(lazy->iconSize(), size);
    EXPECT_EQ(lazy->sizeHint(), drawn->sizeHint());
    EXPECT_EQ(lazy->icon().actualSize(QSize(50, 40)), drawn->icon().actualSize(QSize(50, 40)));
    EXPECT_EQ(draws, 0);

    for (bool enabled : {true, false}) {
        lazy->setEnabled(enabled);
        drawn->setEnabled(enabled);
        EXPECT_EQ(lazy->grab().toImage(), drawn->grab().toImage()) << enabled;
    }
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(counted.pixmap().toImage(), draw().toImage());
    EXPECT_EQ(draws, 1);
}
