// The about box: who made the instrument and what it is. Built for one
// opening; exec() reads every value as the box opens and changes nothing.
#pragma once

#include "shell/AboutBox.h"

class About_Form : public AboutBox {
    Q_OBJECT
public:
    // Modal with window flags 0 whatever is given; the status button never shows.
    explicit About_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                        Qt::WindowFlags fl = {});

    // Fills serial number, software revision, model, firmware revision,
    // calibration dates and hardware ID, in that order, then runs the box.
    int exec() override;
};
