// A modal wait notice shown while a long operation runs on the GUI thread.
// The caller sets the message, shows it, lets pending events through once so
// it is drawn, does the work, then hides and releases it.
#pragma once

#include "toolkit/frm_CalInProgress.h"

class CalInProgress_Form : public frm_CalInProgress {
    Q_OBJECT
public:
    explicit CalInProgress_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                Qt::WindowFlags fl = {});

    void SetMessage(const QString& message);

public slots:
    // The progress bar is never driven.
    void UpdateProgress() {}
};
