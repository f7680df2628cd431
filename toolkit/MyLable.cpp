/*
 * Keeps a reading as text and colour index and paints it as a picture. setValue stores both and
 * calls update(), and the paint event that follows draws a fresh MakeImage() at the widget's top
 * left corner.
 */
#include "toolkit/MyLable.h"

#include "toolkit/Arial_N_72.h"
#include "toolkit/FormTools.h"

#include <QPainter>
#include <cstring>

MyLable::MyLable(QWidget* parent, const char* name) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    setAttribute(Qt::WA_OpaquePaintEvent);
    FORM_BlankCursor(this, false);
    std::strcpy(ReadingText, "-9.876 m");
}

void MyLable::setValue(const char* text, int colour)
{
    std::strncpy(ReadingText, text ? text : "", sizeof ReadingText - 1);
    // strncpy writes no terminator when the text fills all 102 places, so the last byte is set by
    // hand.
    ReadingText[sizeof ReadingText - 1] = '\0';
    ColourIndex = colour;
    update();
}

QImage MyLable::MakeImage() const
{
    QImage image(440, 140, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    Arial_N_72().PaintText(&p, &image, 0, 0, ReadingText, ColourIndex);
    if (ShowFrame) {
        p.setPen(QPen(QColor(255, 0, 0), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(1, 2, 438, 138);
    }
    return image;
}

// The empty override leaves the press accepted, where QWidget's own handler would pass it on to
// the parent.
void MyLable::mousePressEvent(QMouseEvent*) {}

void MyLable::mouseReleaseEvent(QMouseEvent*)
{
    emit signal_ToggleUnits();
}

void MyLable::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, MakeImage());
}
