// Scrolling of a scroll area's contents by a finger drag.
#pragma once

class QAbstractScrollArea;

// Scrolls the contents of area by dx, dy pixels (positive: towards the end),
// within the contents' range.
void TOUCH_ScrollBy(QAbstractScrollArea* area, int dx, int dy);
