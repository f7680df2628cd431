#include "toolkit/TouchScroll.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

void TOUCH_ScrollBy(QAbstractScrollArea* area, int dx, int dy)
{
    if (dx)
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + dx);
    if (dy)
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + dy);
}
