// Form of the numeric keypad: the value line, its labels and the keys.
#pragma once

#include <QDialog>

// Forward declarations are enough for the pointers below; code that uses the widgets must include
// their Qt headers.
class QLabel;
class QLineEdit;
class QPushButton;

class dlg_EnterNumber : public QDialog {
    Q_OBJECT
public:
    explicit dlg_EnterNumber(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags fl = {});

    // The constructor sets all these pointers, so they can be used as soon as the form exists.
    QLabel* lbl_Prompt;
    QLineEdit* lbl_Value;
    QLabel* lbl_Units;
    QLabel* lbl_Limits;
    QPushButton* btn_1;
    QPushButton* btn_2;
    QPushButton* btn_3;
    QPushButton* btn_Delete;
    QPushButton* btn_4;
    QPushButton* btn_5;
    QPushButton* btn_6;
    QPushButton* btn_LeftArrow;
    QPushButton* btn_RightArrow;
    QPushButton* btn_7;
    QPushButton* btn_8;
    QPushButton* btn_9;
    QPushButton* btn_Esc;
    QPushButton* btn_DP;
    QPushButton* btn_0;
    QPushButton* btn_PM;
    QPushButton* btn_Ent;

public slots:
    // Each of these slots is already connected to its key in the constructor. An override takes
    // over the key as it is; connecting it again would run it twice for one click.
    virtual void DP();
    virtual void Delet();
    virtual void Ent();
    virtual void Esc();
    virtual void LeftArrow();
    virtual void Number_0();
    virtual void Number_1();
    virtual void Number_2();
    virtual void Number_3();
    virtual void Number_4();
    virtual void Number_5();
    virtual void Number_6();
    virtual void Number_7();
    virtual void Number_8();
    virtual void Number_9();
    virtual void PN();
    virtual void RightArrow();
};
