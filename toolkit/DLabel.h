// A label that serves as a tap field: every mouse release emits clicked().
#pragma once

#include <QLabel>

class DLabel : public QLabel {
    Q_OBJECT
public:
    explicit DLabel(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

signals:
    void clicked(QMouseEvent* e);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};
