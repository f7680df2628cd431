// The audio settings dialog: alarm beeps on or off. Used as it is; the
// configuration menu fills it, runs it and applies the choice.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frm_BuzzerSettings : public QDialog {
    Q_OBJECT
public:
    explicit frm_BuzzerSettings(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                Qt::WindowFlags fl = {});

    QPushButton* btn_Cancle = nullptr;
    QPushButton* btn_OK = nullptr;
    QGroupBox* btng_BuzzerButtonGroup = nullptr;
    QButtonGroup* btng_BuzzerButtons = nullptr;  // makes the two radio buttons exclusive
    QRadioButton* rbtn_BuzzerOn = nullptr;
    QRadioButton* rbtn_BuzzerOff = nullptr;
    QLabel* lbl_audio = nullptr;

protected:
    void changeEvent(QEvent* e) override;
};
