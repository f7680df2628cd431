// Small helpers that every generated form and screen uses: fonts sized in
// pixels (the screen's 800 x 600 layout was drawn for point sizes at 72 dpi),
// picture buttons whose caption is drawn into their picture at run time, and
// the blank pointer of the touch screen.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QAbstractButton;
class QWidget;

QFont FORM_Font(const QString& family, int size, bool bold = false);

// A picture of the given size: a rounded face with the caption centred on it
// ("\n" breaks lines).
QPixmap FORM_CaptionPicture(const QString& caption, const QSize& size,
                            const QColor& face = QColor(40, 40, 120),
                            const QColor& ink = Qt::white);

// Gives the button a caption picture of its own size and no text.
void FORM_SetCaptionPicture(QAbstractButton* button, const QString& caption,
                            const QColor& face = QColor(40, 40, 120),
                            const QColor& ink = Qt::white);

// The blank pointer on the widget and on every widget inside it.
void FORM_SetBlankCursor(QWidget* widget);

// A child widget of a generated form: named (objectName) and placed.
template <typename W>
W* FORM_Create(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    W* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}
