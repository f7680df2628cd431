// Generated form of the one-side IM selection dialog: "Select IM To Measure:",
// four exclusive order buttons IM3 ... IM9 with a frequency label and "MHz"
// beside each, and the OK, Default and Cancel picture buttons.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frm_SelectIM : public QDialog {
    Q_OBJECT
public:
    explicit frm_SelectIM(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                          Qt::WindowFlags flags = {});

    QPushButton* btn_OK;
    QLabel* lbl_PowerTimer;
    QPushButton* btn_Default;
    QGroupBox* ButtonGroup1;
    QButtonGroup* ButtonGroup1_Buttons; // makes the order buttons exclusive
    QRadioButton* rb_IM3;
    QRadioButton* rb_IM5;
    QRadioButton* rb_IM7;
    QRadioButton* rb_IM9;
    QLabel* lbl_IM3;
    QLabel* lbl_IM5;
    QLabel* lbl_IM7;
    QLabel* lbl_IM9;
    QLabel* lbl1;
    QLabel* lbl2;
    QLabel* lbl3;
    QLabel* lbl4;
    QPushButton* btn_Cancel;

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyFonts();
};
