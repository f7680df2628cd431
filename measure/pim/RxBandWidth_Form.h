// The receiver bandwidth dialog: the sample count chosen as a capture time of
// 1 to 64 ms. exec() shows the receiver's count, runs the dialog and sends
// the chosen count, whichever button closed it. Nothing opens it.
#pragma once

#include "measure/pim/frm_RxBandWidth.h"

class RxBandWidth_Form : public frm_RxBandWidth {
    Q_OBJECT
public:
    explicit RxBandWidth_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    int exec() override;

public slots:
    void SetToDefault() override;
};
