// Generated form of the two-side IM selection dialog: the orders IM3 ... IM9
// below the tones (left column, "L") and above them (right column, "H"), each
// with a frequency label and "MHz", in one exclusive group, and the OK,
// Default and Cancel picture buttons.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frm_SelectIMHL : public QDialog {
    Q_OBJECT
public:
    explicit frm_SelectIMHL(QWidget* parent = nullptr, const char* name = nullptr,
                            bool modal = true, Qt::WindowFlags flags = {});

    QPushButton* btn_Default;
    QPushButton* btn_OK;
    QPushButton* btn_Cancel;
    QLabel* lbl_PowerTimer;
    QGroupBox* ButtonGroup1;
    QButtonGroup* ButtonGroup1_Buttons; // makes the eight order buttons exclusive
    QRadioButton* rb_IM3L;
    QRadioButton* rb_IM5L;
    QRadioButton* rb_IM7L;
    QRadioButton* rb_IM9L;
    QLabel* lbl_IM3L;
    QLabel* lbl_IM5L;
    QLabel* lbl_IM7L;
    QLabel* lbl_IM9L;
    QLabel* lbl1;
    QLabel* lbl2;
    QLabel* lbl3;
    QLabel* lbl4;
    QRadioButton* rb_IM3H;
    QRadioButton* rb_IM5H;
    QRadioButton* rb_IM7H;
    QRadioButton* rb_IM9H;
    QLabel* lbl_IM3H;
    QLabel* lbl_IM5H;
    QLabel* lbl_IM7H;
    QLabel* lbl_IM9H;
    QLabel* lbl1_2;
    QLabel* lbl1_2_2;
    QLabel* lbl1_2_3;
    QLabel* lbl1_2_4;

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyFonts();
};
