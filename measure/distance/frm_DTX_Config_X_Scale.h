// Generated form of the DTX screen's distance-axis dialog "Configure Meter":
// start and end distance, the antenna location and the distance units, with
// Cancel, Default and OK.
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frm_DTX_Config_X_Scale : public QDialog {
    Q_OBJECT
public:
    explicit frm_DTX_Config_X_Scale(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                    Qt::WindowFlags fl = {});

    QPushButton* btn_Cancle;
    QPushButton* btn_Default;
    QPushButton* btn_OK;
    QLabel* lbl_RxFreq;
    QLabel* lbl_RxFreq_2;
    QPushButton* btn_StartDist;
    QPushButton* btn_EndDist;
    QLabel* lbl_Units_3;
    QLabel* lbl_Units_1;
    QCheckBox* chk_AntLocation;
    QPushButton* btn_AntDist;
    QLabel* lbl_Units_2;
    QGroupBox* btng_DistanceUnits;
    QButtonGroup* DistanceUnitsGroup;
    QRadioButton* rbtn_Units_Meters;
    QRadioButton* rbtn_Units_Feet;

public slots:
    virtual void btn_Default_Clicked();
    virtual void btn_EndDistance_Clicked();
    virtual void btn_StartDist_Clicked();
    virtual void chk_AntLocation_Changed();
    virtual void btn_AntDistance_Clicked();
    virtual void radio_UnitsChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
