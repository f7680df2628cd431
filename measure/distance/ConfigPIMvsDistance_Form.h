// The set-up dialog of the older distance-to-PIM screen: the receive plan
// (step changed with - and + within its bounds, the stop frequency, number of
// points and maximum distance computed from it) and the cable (from the
// cable list, or its velocity typed in). exec() returns 0 (Exit), 1
// (Calibrate) or 2 (Start); Start is enabled only when calibrated and at
// the step the dialog opened with. The caller fills the fields before exec()
// and reads them after.
#pragma once

#include "measure/distance/frm_ConfigPIMvsDistance.h"

#include <QString>

class ConfigPIMvsDistance_Form : public frm_ConfigPIMvsDistance {
    Q_OBJECT
public:
    explicit ConfigPIMvsDistance_Form(QWidget* parent = nullptr, const char* name = nullptr,
                                      Qt::WindowFlags flags = {});

    // Notes the opening step, UpdateScreen(), then the modal run.
    int exec() override;
    // Computes the plan from the fields and shows it.
    virtual void UpdateScreen();

    double RxBandMinFreq = 0.0;       // MHz, low edge of the plan
    double RxBandMaxFreq = 0.0;       // MHz, high edge
    double MinRxFreqStep = 0.4;       // MHz, lower bound of the step
    double MaxRxFreqStep = 1.0;       // MHz, upper bound
    double RxFreqStepIncrement = 0.4; // MHz, change per - or +
    double StartRxFreq = 0.0;         // MHz, shown
    double StopRxFreq = 0.0;          // MHz, computed
    double RxFreqStep = 0.0;          // MHz
    int NumberOfPoints = 0;           // computed
    QString CablePartNumber;
    double CableRelVelocity = 0.88;   // fraction of c
    double CableLoss = 0.0;           // as the cable list gives it; not shown
    bool NeedsCalibration = true;
    int OrigStep = 0;                 // step x 100 when the dialog opened

public slots:
    void Calibrate() override;
    void Exit() override;
    void LoadSaveSetting() override;
    // A cable whose velocity or loss is refused (Cable.h) gives its name; the
    // refused value stays as it was.
    void btn_CableClicked() override;
    void btn_CableLossClicked() override;
    void btn_FFT_WindowClicked() override;
    void btn_FreqStepClicked() override;
    void btn_RxFreqStepDown() override;
    void btn_RxFreqStepUP() override;
    void btn_VolocityRationClicked() override;
    void Start_Plot() override;
    void btn_NumberOfPointeClicked();
    void btn_StartFreqClicked();
    void btn_StopFreqClicked();
};
