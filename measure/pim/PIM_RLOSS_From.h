// Live PIM and return-loss screen.
// A full-screen top-level window without decorations, whatever flags the
// caller passes. Start-up builds the one instance hidden.
#pragma once

#include <QWidget>

class PIM_RLOSS_From : public QWidget {
    Q_OBJECT
public:
    explicit PIM_RLOSS_From(QWidget* parent = nullptr, const char* name = nullptr,
                            Qt::WindowFlags flags = {});
};
