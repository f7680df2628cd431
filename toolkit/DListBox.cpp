#include "toolkit/DListBox.h"

#include "toolkit/TouchScroll.h"

#include <QMouseEvent>
#include <QScrollBar>

DListBox::DListBox(QWidget* parent, const char* name) : QListWidget(parent)
{
    if (name)
        setObjectName(name);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Switched off, the horizontal bar would make the list cut its items at
    // the viewport's width; a bar of no height keeps long items whole, so a
    // drag can bring their ends into view, and shows nothing.
    horizontalScrollBar()->setStyleSheet("QScrollBar { height: 0px; }");
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void DListBox::mousePressEvent(QMouseEvent* e)
{
    QListWidget::mousePressEvent(e);
    LastX = e->position().toPoint().x();
    LastY = e->position().toPoint().y();
}

// The list's own move handling is left out, so a drag never selects.
void DListBox::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (e->buttons() == Qt::NoButton || (p.x() < 0 && p.y() < 0))
        return;
    TOUCH_ScrollBy(this, LastX - p.x(), LastY - p.y());
    LastX = p.x();
    LastY = p.y();
}
