// PIM against time.
// A full-screen top-level window without decorations, whatever flags the
// caller passes. Start-up builds the one instance hidden.
#pragma once

#include <QWidget>

class PIMvsTime_Form : public QWidget {
    Q_OBJECT
public:
    explicit PIMvsTime_Form(QWidget* parent = nullptr, const char* name = nullptr,
                            Qt::WindowFlags flags = {});

    // 1 while the remote bridge drives the screen, 0 when worked locally.
    int InRemote = 0;
};
