// The older report save dialog. Start-up creates one instance, Gp_SaveFile_Form.
#pragma once

#include <QDialog>

class SaveFile_Form : public QDialog {
    Q_OBJECT
public:
    explicit SaveFile_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                           Qt::WindowFlags flags = {});
};
