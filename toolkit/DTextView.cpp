/*
 * Turns finger drags into scrolling: a press records the start point, and each move scrolls by the
 * distance from the previous move, with DragLock choosing the axis in mode 1.
 */
#include "toolkit/DTextView.h"

#include "toolkit/TouchScroll.h"

#include <QMouseEvent>
#include <cstdlib>

DTextView::DTextView(QWidget* parent, const char* name) : QTextBrowser(parent)
{
    TOUCH_SetupTextView(this, name);
    // Moves count only while the finger is down, as on the touch screen;
    // the browser's hover tracking is for links, which are off.
    viewport()->setMouseTracking(false);
}

void DTextView::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    PressX = LastX = p.x();
    PressY = LastY = p.y();
    DragLock = 0;
}

void DTextView::mouseReleaseEvent(QMouseEvent*)
{
    DragLock = 0;
}

void DTextView::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (DragMode == 0) {
        TOUCH_ScrollBy(this, 0, LastY - p.y());
    } else if (DragMode == 1) {
        if (DragLock == 0) {
            const int dx = std::abs(PressX - p.x()), dy = std::abs(PressY - p.y());
            // The lock needs over 5 pixels from the press and a 3:1 lean: 6 across and 2 down
            // locks horizontal, 6 and 3 stays undecided.
            if (dx > 5 || dy > 5) {
                if (dx >= 3 * dy)
                    DragLock = 1;
                else if (dy >= 3 * dx)
                    DragLock = 2;
            }
        }
        if (DragLock == 1)
            TOUCH_ScrollBy(this, LastX - p.x(), 0);
        else if (DragLock == 2)
            TOUCH_ScrollBy(this, 0, LastY - p.y());
    }
    // Updated even while undecided, so the view does not jump when the lock engages.
    LastX = p.x();
    LastY = p.y();
}
