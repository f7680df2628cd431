// The test-time dialog of the PIM-vs-time screen. The caller copies Mode,
// CTestTime, DCTestTime, DCTestEvery and DCAvg in, calls exec(), and copies
// them back when it returns 1. Only the continuous time can be seen and
// edited; the non-continuous values change through the caller or Default.
#pragma once

#include "measure/pim/frm_PIMvsTimeConfig.h"

class DLabel;
#include <QMouseEvent>

// The range a test-time keypad takes, its ends included; the remote test
// time and the set-up loader take the same.
struct PVT_SettingRange {
    double low, high;
    bool Allows(double v) const { return v >= low && v <= high; }  // false for a NaN
};
constexpr PVT_SettingRange PVT_ContTestTimeRange{2, 240};    // seconds
constexpr PVT_SettingRange PVT_DisContTestTimeRange{2, 480}; // minutes
constexpr PVT_SettingRange PVT_TestEveryRange{1, 100};       // minutes
constexpr PVT_SettingRange PVT_AvgRange{1, 100};             // readings

class PIMvsTimeConfig_Form : public frm_PIMvsTimeConfig {
    Q_OBJECT
public:
    explicit PIMvsTimeConfig_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    // UpdateScreen(), then the modal run: 1 OK, 0 Cancel.
    int exec() override;
    void UpdateScreen();

    int Mode = 0;         // 0 continuous, 1 non-continuous
    int CTestTime = 10;   // seconds
    int DCTestTime = 30;  // minutes
    int DCTestEvery = 1;  // minutes
    int DCAvg = 10;       // readings
    DLabel* ConTestTime;
    DLabel* DisConTestTime;
    DLabel* DisConTestEvery;
    DLabel* DisConAvg;

public slots:
    void ChangeToContinuousMode(int state) override;
    void SetDefault() override;
    void ChangeToDiscontinuouMode(int state) override;
    void ContTestTime_Clicked(QMouseEvent* e = nullptr);
    // Built but reached by nothing: the non-continuous group cannot be seen.
    void DisContTestTime_Clicked(QMouseEvent* e = nullptr);
    void DisContTestEvery_Clicked(QMouseEvent* e = nullptr);
    void DisContAvg_Clicked(QMouseEvent* e = nullptr);

private:
    void enter(int& field, const char* units, const char* caption, PVT_SettingRange range, const char* prompt);
};
