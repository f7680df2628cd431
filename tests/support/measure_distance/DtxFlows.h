// The distance screen's touch flows return at once and go on from the event
// loop; a test waits for them here, in an event loop of its own.
#pragma once

#include "measure/distance/DTX_Form.h"

#include <QTest>

#include <functional>
#include <memory>

namespace dtxflow {

// Runs a flow of the screen (handed its done) and waits for its end: its
// code, or -99 when it did not end in time.
inline int wait(const std::function<void(DTX_Form::Done)>& flow, int timeoutMs = 60000)
{
    auto code = std::make_shared<int>(-99);
    auto ended = std::make_shared<bool>(false);
    flow([code, ended](int c) {
        *code = c;
        *ended = true;
    });
    if (!QTest::qWaitFor([&] { return *ended; }, timeoutMs))
        return -99;
    return *code;
}

// Waits until nothing of the screen runs (a Start, a calibration from its
// dialog): false when it still runs after the time given.
inline bool idle(const DTX_Form& screen, int timeoutMs = 60000)
{
    return QTest::qWaitFor([&] { return !screen.SweepRunning(); }, timeoutMs);
}

// The Start button, waited for.
inline void start(DTX_Form& screen)
{
    screen.btn_Start_Clicked();
    (void)idle(screen);
}

}  // namespace dtxflow
