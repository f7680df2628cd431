// The label list editor: always a modal dialog without title bar or border,
// whatever modal flag and flags it is given. Run with exec().
#pragma once

#include <QDialog>

class LabelManage_Form : public QDialog {
    Q_OBJECT
public:
    explicit LabelManage_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags flags = {});
};
