/*
 * Shows the prompts, progress box and end boxes of an engine's flow and lets the flow go on once
 * they are answered. Each counted box raises boxesOpen_ when shown and lowers it when answered;
 * the answer that brings it to zero runs the continuation kept in afterBoxes_. Answers can arrive
 * after this object is gone, so their callbacks hold a weak reference to alive_ and do nothing
 * once it has expired.
 */
#include "measure/distance/DistanceFlowBoxes.h"

#include "foundation/MeasurementEngine.h"
#include "instrument/HardwareFault.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

DIST_FlowBoxes::DIST_FlowBoxes(QObject* context, MeasurementEngineCore& engine, std::function<void()> cancel)
    : engine_(engine)
{
    std::weak_ptr<bool> alive = alive_;
    engine.OnPrompt = [this, alive](const char* text) {
        prompt_ = MSGBOX_Ask(MsgBox::Warning, "Calibrating", QString::fromUtf8(text), [this, alive](int) {
            if (alive.expired())
                return;
            // Cleared before the engine is answered, so a prompt raised from within Answer() would
            // keep its own id and could still be withdrawn.
            prompt_ = 0;
            engine_.Answer();
        });
    };
    // The flow was ended (Exit, a menu, the screen's end, the slot's stop):
    // its prompt goes unanswered.
    engine.OnPromptWithdrawn = [this] {
        MSGBOX_Withdraw(prompt_);
        prompt_ = 0;
    };
    cancelPoll_.setInterval(5);
    QObject::connect(&cancelPoll_, &QTimer::timeout, context, [this, cancel = std::move(cancel)] {
        // The flag is polled, so cancel runs again on each tick while the box stays open with it
        // set, and must bear repeated calls.
        if (box_ && box_->Cancelled && cancel)
            cancel();
    });
}

DIST_FlowBoxes::~DIST_FlowBoxes()
{
    engine_.OnPrompt = nullptr;
    engine_.OnPromptWithdrawn = nullptr;
    CloseProgress();
}

void DIST_FlowBoxes::OpenProgress(MessageWithCancelButton_Form* box, int points)
{
    endBox_ = {};
    points_ = points;
    box_.reset(box);
    box_->show();
    ShowPoint(0);
    cancelPoll_.start();
}

void DIST_FlowBoxes::ShowPoint(int k)
{
    if (!box_)
        return;
    box_->SetMessage(QString("Taking Data: Point %1 of %2").arg(k + 1).arg(points_));
    box_->SetProgressState(k + 1);
}

void DIST_FlowBoxes::CloseProgress()
{
    cancelPoll_.stop();
    if (box_)
        box_->hide();
    box_.reset();
}

std::function<void(int)> DIST_FlowBoxes::counted()
{
    ++boxesOpen_;
    std::weak_ptr<bool> alive = alive_;
    return [this, alive](int) {
        if (!alive.expired())
            answered();
    };
}

void DIST_FlowBoxes::Ask(const QString& caption, const QString& text)
{
    MSGBOX_Tell(MsgBox::Warning, caption, text, counted());
}

void DIST_FlowBoxes::Ask(const REFL_Box& box)
{
    if (box.caption)
        Ask(QString::fromUtf8(box.caption), QString::fromUtf8(box.text));
}

void DIST_FlowBoxes::ShowEnd(const REFL_Box& box)
{
    endBox_ = box;
    Ask(box);
}

void DIST_FlowBoxes::ShowMayBeOn(bool calibration)
{
    const REFL_Box& b = endBox_.caption ? endBox_ : calibration ? REFL_OffUnconfirmedCalBox : REFL_OffUnconfirmedBox;
    const QString caption = QString::fromUtf8(b.caption), text = QString::fromUtf8(b.text);
    if (HWFAULT_AddMayBeOnLine(caption, text))
        return;
    // Not held back by another box: what follows waits for its answer.
    HWFAULT_ShowMayBeOn(caption, text, counted());
}

void DIST_FlowBoxes::answered()
{
    if (--boxesOpen_ > 0 || !afterBoxes_)
        return;
    // Taken out and cleared before it runs, so goOn may call WhenAnswered and leave a new
    // continuation that is not wiped afterwards.
    const std::function<void()> goOn = std::move(afterBoxes_);
    afterBoxes_ = nullptr;
    goOn();
}

void DIST_FlowBoxes::WhenAnswered(std::function<void()> goOn)
{
    if (boxesOpen_ == 0 || !engine_.InFlow()) {
        goOn();
        return;
    }
    // A continuation already waiting is kept and runs before the new one, both on the same last
    // answer.
    if (afterBoxes_)
        goOn = [first = std::move(afterBoxes_), then = std::move(goOn)] {
            first();
            then();
        };
    afterBoxes_ = std::move(goOn);
}

void DIST_FlowBoxes::Drop()
{
    // boxesOpen_ is left alone, because boxes still on screen lower it when they are answered.
    afterBoxes_ = nullptr;
    CloseProgress();
}
