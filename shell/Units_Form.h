// The units dialog: feet or metres for distances, return loss or VSWR for
// reflection, kept in the global settings and saved to the global settings
// file on OK. The measurement screens read the settings themselves.
#pragma once

#include "shell/frm_Units.h"

class Units_Form : public frm_Units {
    Q_OBJECT
public:
    // Always modal, with no window flags, whatever the caller passes.
    explicit Units_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                        Qt::WindowFlags fl = {});

    // Shows the stored units and runs the dialog. Returns 0 after Cancel;
    // after OK the units are stored and the result of saving the global
    // settings is returned (0 written, negative failed).
    int exec() override;

public slots:
    void rbtn_DistanceUnits_Changed() override {}
    void rbtn_VSWR_Units_Changed() override {}
};
