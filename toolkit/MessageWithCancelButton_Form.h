// A progress box with Cancel for loops that run on the GUI thread. The caller
// shows it, and after every step sets the progress, lets pending events
// through and reads Cancelled.
#pragma once

#include "toolkit/frm_MessageWithCancelButton.h"

#include <QElapsedTimer>
#include <QTimer>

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
    // The bar shows the step at most once a frame of the display, drawn with
    // the next paint: a loop setting it per point neither waits for a paint
    // nor paints faster than the screen shows. The last step set is always
    // shown.
    void SetProgressState(int step);
    // The step set last, shown or still to be shown.
    int ProgressState() const { return pendingStep_; }

    void setVisible(bool visible) override;

public slots:
    void Cancel() override;

private:
    void showStep();

    int pendingStep_ = 0;
    QElapsedTimer sinceShown_;
    QTimer nextFrame_;
};
