// What is not a run, and the measurement slot: a precautionary switch-off
// or a setting handed to the hardware queue goes out while the slot is free,
// and while it is held by a run that took it after the job was handed in
// (that run waits for the job), never while a hold taken before still holds
// it. The switch-on of what is not a run is stricter: nothing while a run
// holds the slot or waits for it, however the call reached it. And the
// confirmed switch-off, which looks at every off's answer.
#include "HwSim.h"

#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/StepRunner.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::vector<std::string> kTonesOff{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n"};

// Holds the hardware queue until opened, so that what is handed in
// meanwhile runs later.
class QueueGate {
public:
    QueueGate()
    {
        HardwareQueue::Instance().Post([opened = opened_] { opened.wait(); });
    }
    ~QueueGate() { open(); }
    void open()
    {
        if (!open_.exchange(true))
            gate_.set_value();
    }

private:
    std::promise<void> gate_;
    std::shared_future<void> opened_ = gate_.get_future().share();
    std::atomic<bool> open_{false};
};

}  // namespace

// The precautionary off and a setting, each handed in: with the slot free,
// held by a measurement since before, held by one that took it after the job
// was handed in (its run would wait for the job), or held as the caller's own.
TEST(IdleSends, GoOutUnlessAHoldFromBeforeHoldsTheSlot)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    MeasurementSlot::Clear();
    Generator gen;
    const std::vector<std::string> level{"set:txlevel[1] 20000\n"};
    enum class Slot { Free, HeldBefore, HeldAfter };
    const struct {
        const char* name;
        Slot slot;
        bool sent;
    } cases[] = {
        {"free", Slot::Free, true},
        {"held before", Slot::HeldBefore, false},
        {"held after", Slot::HeldAfter, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeasurementSlot::Hold hold = 0;
        if (c.slot == Slot::HeldBefore)
            hold = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
        std::atomic<int> skipped{0};
        size_t from = sim.requests().size();
        {
            QueueGate gate;
            const HardwareQueue::Ticket off = MEAS_IdleOff(&gen);
            const HardwareQueue::Ticket setting = MEAS_PostIdle([&] { gen.SetTxLevel(1, 20.0); }, nullptr, {},
                                                                [&] { ++skipped; });
            if (c.slot == Slot::HeldAfter)
                hold = MeasurementSlot::Take(MeasurementKind::PimVsTime);
            ASSERT_NE(hold == 0, c.slot != Slot::Free);
            gate.open();
            HardwareQueue::Instance().WaitFor(setting);
            EXPECT_NE(off, 0u);
        }
        std::vector<std::string> expected;
        if (c.sent) {
            expected = kTonesOff;
            expected.insert(expected.end(), level.begin(), level.end());
        }
        EXPECT_EQ(sim.requests(from), expected);
        EXPECT_EQ(skipped.load(), c.sent ? 0 : 1);

        // The same from a job that names the hold as its own: it goes out.
        from = sim.requests().size();
        HardwareQueue::Instance().WaitFor(
            HardwareQueue::Instance().Post([&gen, hold] { MEAS_SendIdleOff(&gen, GEN_Tones, hold); }));
        EXPECT_EQ(sim.requests(from), kTonesOff);
        MeasurementSlot::GiveBack(hold);
    }
}

