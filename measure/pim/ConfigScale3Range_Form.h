// The PIM scale dialog: the pass and fail limits that colour a PIM reading,
// dBm or dBc, the buzzer above the fail limit, and the receiver's sample
// count. The caller copies its values into the public fields, calls Update()
// and exec(), and after a result of 1 copies the limits, units and buzzer
// back. The sample count, the buzzer test and clearing the mute flag act at
// once; the count is sent and read back on the HardwareQueue, and its radio
// follows the count read back when that comes.
#pragma once

#include "measure/pim/frm_Config3RangeScale.h"

class PimTestPoint;

class ConfigScale3Range_Form : public frm_Config3RangeScale {
    Q_OBJECT
public:
    explicit ConfigScale3Range_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                                    Qt::WindowFlags fl = {});

    // Brings every widget in line with the fields.
    void Update();
    // Rewrites the two boundary texts.
    void UpdateScreen();
    // A screen's whole opening protocol on the PIM test point: fills the
    // fields from tp (defaults -97, -77 dBm and dBc; the dBc reference is
    // the power taken to a whole dB), fixes the sample count when asked, runs
    // the dialog and on OK writes the limits, units and buzzer flag back into
    // tp, the buzzer's mute flag following (under GLOBAL_AppLock). Returns
    // exec()'s result: 1 OK, 0 Cancel.
    int RunForTestPoint(PimTestPoint* tp, bool fixedSamples);

    double PassLimit = -97.0;   // dBm: readings at or below it pass
    double FailLimit = -77.0;   // dBm: readings above it fail
    int DisplayUnits = 1;       // 0 dBc, 1 dBm
    double TxPower = 20.0;      // dBm of one tone: the dBc reference
    int BuzzerEnabled = 0;
    double DefaultPassLimit = -97.0;
    double DefaultFailLimit = -77.0;
    int DefaultUnits = 0;
    bool FixedSamples = false;  // the caller fixes the sample count (Extended)
    double LimitMin = -140.0;   // dBm, the keypad's range
    double LimitMax = -60.0;

public slots:
    void btn_Default_Clicked() override;
    void btn_GY_Boundary_Clicked() override;
    void btn_YR_Boundary_Clicked() override;
    void radio_BuzzerChanged() override;
    void radio_NFChanged() override;
    void radio_UnitsChanged() override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void editLimit(double& limit, const char* caption, const char* prompt);
    // Selects the radio of count (64, 16, 4) without sending it again.
    // Checks the radio of a sample count (64, 16, 4); another count leaves
    // the radios as they are, or with noneForOther unchecks them all.
    void selectCount(long count, bool noneForOther);
    QString limitText(double dBm) const;

    bool showingCount_ = false;
    unsigned countChoices_ = 0;  // counts sent from the radios so far
};
