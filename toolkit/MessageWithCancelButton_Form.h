// A progress box with Cancel for loops that run on the GUI thread. The caller
// shows it, and after every step sets the progress, lets pending events
// through and reads Cancelled.
#pragma once

#include "toolkit/frm_MessageWithCancelButton.h"

class MessageWithCancelButton_Form : public frm_MessageWithCancelButton {
    Q_OBJECT
public:
    explicit MessageWithCancelButton_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                          Qt::WindowFlags fl = {});

    // Cancel also closes the box (true after construction).
    bool ExitOnCancel = true;
    // Set by Cancel, cleared whenever the box is shown.
    bool Cancelled = false;

    void SetMessage(const QString& message);
    void SetExitOnCancel(bool exitOnCancel);
    void SetPrograssMax(int steps);
    void SetProgressState(int step);

    void setVisible(bool visible) override;

public slots:
    void Cancel() override;
};
