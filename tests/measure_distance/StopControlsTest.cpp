// Every stop control of the distance screen, given while each single request
// of Start's opening (distance to PIM's levels and fixed tone, both tones'
// switch-on) is held by the simulator: nothing goes on and nothing of the
// set-up goes out after the stop, every tone reads off at the end, and the
// transmitter is known off. The progress box's Cancel, Exit and a screen
// change (the slot's stop) stop a Start; the remote abort stops the remote
// sweep.
#include "DtxFixture.h"
#include "GuiThreadRequests.h"
#include "StopEachRequest.h"

#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace dtxstops {

using namespace dtxtest;

enum class Stop { Cancel, Exit, ScreenChange, RemoteAbort };

struct Case {
    const char* name;
    Stop stop;
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

MessageWithCancelButton_Form* progressBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<MessageWithCancelButton_Form*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

class DtxStops : public Dtx, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        start(P301);
        ASSERT_FALSE(HasFatalFailure());
        screen->show();
        screen->RegisterRemote();
        DrainHardwareQueue();
        calibrateBoth();
        // Distance to PIM alone: Start's opening is that half's.
        screen->chk_DTF_Active->setChecked(false);
    }

    stopeach::Way way(const Case& c)
    {
        stopeach::Way w;
        w.name = c.name;
        w.prepare = [this] {
            if (!screen->isVisible()) {
                screen->show();
                DrainHardwareQueue();
            }
        };
        const Stop stop = c.stop;
        w.start = [this, stop] {
            if (stop == Stop::RemoteAbort)
                EXPECT_EQ(screen->Remote.DTX_RMT_StartSweep(), 0);
            else
                screen->btn_Start_Clicked();
        };
        w.stop = [this, stop] {
            switch (stop) {
            case Stop::Cancel: {
                MessageWithCancelButton_Form* box = nullptr;
                EXPECT_TRUE(QTest::qWaitFor([&] { return (box = progressBox()) != nullptr; }, 10000));
                if (!box)
                    return;
                box->Cancel();
                // Given once the screen has taken it from the box.
                EXPECT_TRUE(QTest::qWaitFor([&] { return screen->Engine.CancelAsked(); }, 10000));
                break;
            }
            case Stop::Exit: screen->btn_Exit_Clicked(); break;
            case Stop::ScreenChange: MeasurementSlot::StopHolder(); break;
            case Stop::RemoteAbort: screen->Remote.DTX_RMT_AbortSweep(); break;
            }
        };
        w.over = [this] { return !screen->SweepRunning() && !MeasurementSlot::Held(); };
        // The end's events (the run's end told to the screen) are taken
        // before the next start.
        w.after = [] {
            DrainHardwareQueue();
            QCoreApplication::sendPostedEvents();
        };
        return w;
    }
};

bool reading(const std::string& request)
{
    return request == "get:rxmagangfwdrev\n" || request == "get:rxmagang\n";
}

TEST_P(DtxStops, NothingGoesOnAfterTheStop)
{
    const stopeach::Way w = way(GetParam());
    const std::vector<std::string> opening = stopeach::Opening(*sim, w, "set:txonoff[2] 1\n", reading);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(stopeach::SetUp(opening.front())) << opening.front();
    stopeach::ExpectEachHeld(*sim, w, opening, {"txonoff[1]", "txonoff[2]"}, [] {
        EXPECT_FALSE(MEAS_TxMayBeOn());
        DrainHardwareQueue();
    });
}

const Case kCases[] = {
    {"Cancel", Stop::Cancel},
    {"Exit", Stop::Exit},
    {"ScreenChange", Stop::ScreenChange},
    {"RemoteAbort", Stop::RemoteAbort},
};

INSTANTIATE_TEST_SUITE_P(Cases, DtxStops, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace dtxstops
