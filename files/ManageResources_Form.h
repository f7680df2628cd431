// The system resources screen. Start-up creates one instance,
// Gp_ManageResources_Form; the main menu shows it.
#pragma once

#include <QWidget>

class ManageResources_Form : public QWidget {
    Q_OBJECT
public:
    explicit ManageResources_Form(QWidget* parent = nullptr, const char* name = nullptr,
                                  Qt::WindowFlags flags = {});
};
