// The DAS menu: DAS transmit tone and receive RSSI.
// A full-screen top-level window without decorations, whatever flags the
// caller passes. Start-up builds the one instance hidden.
#pragma once

#include <QWidget>

class DAS_Menu_Form : public QWidget {
    Q_OBJECT
public:
    explicit DAS_Menu_Form(QWidget* parent = nullptr, const char* name = nullptr,
                           Qt::WindowFlags flags = {});
};
