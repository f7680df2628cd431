// The transmit-on timer dialog: how long the live PIM screen keeps the tones
// on after switching them on (GLOBAL_TimerInterval, seconds; not saved). The
// configuration menu keeps one for the whole run.
#pragma once

#include "shell/frm_PowerTimer.h"

class Timer_Form : public frm_PowerTimer {
    Q_OBJECT
public:
    // Always modal, with the given window flags.
    explicit Timer_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    // Shows the current interval and runs the dialog; OK stores the chosen
    // one. Returns the dialog's result (1 OK, 0 Cancel).
    int exec() override;

public slots:
    // Sets the interval to 120 seconds at once, even if Cancel follows.
    void SetToDefault() override;
};
