// A rich-text view without scroll bars that scrolls by dragging the finger,
// vertically only (DragMode 0), or in the direction the drag starts in
// (DragMode 1). Taps neither select text nor follow links.
#pragma once

#include <QTextBrowser>

class DTextView : public QTextBrowser {
    Q_OBJECT
public:
    explicit DTextView(QWidget* parent = nullptr, const char* name = nullptr);

    int DragMode = 0;  // 0 vertical drag, 1 locked to the first clear direction

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int DragLock = 0;  // 0 none yet, 1 horizontal, 2 vertical
    int PressX = 0;
    int PressY = 0;
    int LastX = 0;
    int LastY = 0;
};
