// The report files manager. Start-up creates one instance, Gp_ManageReport_Form.
#pragma once

#include <QWidget>

class ManageReport_Form : public QWidget {
    Q_OBJECT
public:
    explicit ManageReport_Form(QWidget* parent = nullptr, const char* name = nullptr,
                               Qt::WindowFlags flags = {});
};
