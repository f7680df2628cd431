// The shared save-as dialog. Start-up creates one instance, Gp_SaveFile2_Form.
#pragma once

#include <QDialog>

class SaveFile2_Form : public QDialog {
    Q_OBJECT
public:
    explicit SaveFile2_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                            Qt::WindowFlags flags = {});
};