// The idle switch-on handed in as a job: with the slot free it goes out;
// with a run near, never, however the call reached it: a hold from before, a
// run that took the slot after the job was handed in (which the off and a
// setting let through), a start that waits for the slot though the slot is
// free by then, a run that takes the slot while the first switch's request
// is answered (nothing more goes out). Each switch is possibly on from
// before its request goes out, and only a read-back clears it.
TEST(IdleSends, TheSwitchOnGoesOutOnlyWithNoRunNear)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    MeasurementSlot::Clear();
    Generator gen;
    enum class Near { None, HeldBefore, HeldAfter, StartWaits, TakenMeanwhile };
    const struct {
        const char* name;
        Near near;
        std::vector<std::string> sent;
        unsigned mayBeOn;  // while tone 1's request is answered, and after
    } cases[] = {
        {"no run near", Near::None, {"set:txonoff[1] 1\n", "set:txonoff[2] 1\n"}, GEN_Tones},
        {"slot held before", Near::HeldBefore, {}, 0},
        {"slot taken after the job was handed in", Near::HeldAfter, {}, 0},
        {"a start waits for the slot", Near::StartWaits, {}, 0},
        {"slot taken while tone 1 is switched on", Near::TakenMeanwhile, {"set:txonoff[1] 1\n"}, GEN_Tone1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MEAS_ForgetTxState();
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        MeasurementSlot::Hold hold = 0;
        StepRunner runner;
        runner.UseSlot(MeasurementKind::PimVsTime);
        if (c.near == Near::HeldBefore)
            hold = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
        if (c.near == Near::StartWaits) {
            // Another measurement is ending: the start waits for it, and
            // still waits after it gave the slot back.
            hold = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
            MeasurementSlot::MarkEnding(hold);
            ASSERT_EQ(runner.QueueStart([] {}), StepRunner::StartResult::Queued);
            MeasurementSlot::GiveBack(hold);
            hold = 0;
            ASSERT_TRUE(StepRunner::StartsWaiting());
        }
        // Tone 1's answer is held until the test has looked at the state.
        ASSERT_EQ(sim.send("sim.fault txonoff[1]#1 delay 60000"), "OK");
        const size_t from = sim.requests().size();
        std::atomic<int> status{1};
        HardwareQueue::Ticket job = 0;
        {
            QueueGate gate;
            job = HardwareQueue::Instance().Post([&] { status = MEAS_IdleSwitchOn(&gen, GEN_Tones); });
            if (c.near == Near::HeldAfter)
                hold = MeasurementSlot::Take(MeasurementKind::PimVsTime);
        }
        if (!c.sent.empty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.requests(from).empty(); }, 10000));
            // Possibly on before its answer has come.
            EXPECT_EQ(MEAS_TxMayBeOnSwitches(), unsigned(GEN_Tone1));
            if (c.near == Near::TakenMeanwhile)
                hold = MeasurementSlot::Take(MeasurementKind::PimVsTime);
        }
        ASSERT_EQ(sim.send("sim.release"), "OK");
        HardwareQueue::Instance().WaitFor(job);
        // A hold that was not met is not left for the off below.
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        EXPECT_EQ(status.load(), c.near == Near::None ? 0 : MEAS_IdleRefused);
        EXPECT_EQ(sim.requests(from), c.sent);
        EXPECT_EQ(MEAS_TxMayBeOnSwitches(), c.mayBeOn);
        MeasurementSlot::GiveBack(hold);
        // The waiting start begins (and starts nothing): no run is near.
        ASSERT_TRUE(QTest::qWaitFor([] { return !StepRunner::StartsWaiting(); }, 10000));
        // The idle off of what may be on reads it back: only that clears it.
        const size_t offFrom = sim.requests().size();
        HardwareQueue::Instance().WaitFor(MEAS_IdleOff(&gen));
        EXPECT_FALSE(MEAS_TxMayBeOn());
        const std::vector<std::string> off = sim.requests(offFrom);
        EXPECT_EQ(std::count(off.begin(), off.end(), "get:txonoff[1]\n"), c.mayBeOn ? 1 : 0);
    }
    ASSERT_EQ(sim.send("sim.clear"), "OK");
}

// Outside a hardware-queue job (start-up), any hold but the caller's own
// keeps the off back.
TEST(IdleSends, OutsideAJobAnyOtherHoldCounts)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    CLIENT_BlockingAllowed allow("start-up sends the precautionary off itself");
    MeasurementSlot::Clear();
    Generator gen;
    EXPECT_TRUE(MEAS_IdleMaySend());
    const MeasurementSlot::Hold hold = MeasurementSlot::Take(MeasurementKind::DasRx);
    ASSERT_NE(hold, 0u);
    EXPECT_FALSE(MEAS_IdleMaySend());
    EXPECT_TRUE(MEAS_IdleMaySend(hold));
    size_t from = sim.requests().size();
    MEAS_SendIdleOff(&gen);
    EXPECT_TRUE(sim.requests(from).empty());
    MeasurementSlot::GiveBack(hold);
    MEAS_SendIdleOff(&gen);
    EXPECT_EQ(sim.requests(from), kTonesOff);
}

// A refused off, a tone's or an unmodulated tone's (which has no read-back
// of its own), is tried again like a tone read on; refused every time, the
// switch-off is not confirmed.
TEST(ConfirmOff, ARefusedOffOfAnyKindIsTriedAgain)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    CLIENT_BlockingAllowed allow("the test confirms the switch-off itself");
    Generator gen;
    const struct {
        const char* name;
        unsigned switches;
        const char* fault;
        const char* counted;
        int tries;
        bool confirmed;
    } cases[] = {
        {"nothing refused", GEN_Tone2 | GEN_Cw2, nullptr, "set:txcwonoff[2] 0\n", 1, true},
        {"a tone's off refused once", GEN_Tones, "txonoff[1]#1 ERROR 1", "set:txonoff[1] 0\n", 2, true},
        {"a CW off refused once", GEN_Tone2 | GEN_Cw2, "txcwonoff[2]#1 ERROR 1", "set:txcwonoff[2] 0\n", 2, true},
        {"a CW off refused always", GEN_Tone2 | GEN_Cw2, "txcwonoff[2] ERROR 1", "set:txcwonoff[2] 0\n",
         MEAS_OffTries, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        if (c.fault) {
            ASSERT_EQ(sim.send(std::string("sim.fault ") + c.fault), "OK");
        }
        const size_t from = sim.requests().size();
        EXPECT_EQ(MEAS_ConfirmOff(&gen, c.switches), c.confirmed);
        const std::vector<std::string> sent = sim.requests(from);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), c.counted), c.tries);
    }
    ASSERT_EQ(sim.send("sim.clear"), "OK");
}
