// The two-side IM selection dialog: shows all eight products of the test
// point's tones, coloured by receive band, and on OK stores the chosen order,
// side and frequency into Gp_LastPIMTestPoint itself.
#pragma once

#include "measure/pim/frm_SelectIMHL.h"

class IMSelectHL_Form : public frm_SelectIMHL {
    Q_OBJECT
public:
    explicit IMSelectHL_Form(QWidget* parent = nullptr, const char* name = nullptr,
                             Qt::WindowFlags flags = {});

    // 1 on OK (the choice stored), 0 on Cancel (nothing changed).
    int exec() override;
};
