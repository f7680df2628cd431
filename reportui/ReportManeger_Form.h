// The report menu, created by the main menu for one use and run with exec().
#pragma once

#include <QDialog>

class ReportManeger_Form : public QDialog {
    Q_OBJECT
public:
    explicit ReportManeger_Form(QWidget* parent = nullptr, const char* name = nullptr,
                                Qt::WindowFlags flags = {});
};
