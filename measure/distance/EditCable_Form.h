// The editor of one cable: its name on the text keyboard, its velocity in %
// of c and its loss per 100 ft or per 100 m (by the global distance units) on
// the keypad. The caller fills the three fields, runs exec() and reads them
// back when it returned 1.
#pragma once

#include "measure/distance/frm_EditCable.h"

#include <QString>

class EditCable_Form : public frm_EditCable {
    Q_OBJECT
public:
    explicit EditCable_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // UpdateScreen(), then the modal run: 1 after OK, 0 after Cancel.
    int exec() override;
    // Does nothing; nothing connects to it.
    virtual void Exit();
    void UpdateScreen();

    QString CableName;
    double CableVelocity = 1.0;      // fraction of c
    double CableLossPer100ft = 0.0;  // dB per 100 ft

public slots:
    // A name holding a comma or a line break, or one a set-up file cannot
    // hold (Cable::PartNumberHeld), is refused with a box.
    void btn_CableClicked() override;
    void btn_CableLossClicked() override;
    void btn_VolocityRationClicked() override;
};

// Loss per foot to loss per metre and back; no caller.
double EC_UNITS_Loss_Per_feet_to_meters(double x);
double EC_UNITS_Loss_Per_meters_to_feet(double x);
