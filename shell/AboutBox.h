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

    QLabel* PixmapLabel1 = nullptr;
    QLabel* lbl_1 = nullptr;
    QLabel* lbl_0 = nullptr;
    QLabel* lbl_2 = nullptr;
    QLabel* lbl_Freq = nullptr;
    QLabel* lbl_2_2 = nullptr;
    QLabel* lbl_HardareID = nullptr;
    QLabel* lbl_3 = nullptr;
    QLabel* lbl_SN = nullptr;
    QLabel* lbl_4 = nullptr;
    QLabel* lbl_SWRev = nullptr;
    QLabel* lbl_4_2 = nullptr;
    QLabel* lbl_FWRev = nullptr;
    QLabel* lbl_4_2_2 = nullptr;
    QLabel* lbl_CalDate = nullptr;
    QLabel* lbl_4_2_2_2 = nullptr;
    QLabel* lbl_CalDueDate = nullptr;
    QPushButton* btn_WS_Status = nullptr;
    QPushButton* PushButton30 = nullptr;

protected:
    void changeEvent(QEvent* e) override;
};
