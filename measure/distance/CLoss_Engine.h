// The cable-loss measurement without its screen: the load, open and short
// calibration of the reflection measurement, and the measurement of a cable
// with it, as flows of the engines' base (foundation/MeasurementEngine.h).
//
// A sweep reads S11 over the plan, one point per step on the worker (the
// sweep of a distance-to-fault half, DistanceEngine.h), and ends through the
// base's end: what it may have left on off and confirmed. A calibration or a
// Start is one flow: it holds the measurement slot (kind CableLoss, a local
// holder) from its first step to its last sweep's switch-off, with the
// operator's prompts in between, and EndFlow ends it whichever way its owner
// is left.
//
// Threads. The flows, the calibration and the losses belong to the owner's
// thread (the screen's). The worker only steps the sweep; the owner hears of
// it through View, on its own thread.
#pragma once

#include "foundation/MeasurementEngine.h"
#include "measure/distance/DistanceEngine.h"
#include "measure/distance/VNA.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Generator;
class Receiver;

// The sweep of a cable-loss measurement: point k at startMHz + k x stepMHz.
struct CLOSS_Plan {
    int tone = 0;           // generator tone of the stimulus
    double startMHz = 0.0;
    double stepMHz = 0.0;
    int points = 0;
    // From 1 to VNA_CalTracePoints points (the calibration's room), stepping
    // up.
    bool Usable() const;
};

// The receiver's samples of each reading.
constexpr long CLOSS_SweepSamples = 64;

class CLoss_Engine : public MeasurementEngine<DTX_HalfSweep::Outcome> {
public:
    using Outcome = DTX_HalfSweep::Outcome;

    explicit CLoss_Engine(QObject* parent = nullptr,
                          StepRunner::Delivery delivery = StepRunner::Delivery::Queued);
    // A sweep under way ends at its next point and its worker is joined.
    ~CLoss_Engine() override;

    // ---- Owner's thread ----------------------------------------------------------
    // The calibration: each point's standards and error terms, and whether a
    // calibration ran through with finite terms.
    S11_3TermCalTrace CalTrace;
    bool Calibrated = false;
    // The last Start's losses (dB, half the return loss, as computed: not
    // clamped to any scale) and the plan they were measured with: loss k at
    // Measured.startMHz + k x Measured.stepMHz. Empty from a Start's sweep
    // until it has gone through.
    std::vector<double> Losses;
    CLOSS_Plan Measured;

    // What the owner shows of a flow's sweeps, set before any flow.
    struct SweepView {
        // A sweep starts, with the points of its plan.
        std::function<void(int points)> Started;
        // Point k (from 0) was read.
        std::function<void(int point)> PointRead;
        // The sweep ended by itself (read through, cancelled, a failed
        // reading), at once, while what it left on goes off.
        std::function<void(Outcome how)> Ended;
        // The sweep's switch-off is done (however it ended); what follows in
        // the flow waits for goOn. Without goOn (a switch-off that could not
        // be confirmed) nothing follows: the flow has ended.
        std::function<void(Outcome how, std::function<void()> goOn)> Finished;
    } View;

    // The progress box's Cancel: the sweep under way ends before its next
    // point, and its flow ends with -2.
    void Cancel() { cancel_ = true; }
    // The last sweep started is a calibration's.
    bool Calibrates() const { return calibrates_.load(); }

    // ---- The sequences (for RunFlow) ---------------------------------------------
    // The base's RunFlow. A calibration that ends before its last step on a
    // switch-off that could not be confirmed, or by EndFlow (Exit, the
    // screen's end, the slot's stop), leaves Calibrated as it was before it
    // (the terms are computed only at its end).
    bool RunFlow(std::vector<FlowStep> steps, std::function<void(int)> done = {});
    // The calibration: its trace line, the screen not calibrated; the load,
    // open and short standards in turn, each after its prompt ("Connect Load
    // Std.", "Connect Open Std.", "Connect Short Std."), their readings the
    // standard's of each point; then each point's error terms, and the screen
    // calibrated when every term is finite. Codes: 0; -2 a sweep cancelled;
    // -1 a failed reading or terms not finite; MEAS_OffUnconfirmed a sweep
    // whose switch-off could not be confirmed (the flow ends there, and
    // Calibrated is as RunFlow says).
    std::vector<FlowStep> CalibrationSteps(Generator* generator, Receiver* receiver, const CLOSS_Plan& plan);
    // Start: the sweep, then each reading corrected with the calibration into
    // Losses (Measured the plan). A reading the calibration cannot correct
    // ends the flow as a failed reading does (View's Ended and Finished with
    // ReadFailed, then -1), Losses left empty. Codes as the calibration's
    // (Losses empty unless 0).
    std::vector<FlowStep> StartSteps(Generator* generator, Receiver* receiver, const CLOSS_Plan& plan);
    // One sweep of the plan with CLOSS_SweepSamples samples, shown through
    // View: 0 with the (magnitude, radians) pair of each point in readings
    // once it has read every point and its switch-off is confirmed; -2
    // cancelled; -1 a failed reading, or (at once) not started;
    // MEAS_OffUnconfirmed. The readings belong to the flow's steps: a flow
    // that was ended leaves the engine's data as it was. calibration: the
    // sweep is a calibration's (Calibrates).
    FlowStep SweepStep(Generator* generator, Receiver* receiver, const CLOSS_Plan& plan,
                       std::shared_ptr<std::vector<float>> readings, bool calibration = false);

private:
    bool step() override;
    // View's Finished with how, then then from the event loop: once the
    // boxes shown are answered (waitForBoxes), or at once.
    void tellFinished(Outcome how, bool waitForBoxes, std::function<void()> then);

    std::shared_ptr<DTX_HalfSweep> sweep_;  // the sweep of the run (set before its worker starts)
    std::atomic<bool> cancel_{false};
    std::atomic<bool> calibrates_{false};
    // Calibrated before the calibration flow under way (owner's thread;
    // none outside a calibration).
    std::optional<bool> calibratedBefore_;
};
