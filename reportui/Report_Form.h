// The older report viewer. Start-up creates one instance, Gp_ReportForm.
#pragma once

#include <QWidget>

class Report_Form : public QWidget {
    Q_OBJECT
public:
    explicit Report_Form(QWidget* parent = nullptr, const char* name = nullptr,
                         Qt::WindowFlags flags = {});
};
