// A list without scroll bars that scrolls by dragging the finger: the
// contents follow the finger pixel for pixel. A press selects the item under
// the finger; dragging never changes the selection.
#pragma once

#include <QListWidget>

class DListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DListBox(QWidget* parent = nullptr, const char* name = nullptr);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    int LastX = 0;
    int LastY = 0;
};
