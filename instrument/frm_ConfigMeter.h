// Generated form of the meter set-up dialog "Configure Meter": the four zone
// boundary buttons, OK, Default and Cancel, and the exclusive groups of the
// buzzer, the units and the receiver's sample count ("Battery Life").
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

class frm_ConfigMeter : public QDialog {
    Q_OBJECT
public:
    explicit frm_ConfigMeter(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags fl = {});

    QPushButton* btn_R_Boundary;
    QPushButton* btn_YR_Boundary;
    QPushButton* btn_GY_Boundary;
    QPushButton* btn_G_Boundary;
    QPushButton* btn_Cancle;
    QPushButton* btn_Default;
    QPushButton* btn_OK;
    QGroupBox* btng_Buzzer;
    QButtonGroup* btng_Buzzer_Buttons;  // makes the group's buttons exclusive
    QRadioButton* rbtn_BuzzerOn;
    QRadioButton* rbtn_BuzzerOff;
    QGroupBox* btng_Units;
    QButtonGroup* btng_Units_Buttons;
    QRadioButton* rbtn_dBm;
    QRadioButton* rbtn_dBc;
    QGroupBox* btng_NoiseFloor;
    QButtonGroup* btng_NoiseFloor_Buttons;
    QRadioButton* rbtn_NF_Low;
    QRadioButton* rbtn_NF_Med;
    QRadioButton* rbtn_NF_High;

public slots:
    virtual void btn_Default_Clicked();
    virtual void btn_GY_Boundary_Clicked();
    virtual void btn_G_Boundary_Clicked();
    virtual void btn_R_BoundaryClicked();
    virtual void btn_YR_Boundary_Clicked();
    virtual void radio_NFChanged();
    virtual void radio_BuzzerChanged();
    virtual void radio_UnitsChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
