// The DTX screen's distance-axis dialog: the end of the distance axis, the
// antenna mark and its distance, and metres or feet. It works on the copy the
// caller fills in (distances always in metres) and hands it back only after
// OK. The start distance is shown but not edited; Default is hidden.
#pragma once

#include "measure/distance/frm_DTX_Config_X_Scale.h"

class DTX_Config_X_Scale_Form : public frm_DTX_Config_X_Scale {
    Q_OBJECT
public:
    explicit DTX_Config_X_Scale_Form(QWidget* parent = nullptr, const char* name = nullptr,
                                     Qt::WindowFlags flags = {});

    // Radio buttons and check box from the fields, then UpdateScreen().
    void InitializeScreen();
    // The three distances in the current unit (no decimals), the unit labels,
    // and the antenna value shown only with the antenna on.
    void UpdateScreen();
    // 1 after OK, 0 after Cancel.
    int exec() override;
    // Rejects the dialog; nothing connects to it.
    virtual void Exit();

    double StartDistance = 0.0;    // metres
    double EndDistance = 100.0;    // metres
    double AntennaDistance = 50.0; // metres
    bool AntennaShown = false;
    bool UnitsMeters = true;

public slots:
    void btn_Default_Clicked() override;
    void btn_EndDistance_Clicked() override;
    void btn_StartDist_Clicked() override;
    void chk_AntLocation_Changed() override;
    void btn_AntDistance_Clicked() override;
    void radio_UnitsChanged() override;

private:
    void enterDistance(double* metres, const char* caption);
};
