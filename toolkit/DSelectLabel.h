// A label that can be selected (yellow) and unselected (white). A tap selects
// it and emits Selected(); a dialog holding several unselects the others.
#pragma once

#include "toolkit/DLabel.h"

#include <QPalette>

class DSelectLabel : public DLabel {
    Q_OBJECT
public:
    explicit DSelectLabel(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPalette NormalPalette;
    QPalette SelectedPalette;

signals:
    void Selected();

public slots:
    void Select();
    void UnSelect();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};
