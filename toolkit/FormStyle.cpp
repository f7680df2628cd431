/*
 * Builds pixel-sized fonts, paints button captions into pictures and blanks the pointer over whole
 * widget trees.
 */
#include "toolkit/FormStyle.h"

#include <QAbstractButton>
#include <QPainter>
#include <QWidget>

QFont FORM_Font(const QString& family, int size, bool bold)
{
    QFont font(family);
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

QPixmap FORM_CaptionPicture(const QString& caption, const QSize& size, const QColor& face,
                            const QColor& ink)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2 pixel pen reaches 1 pixel outside the box, so the 1.5 inset keeps the outline inside
    // the picture.
    const QRectF box = QRectF(picture.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(face.lighter(160), 2));
    p.setBrush(face);
    p.drawRoundedRect(box, 8, 8);

    // The largest bold font up to a third of the height that fits the face.
    const QRect textBox = picture.rect().adjusted(6, 6, -6, -6);
    // A height of 90 starts at 30 and shrinks by 1 until the caption fits; at 8 it stops, fitting
    // or not.
    QFont font = FORM_Font(QStringLiteral("helvetica"), qMax(8, size.height() / 3), true);
    while (font.pixelSize() > 8
           && !textBox.contains(QFontMetrics(font).boundingRect(textBox, Qt::AlignCenter, caption)))
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(textBox, Qt::AlignCenter, caption);
    return picture;
}

void FORM_SetCaptionPicture(QAbstractButton* button, const QString& caption, const QColor& face,
                            const QColor& ink)
{
    // The picture is drawn for the button's present size, so set the geometry first and call again
    // after a resize.
    const QSize size = button->size() - QSize(6, 6);
    button->setText(QString());
    button->setIcon(QIcon(FORM_CaptionPicture(caption, size, face, ink)));
    button->setIconSize(size);
}

void FORM_SetBlankCursor(QWidget* widget)
{
    // Children with a cursor of their own would not inherit this one.
    widget->setCursor(Qt::BlankCursor);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->setCursor(Qt::BlankCursor);
}
