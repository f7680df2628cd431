// The cable-loss screen's calibration and Start return at once and go on from
// the event loop; a test waits for them here, in an event loop of its own.
#pragma once

#include "measure/distance/CLoss_Form.h"

#include <QTest>

#include <memory>

namespace clossflow {

// Calibrates and waits for the flow's end: its code, or -99 when it did not
// end in time.
inline int calibrate(CLoss_Form& screen, int timeoutMs = 60000)
{
    auto code = std::make_shared<int>(-99);
    auto ended = std::make_shared<bool>(false);
    screen.Calibrate([code, ended](int c) {
        *code = c;
        *ended = true;
    });
    if (!QTest::qWaitFor([&] { return *ended; }, timeoutMs))
        return -99;
    return *code;
}

// Waits until nothing of the screen runs (a Start, a calibration from its
// button, a Start waiting for the slot): false when it still runs after the
// time given.
inline bool idle(const CLoss_Form& screen, int timeoutMs = 60000)
{
    return QTest::qWaitFor([&] { return !screen.SweepRunning(); }, timeoutMs);
}

// Start tapped, waited for as idle() does.
inline bool start(CLoss_Form& screen, int timeoutMs = 60000)
{
    QTest::mouseClick(screen.btn_StartPlot, Qt::LeftButton);
    return idle(screen, timeoutMs);
}

}  // namespace clossflow
