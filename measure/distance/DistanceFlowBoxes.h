// What the distance screens (the combined distance screen, the cable loss)
// show of their engine's flows: the prompts, each run's progress box with its
// Cancel, and the boxes of a run's end. Every box is shown without waiting in
// it; within a flow, what follows a box waits until each box shown so is
// answered. GUI thread only.
#pragma once

#include "measure/distance/DistanceEngine.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class MeasurementEngineCore;
class MessageWithCancelButton_Form;

class DIST_FlowBoxes {
public:
    // Shows engine's prompts (the shared "Calibrating" box) and withdraws
    // the open one when its flow is ended; cancel runs once the progress
    // box's Cancel was tapped. context owns this object.
    DIST_FlowBoxes(QObject* context, MeasurementEngineCore& engine, std::function<void()> cancel);
    ~DIST_FlowBoxes();

    // ---- The progress box -----------------------------------------------------
    // Shows box (made by the screen, message and points set) at the first of
    // points points; its Cancel is passed on. The end's box is forgotten.
    void OpenProgress(MessageWithCancelButton_Form* box, int points);
    void CloseProgress();
    // The progress box at point k (from 0): "Taking Data: Point <k + 1> of
    // <points>", its bar at k + 1. Nothing without a box.
    void ShowPoint(int k);
    int ProgressPoints() const { return points_; }

    // ---- Boxes ------------------------------------------------------------------
    // A box shown without waiting in it (caption nullptr: none).
    void Ask(const REFL_Box& box);
    void Ask(const QString& caption, const QString& text);
    // The box of a run's end: shown, and kept for its "may still be on" line
    // until the run is over (ForgetEnd).
    void ShowEnd(const REFL_Box& box);
    void ForgetEnd() { endBox_ = {}; }
    // After a switch-off that could not be confirmed: the end's box gets the
    // line, or comes again with it, never held back by another box; when the
    // end had no box, the box that says the switch-off was not confirmed and
    // the calibration (or measurement) stopped comes with it.
    void ShowMayBeOn(bool calibration);
    // goOn once every box shown so is answered (at once when none is open, or
    // when the engine runs no flow: a remote client does not wait for the
    // operator).
    void WhenAnswered(std::function<void()> goOn);

    // The flow was ended: what waited for the boxes is dropped (the boxes
    // stay until answered and answer nothing), the progress box closes.
    void Drop();

private:
    // A box's answer that counts among the boxes open (one more now).
    std::function<void(int)> counted();
    void answered();

    MeasurementEngineCore& engine_;
    std::unique_ptr<MessageWithCancelButton_Form> box_;  // the run's progress box
    int points_ = 0;          // the points its text counts
    QTimer cancelPoll_;       // passes the box's Cancel on
    REFL_Box endBox_;         // the box of the last run's end (caption nullptr: none)
    int prompt_ = 0;          // the open prompt's box (MSGBOX_Ask), 0: none
    int boxesOpen_ = 0;
    std::function<void()> afterBoxes_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
