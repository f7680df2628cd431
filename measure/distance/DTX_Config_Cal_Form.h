// The DTX screen's calibration and cable dialog: which of distance to PIM
// and distance to fault run, the DTP power, and the cable (from the cable
// list, or its velocity and loss typed in). Calibrate hands the values back
// (exec() returns 1), Exit leaves everything (0). The loss is held per
// 100 ft and shown and entered per 100 m when DistanceUnits is 1.
#pragma once

#include "measure/distance/frm_DTX_Config_Cal.h"

#include <QString>

class DTX_Config_Cal_Form : public frm_DTX_Config_Cal {
    Q_OBJECT
public:
    explicit DTX_Config_Cal_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // UpdateScreen(), then the modal run: 1 Calibrate, 0 Exit.
    int exec() override;
    void InitializeScreen();
    void UpdateScreen();

    bool DTPActive = true;
    bool DTFActive = true;
    int DTPIMOrder = 3;
    double DTPPower = 43.0;          // dBm
    QString CableName;
    double CableVelocity = 0.88;     // fraction of c
    double CableLossPer100ft = 0.0;  // dB per 100 ft
    int DistanceUnits = 1;           // 1 metres, 2 feet

public slots:
    void Calibrate() override;
    void Exit() override;
    void LoadSaveSetting() override;
    // A cable of the list whose velocity or loss is refused (Cable.h) gives
    // its name; the refused value stays as it was.
    void btn_CableClicked() override;
    void btn_CableLossClicked() override;
    void btn_DTP_TxPowerLevel_Clicked() override;
    void btn_CableVolocity_Clicked() override;
};

// Loss per foot to loss per metre and back; no caller.
double UNITS_Loss_Per_feet_to_meters(double x);
double UNITS_Loss_Per_meters_to_feet(double x);
