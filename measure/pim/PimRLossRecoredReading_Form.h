// "Record Data Point": asked when a live PIM reading is recorded with the
// transmitter off. exec(): 1 the last transmit-on reading, 2 the present
// transmit-off reading, 0 Cancel.
#pragma once

#include "measure/pim/frm_PIMRLOSSRecored.h"

class PimRLossRecoredReading_Form : public frm_PIMRLOSSRecored {
    Q_OBJECT
public:
    explicit PimRLossRecoredReading_Form(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);

    int exec() override;

    bool EnableTxOn = false;  // offer the last transmit-on reading

public slots:
    void btn_RecoredTxOn_Clicked() override;
    void btn_RecoredTxOff_Clicked() override;
};
