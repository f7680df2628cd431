// The distance engine's flows: a calibration or a Start as a list of steps
// (prompts, half runs, the owner's checks) run in turn on the owner's thread
// while the flow holds the measurement slot. Nothing here waits: each step
// hands the flow on when it is done, from the event it was waiting for.
#include "measure/distance/DTX_Engine.h"

#include "core/Global.h"

#include <cstdio>

namespace {

using Outcome = DTX_HalfSweep::Outcome;

}  // namespace

struct DTX_Engine::Flow {
    std::vector<FlowStep> steps;
    size_t next = 0;
    std::function<void(int)> done;
};

bool DTX_Engine::RunFlow(std::vector<FlowStep> steps, std::function<void(int)> done)
{
    if (flow_ || !takeFlowHold())
        return false;
    flow_ = std::make_shared<Flow>(Flow{std::move(steps), 0, std::move(done)});
    flowNext(0);
    return true;
}

void DTX_Engine::flowNext(int code)
{
    const std::shared_ptr<Flow> flow = flow_;
    if (!flow)
        return;
    if (code != 0 || flow->next == flow->steps.size()) {
        flow_.reset();
        giveFlowHold();
        if (flow->done)
            flow->done(code);
        return;
    }
    const FlowStep& step = flow->steps[flow->next++];
    step([this, flow](int c) {
        // A step answers once, and only for the flow it belongs to.
        if (flow_ == flow)
            flowNext(c);
    });
}

DTX_Engine::FlowStep DTX_Engine::PromptStep(const char* text)
{
    return [this, text](Next next) {
        answer_ = std::move(next);
        WaitingForOperator = true;
        if (View.Prompt)
            View.Prompt(text);
        else
            Answer();
    };
}

void DTX_Engine::Answer()
{
    if (!answer_)
        return;
    const Next next = std::move(answer_);
    answer_ = nullptr;
    WaitingForOperator = false;
    next(0);
}

int DTX_Engine::EndCode(bool pim, const DTX_RunEnd& end)
{
    switch (end.Outcome) {
    case Outcome::Done:
        return 0;
    case Outcome::Cancelled:
    case Outcome::Running:
        return -2;
    case Outcome::HighPim:
        return -3;
    case Outcome::Refused:
        return end.Refusal == 3 ? -5 : end.Refusal == 4 ? -4 : -1;
    default:
        return pim ? -1 : -6;
    }
}

void DTX_Engine::RunHalf(bool pim, Purpose purpose, int standard, Next then)
{
    auto ended = [this](const DTX_RunEnd& end) {
        if (View.RunEnded)
            View.RunEnded(end);
    };
    auto finished = [this, pim, then](const DTX_RunEnd& end) {
        // What follows (the flow's next run) starts from the event loop,
        // past this run's own end.
        auto goOn = [this, then, code = EndCode(pim, end)] {
            QMetaObject::invokeMethod(this, [then, code] { then(code); }, Qt::QueuedConnection);
        };
        if (View.RunFinished)
            View.RunFinished(end, goOn);
        else
            goOn();
    };
    Progress progress = View.RunProgress;
    const bool started = pim ? StartPim(Gp_Generator, Gp_Receiver, purpose, progress, ended, finished)
                             : StartFault(Gp_Generator, Gp_Receiver, purpose, standard, progress, ended, finished);
    if (!started) {
        std::printf("DTX_Form: the sweep could not start\n");
        then(-1);
        return;
    }
    // The progress counts the points of the run's own plan.
    const DTX_SweepParams p = RunParams();
    if (View.RunStarted)
        View.RunStarted(pim, pim ? p.dtpSteps : p.dtfPoints);
}

DTX_Engine::FlowStep DTX_Engine::RunStep(bool pim, Purpose purpose, int standard, int failure)
{
    return [this, pim, purpose, standard, failure](Next next) {
        RunHalf(pim, purpose, standard, [next, failure](int code) { next(code != 0 && failure ? failure : code); });
    };
}
