// Generated form of the PIM scale dialog "Configure PIM Scale": the pass and
// fail boundary buttons beside a colour bar, the exclusive groups of the
// buzzer, the units and the receiver's sample count ("Battery Life"), and
// OK, Default and Cancel.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

class frm_Config3RangeScale : public QDialog {
    Q_OBJECT
public:
    explicit frm_Config3RangeScale(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                   Qt::WindowFlags fl = {});

    QGroupBox* btng_Buzzer;
    QButtonGroup* btng_Buzzer_Buttons;
    QRadioButton* rbtn_BuzzerOn;
    QRadioButton* rbtn_BuzzerOff;
    QGroupBox* btng_Units;
    QButtonGroup* btng_Units_Buttons;
    QRadioButton* rbtn_dBm;
    QRadioButton* rbtn_dBc;
    QPushButton* btn_Cancle;
    QPushButton* btn_GY_Boundary;
    QPushButton* btn_YR_Boundary;
    QGroupBox* btng_NoiseFloor;
    QButtonGroup* btng_NoiseFloor_Buttons;
    QRadioButton* rbtn_NF_Low;
    QRadioButton* rbtn_NF_Med;
    QRadioButton* rbtn_NF_High;
    QPushButton* btn_OK;
    QPushButton* btn_Default;

public slots:
    virtual void btn_Default_Clicked();
    virtual void btn_GY_Boundary_Clicked();
    virtual void btn_G_Boundary_Clicked();
    virtual void btn_R_BoundaryClicked();
    virtual void btn_YR_Boundary_Clicked();
    virtual void radio_BuzzerChanged();
    virtual void radio_NFChanged();
    virtual void radio_UnitsChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
