// The set-up dialog of the older distance-to-fault screen: the distance
// set-up dialog with the cable loss per 100 ft in place of the cable list
// and without the set-up button.
#pragma once

#include "measure/distance/ConfigPIMvsDistance_Form.h"

class ConfigRLossvsDistance_Form : public ConfigPIMvsDistance_Form {
    Q_OBJECT
public:
    explicit ConfigRLossvsDistance_Form(QWidget* parent = nullptr, const char* name = nullptr,
                                        Qt::WindowFlags flags = {});

    // The distance set-up dialog's screen, the loss shown on btn_Loss.
    void UpdateScreen() override;

public slots:
    // The loss keypad (0 to 1000 dB per 100 ft), then UpdateScreen.
    void btn_CableLossClicked() override;
};
