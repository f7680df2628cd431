#include "toolkit/MessageWithCancelButton_Form.h"

#include <QLabel>
#include <algorithm>
#include <QProgressBar>
#include <QScreen>

MessageWithCancelButton_Form::MessageWithCancelButton_Form(QWidget* parent, const char* name, bool modal,
                                                           Qt::WindowFlags fl)
    : frm_MessageWithCancelButton(parent, name, modal, fl)
{
    setCursor(Qt::BlankCursor);
    pendingStep_ = pbar_Progress->value();
    nextFrame_.setSingleShot(true);
    connect(&nextFrame_, &QTimer::timeout, this, [this] { showStep(); });
}

void MessageWithCancelButton_Form::SetMessage(const QString& message)
{
    lbl_Message->setText(message);
}

void MessageWithCancelButton_Form::SetExitOnCancel(bool exitOnCancel)
{
    ExitOnCancel = exitOnCancel;
}

void MessageWithCancelButton_Form::SetPrograssMax(int steps)
{
    pbar_Progress->setMaximum(steps);
}

void MessageWithCancelButton_Form::SetProgressState(int step)
{
    pendingStep_ = step;
    if (!isVisible()) {
        // Nothing is drawn: the bar takes the step at once.
        nextFrame_.stop();
        pbar_Progress->setValue(step);
        return;
    }
    if (nextFrame_.isActive())
        return;  // shown with the coming frame
    const QScreen* s = screen();
    const double rate = s && s->refreshRate() > 1.0 ? s->refreshRate() : 60.0;
    const qint64 frameMs = std::max<qint64>(1, qint64(1000.0 / rate));
    const qint64 since = sinceShown_.isValid() ? sinceShown_.elapsed() : frameMs;
    if (since >= frameMs)
        showStep();
    else
        nextFrame_.start(int(frameMs - since));
}

void MessageWithCancelButton_Form::showStep()
{
    sinceShown_.start();
    if (pbar_Progress->value() == pendingStep_)
        return;
    // QProgressBar paints at once when its value changes visibly; with its
    // updates held off the change is drawn by the next paint instead.
    pbar_Progress->setUpdatesEnabled(false);
    pbar_Progress->setValue(pendingStep_);
    pbar_Progress->setUpdatesEnabled(true);
    pbar_Progress->update();
}

// Every show() passes here, whichever pointer it is called through.
void MessageWithCancelButton_Form::setVisible(bool visible)
{
    if (visible)
        Cancelled = false;
    frm_MessageWithCancelButton::setVisible(visible);
}

void MessageWithCancelButton_Form::Cancel()
{
    Cancelled = true;
    if (ExitOnCancel)
        reject();
}
