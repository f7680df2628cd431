// The about box's form: the maker's logo and name, and the model, hardware
// ID, serial number, software and firmware revisions and calibration dates
// as caption / value label pairs. About_Form fills the values.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});

    QLabel* PixmapLabel1;
    QLabel* lbl_1;
    QLabel* lbl_0;
    QLabel* lbl_2;
    QLabel* lbl_Freq;
    QLabel* lbl_2_2;
    QLabel* lbl_HardareID;
    QLabel* lbl_3;
    QLabel* lbl_SN;
    QLabel* lbl_4;
    QLabel* lbl_SWRev;
    QLabel* lbl_4_2;
    QLabel* lbl_FWRev;
    QLabel* lbl_4_2_2;
    QLabel* lbl_CalDate;
    QLabel* lbl_4_2_2_2;
    QLabel* lbl_CalDueDate;
    QPushButton* btn_WS_Status;
    QPushButton* PushButton30;

protected:
    void changeEvent(QEvent* e) override;
};
