#include "toolkit/FormTools.h"

#include "toolkit/Pictures.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <QtGlobal>

QFont FORM_Font(const QString& family, int size, bool bold)
{
    QFont f(family);
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

QFont FORM_Font(const QFont& base, int size, bool bold)
{
    QFont f(base);
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

void FORM_BlankCursor(QWidget* w, bool children)
{
    w->setCursor(Qt::BlankCursor);
    if (children)
        for (QWidget* child : w->findChildren<QWidget*>())
            child->setCursor(Qt::BlankCursor);
}

void FORM_SetBackground(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void FORM_SetupDialog(QDialog* d, const char* name, const char* fallback, bool modal, QSize size,
                      bool fixed, const QString& caption, const QColor& background)
{
    d->setObjectName(QString::fromUtf8(name && *name ? name : fallback));
    d->setModal(modal);
    d->resize(size);
    if (fixed) {
        d->setFixedSize(size);
        d->setBaseSize(size);
    }
    d->setWindowTitle(caption);
    d->setWindowIcon(QIcon(PIC_WindowIcon()));
    d->setFocusPolicy(Qt::NoFocus);
    FORM_SetBackground(d, background);
}

QGroupBox* FORM_ExclusiveGroup(QWidget* parent, const char* name, const QString& title, const QRect& place,
                               QButtonGroup** buttons)
{
    auto* box = FORM_Place<QGroupBox>(parent, name, place);
    box->setTitle(title);
    *buttons = new QButtonGroup(parent);
    (*buttons)->setExclusive(true);
    return box;
}

QRadioButton* FORM_RadioButton(QGroupBox* box, QButtonGroup* buttons, const char* name, const QString& text,
                               const QRect& place)
{
    auto* rb = FORM_Place<QRadioButton>(box, name, place);
    rb->setText(text);
    rb->setFocusPolicy(Qt::NoFocus);
    buttons->addButton(rb);
    return rb;
}

QPushButton* FORM_PictureButton(QWidget* parent, const char* name, const QRect& place,
                                const QPixmap& picture, const QFont& font)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setFont(font);
    b->setIcon(QIcon(picture));
    b->setIconSize(picture.size());
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::BlankCursor);
    return b;
}

namespace {

class EscapeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    }
};

}  // namespace

void FORM_IgnoreEscape(QDialog* d)
{
    d->installEventFilter(new EscapeFilter(d));
}

void FORM_NotImplemented(const char* slot)
{
    qWarning("%s: Not implemented yet!", slot);
}

bool FORM_TouchRadioButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

bool FORM_TouchCheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}
