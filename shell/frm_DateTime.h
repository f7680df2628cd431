// Generated form of the date and time dialog "Date and Time Settings": the
// date and time captions and separators, one spin box for the date and one
// for the time, the date and time format groups, and Cancel and OK.
// DateTime_Form holds the behaviour.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class frm_DateTime : public QDialog {
    Q_OBJECT
public:
    explicit frm_DateTime(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                          Qt::WindowFlags fl = {});

    QLabel* lbl_Date;
    QLabel* lbl_1;
    QLabel* lbl_1_2;
    QSpinBox* spn_Date;
    QLabel* lbl_Time;
    QLabel* lbl_1_3;
    QSpinBox* spn_Time;
    QGroupBox* btng_DateFormat;
    QButtonGroup* btng_DateFormat_Buttons;  // makes the group's buttons exclusive
    QRadioButton* rbtn_DateFormat_MMDDYY;
    QRadioButton* rbtn_DateFormat_DDMMYY;
    QGroupBox* btng_Time_Format;
    QButtonGroup* btng_Time_Format_Buttons;
    QRadioButton* rbtn_TimeFormat_AMPM;
    QRadioButton* rbtn_TimeFormat_24H;
    QPushButton* btn_Cancel;
    QPushButton* btn_OK;

public slots:
    virtual void rbtn_TimeFormat_Changed();
    virtual void rbtn_DateFormat_Changed();
    virtual void spn_Date_Changed(int value);
    virtual void spn_Time_Changed(int value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
