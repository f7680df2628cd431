/*
 * Moves a scroll area through its own scroll bars and prepares the text views that are scrolled
 * that way.
 */
#include "toolkit/TouchScroll.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTextBrowser>

void TOUCH_ScrollBy(QAbstractScrollArea* area, int dx, int dy)
{
    if (dx)
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + dx);
    if (dy)
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + dy);
}

void TOUCH_SetupTextView(QTextBrowser* view, const char* name)
{
    if (name)
        view->setObjectName(name);
    view->setOpenLinks(false);
    // A bar hidden by policy still keeps its range and value, so TOUCH_ScrollBy can go on moving
    // the view.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setCursor(Qt::BlankCursor);
    view->viewport()->setCursor(Qt::BlankCursor);
}
