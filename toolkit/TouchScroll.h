// Scrolling of a scroll area's contents by a finger drag, and the set-up of
// the rich-text views worked that way.
#pragma once

class QAbstractScrollArea;
class QTextBrowser;

// Scrolls the contents of area by dx, dy pixels (positive: towards the end),
// within the contents' range.
void TOUCH_ScrollBy(QAbstractScrollArea* area, int dx, int dy);

// Sets up a rich-text view for the touch screen: the object name (when given),
// no link following, both scroll bars off, and the blank cursor on the view
// and its viewport.
void TOUCH_SetupTextView(QTextBrowser* view, const char* name);
