// Generated form of the older distance-to-PIM screen's distance-axis dialog
// "Configure PIM vs Distance X Scale": start and end distance, units, and
// Cancel, Default and OK.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frm_ConfigPimVsDistanceXScale : public QDialog {
    Q_OBJECT
public:
    explicit frm_ConfigPimVsDistanceXScale(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                           Qt::WindowFlags fl = {});

    QPushButton* btn_Cancle;
    QPushButton* btn_Default;
    QPushButton* btn_OK;
    QPushButton* btn_StartDistance;
    QPushButton* btn_EndDistance;
    QGroupBox* btng_Units;
    QButtonGroup* UnitsGroup;
    QRadioButton* rbtn_Feet;
    QRadioButton* rbtn_Meters;
    QLabel* TextLabel2;
    QLabel* TextLabel1;

public slots:
    virtual void btn_StartDistance_Clicked();
    virtual void btn_EndDistance_Clicked();
    virtual void radio_UnitsChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
