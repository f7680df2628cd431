// The one-side IM selection dialog. It is passive: the caller fills it from
// the test point (ShowProducts), runs it (exec: 1 OK, 0 Cancel) and applies
// the checked order (ApplyChoice).
#pragma once

#include "measure/pim/frm_SelectIM.h"

class PimTestPoint;

// Background of an IM frequency label: green (85, 255, 0) when the receiver
// can measure the frequency, else red (255, 0, 0); black text on both.
void IMSELECT_ColourByBand(QLabel* label, double mhz);

class IMSelect_Form : public frm_SelectIM {
    Q_OBJECT
public:
    explicit IMSelect_Form(QWidget* parent = nullptr, const char* name = nullptr,
                           Qt::WindowFlags flags = {});

    // The four products of the test point's tones on its IM side, one decimal
    // each and coloured by receive band, and the current order checked.
    void ShowProducts(const PimTestPoint& tp);
    // Checks the button of an order; none for an order other than 3, 5, 7, 9.
    void CheckOrder(int order);
    // The checked order (IM3, IM5, IM7, IM9 tried in this order), 0 for none.
    int CheckedOrder() const;
    // Gives the test point the checked order on its own side. 1 when an order
    // was checked, 0 (nothing changed) otherwise.
    int ApplyChoice(PimTestPoint& tp) const;
};
