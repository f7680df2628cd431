// Every PIM, sweep and DAS engine against the instrument's one measurement
// slot, with the simulated hardware server: a run holds the slot, and gives
// it back only after its switch-off has been answered; a start is refused
// while another measurement holds the slot, and sends nothing; a start while
// the last run still ends (a request held back by the simulator) waits for
// it, and the new run's first request follows the switch-off.
#include "HwSim.h"

#include "foundation/Client.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/Receiver.h"
#include "measure/pim/LivePimEngine.h"
#include "measure/pim/PIMvsTimeEngine.h"
#include "measure/sweep/DasCapture.h"
#include "measure/sweep/DasTone.h"
#include "measure/sweep/PIMSweepEngine.h"
#include "measure/sweep/RxInterferenceSweep.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

const std::string kRead = "get:rxmagangfwdrev\n";
const std::string kOff = "set:txonoff[1] 0\n";

// One engine as its screen drives it.
struct Driven {
    MeasurementKind kind = MeasurementKind::None;
    std::function<bool()> start;    // true: started, or waiting for the last run
    std::function<void()> stop;     // the screen's stop, with its switch-off
    std::function<bool()> waiting;  // a start waits (empty: not told)
    std::function<bool()> taken;    // another measurement's run goes on
    std::string underWay = kRead;   // a request that shows the run is under way
    std::string holdKey = "rxmagangfwdrev";  // held back to keep the run ending
    bool holdIsOff = false;         // the switch-off is what is held back
    std::string off = kOff;         // the switch-off ("": none)
    std::string first;              // how the next run's first request begins (none of the
                                    // stopped run's after its stop begins so)
    std::function<void()> turnOn;   // what switches the run's transmitter on after start (empty:
                                    // the run itself)
    std::string lastOn;             // its opening's last switch-on ("": it switches nothing on)
    std::function<bool()> running;  // the run is under way, its switch-off included
    std::shared_ptr<void> keep;     // the engine
};

class EngineSlot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        MeasurementSlot::Clear();
        gen.NumberOfBands = 1;
        rx.NumberOfBands = 1;
        rx.BandMinFreq[0] = 824.0;
        rx.BandMaxFreq[0] = 849.0;
        rx.MinRSSI = -140.0;
        rx.MaxRSSI = -60.0;
        rx.HasFwdRevPower = 1;
        rx.RevPowerAlarmLevel = 100.0;
    }
    void TearDown() override { MeasurementSlot::Clear(); }

    std::vector<Driven> engines()
    {
        std::vector<Driven> all;
        {
            auto e = std::make_shared<LivePimEngine>(&gen, &rx);
            e->Resume();
            Driven d;
            d.kind = MeasurementKind::LivePim;
            d.start = [e] { return e->Start(); };
            d.stop = [e] { e->EndReadings(true); };  // leaving the screen: the generator off
            d.waiting = [e] { return e->StartQueued(); };
            d.taken = [e] { return e->SlotTaken(); };
            d.first = kRead;
            d.turnOn = [e] { e->QueueOn(); };
            d.lastOn = "set:txonoff[2] 1\n";
            d.running = [e] { return e->Running(); };
            d.keep = e;
            all.push_back(d);
        }
        {
            auto e = std::make_shared<PIMvsTimeEngine>(&gen, &rx);
            e->SetTiming(0, 20);
            PIMvsTimeSettings s;
            s.TestTime = 60;
            Driven d;
            d.kind = MeasurementKind::PimVsTime;
            d.start = [e, s] { return e->Start(s); };
            d.stop = [e] { e->Stop(); };
            d.taken = [e] { return e->SlotTaken(); };
            d.first = "set:txonoff[1] 1\n";
            d.lastOn = "set:txonoff[2] 1\n";
            d.running = [e] { return e->Running(); };
            d.keep = e;
            all.push_back(d);
        }
        {
            auto e = std::make_shared<PIMSweepEngine>(&gen, &rx, nullptr);
            PIMSweepRun run;
            PIMSweepPlan& p = run.Plan;
            p.SweepCount = 1;
            p.FixedTone[0] = 1;
            p.SweptTone[0] = 2;
            p.FixedFreq[0] = 864.0;
            p.SweepStart[0] = 881.6;
            p.SweepStop[0] = 894.0;
            p.SweepStep[0] = 0.2;
            p.RxWindowMin[0] = 824.0;
            p.RxWindowMax[0] = 849.0;
            p.TraceNumber[0] = 1;
            Driven d;
            d.kind = MeasurementKind::PimSweep;
            d.start = [e, run] {
                return e->QueueStart([e, run] { e->Start(run); }) != StepRunner::StartResult::Refused;
            };
            d.stop = [e] { e->Stop(); };  // the run's end switches the tones off
            d.waiting = [e] { return e->StartQueued(); };
            d.taken = [e] { return e->SlotTaken(); };
            d.first = "set:txlevel[1] ";
            d.lastOn = "set:txonoff[2] 1\n";
            d.running = [e] { return e->Running(); };
            d.keep = e;
            all.push_back(d);
        }
        {
            auto e = std::make_shared<RxInterferenceSweep>(&gen, &rx);
            e->FirstPauseMs = 0;
            e->StepPauseMs = 20;
            InterferencePlan p;
            p.F1 = p.F3 = 824.0;
            p.F2 = p.F4 = 849.0;
            p.Step = 0.1;
            Driven d;
            d.kind = MeasurementKind::InterferenceSweep;
            d.start = [e, p] { return e->QueueStart([e, p] { e->Start(p); }) != StepRunner::StartResult::Refused; };
            d.stop = [e] { e->Stop(); };  // the sweep switches off itself
            d.waiting = [e] { return e->StartQueued(); };
            d.taken = [e] { return e->SlotTaken(); };
            d.first = "set:rxfreq 824000\n";  // the first tuning; the stopped sweep was further on
            d.keep = e;
            all.push_back(d);
        }
        {
            auto e = std::make_shared<DasCapture>(&rx);
            e->FirstPauseMs = 0;
            e->PauseMs = 20;
            Driven d;
            d.kind = MeasurementKind::DasRx;
            d.start = [e] {
                return e->QueueStart([e] { e->Start(DasCapturePlan{}); }) != StepRunner::StartResult::Refused;
            };
            d.stop = [e] { e->Stop(); };
            d.waiting = [e] { return e->StartQueued(); };
            d.taken = [e] { return e->SlotTaken(); };
            d.off.clear();  // the receiver only
            d.first = kRead;
            d.keep = e;
            all.push_back(d);
        }
        {
            auto e = std::make_shared<DasTone>();
            Generator* g = &gen;
            Receiver* r = &rx;
            DasTonePlan p;
            p.Tone = 1;
            p.FreqMHz = 760.0;
            p.PowerDBm = 20.0;
            Driven d;
            d.kind = MeasurementKind::DasTx;
            d.start = [e, g, r, p] {
                return e->QueueStart([e, g, r, p] { e->Start(g, r, p, nullptr, {}); }) !=
                       StepRunner::StartResult::Refused;
            };
            d.stop = [e, g] { e->Stop(g, 1); };
            d.waiting = [e] { return e->StartQueued(); };
            d.taken = [e] { return e->SlotTaken(); };
            d.underWay = "set:txonoff[1] 1\n";
            d.holdKey = "txonoff[1]";
            d.holdIsOff = true;
            d.first = "set:txfreq[1] ";
            d.lastOn = "set:txonoff[1] 1\n";
            d.running = [e] { return e->Running(); };
            d.keep = e;
            all.push_back(d);
        }
        return all;
    }

    // The index of the first logged request from `from` on that begins with
    // prefix, or -1.
    long find(const std::string& prefix, size_t from) const
    {
        const std::vector<std::string> r = sim.requests();
        for (size_t i = from; i < r.size(); ++i)
            if (r[i].rfind(prefix, 0) == 0)
                return long(i);
        return -1;
    }
    bool waitSent(const std::string& prefix, size_t from, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return find(prefix, from) >= 0; }, ms);
    }
    bool waitFree(int ms = 5000)
    {
        return QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, ms);
    }
    static const char* name(MeasurementKind kind)
    {
        switch (kind) {
        case MeasurementKind::LivePim: return "live PIM";
        case MeasurementKind::PimVsTime: return "PIM vs time";
        case MeasurementKind::PimSweep: return "PIM sweep";
        case MeasurementKind::InterferenceSweep: return "interference sweep";
        case MeasurementKind::DasRx: return "DAS RX";
        case MeasurementKind::DasTx: return "DAS TX";
        default: return "?";
        }
    }

    HwSim sim{R"({"noise_floor_dbm": -120, "return_loss_db": 20})"};
    Generator gen;
    Receiver rx;
};

}  // namespace

// Held from the start; the switch-off (its reply held back 500 ms) still
// finds it held, and it is free once the switch-off has been answered.
TEST_F(EngineSlot, HeldForTheRunAndGivenBackAfterItsSwitchOff)
{
    for (Driven& d : engines()) {
        SCOPED_TRACE(name(d.kind));
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev delay 50"), "OK");  // no sweep ends by itself meanwhile
        const size_t mark = sim.requests().size();
        ASSERT_TRUE(d.start());
        EXPECT_EQ(MeasurementSlot::Holder(), d.kind);
        ASSERT_TRUE(waitSent(d.underWay, mark));
        EXPECT_TRUE(MeasurementSlot::Held());
        if (!d.off.empty()) {
            ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 delay 500"), "OK");
        }
        const size_t stopped = sim.requests().size();
        d.stop();
        if (!d.off.empty()) {
            ASSERT_TRUE(waitSent(d.off, stopped));
            EXPECT_TRUE(MeasurementSlot::Held()) << "free before the switch-off was answered";
            EXPECT_EQ(MeasurementSlot::Holder(), d.kind);
        }
        ASSERT_TRUE(waitFree());
        d.keep.reset();
    }
}

// Another measurement holds the slot (a remote sweep): the start is refused
// and sends nothing; the other keeps the slot.
TEST_F(EngineSlot, StartRefusedWhileAnotherMeasurementHoldsTheSlot)
{
    for (Driven& d : engines()) {
        SCOPED_TRACE(name(d.kind));
        const MeasurementSlot::Hold other = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
        ASSERT_NE(other, 0u);
        const size_t mark = sim.requests().size();
        EXPECT_TRUE(d.taken());
        EXPECT_FALSE(d.start());
        QTest::qWait(100);
        EXPECT_TRUE(sim.requests(mark).empty());
        EXPECT_EQ(MeasurementSlot::Current(), other);
        MeasurementSlot::GiveBack(other);
        EXPECT_FALSE(d.taken());
        d.keep.reset();
    }
}

// Stopped while a request of the run is held back 800 ms (for DAS TX, its
// switch-off): a start meanwhile waits, and the next run's first request
// comes after the last run's switch-off; the next run holds the slot.
TEST_F(EngineSlot, AStartWhileTheLastRunEndsWaitsForIt)
{
    for (Driven& d : engines()) {
        SCOPED_TRACE(name(d.kind));
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev delay 50"), "OK");  // no sweep ends by itself meanwhile
        size_t mark = sim.requests().size();
        ASSERT_TRUE(d.start());
        ASSERT_TRUE(waitSent(d.underWay, mark));
        ASSERT_EQ(sim.send("sim.fault " + d.holdKey + "@1 delay 800"), "OK");
        mark = sim.requests().size();
        if (!d.holdIsOff) {
            ASSERT_TRUE(waitSent("get:" + d.holdKey, mark));  // the run is in the held request
        }
        const size_t stopped = sim.requests().size();
        d.stop();
        if (d.holdIsOff) {
            ASSERT_TRUE(waitSent(d.off, stopped));
        }
        EXPECT_TRUE(d.start());
        if (d.waiting) {
            EXPECT_TRUE(d.waiting());
        }
        ASSERT_TRUE(waitSent(d.first, stopped));
        if (!d.off.empty()) {
            EXPECT_GT(find(d.first, stopped), find(d.off, stopped)) << "the next run began before the switch-off";
        }
        EXPECT_EQ(MeasurementSlot::Holder(), d.kind);
        d.stop();
        ASSERT_TRUE(waitFree());
        d.keep.reset();
    }
}

namespace {

bool switchOnRequest(const std::string& request)
{
    const bool switchKey = request.rfind("set:txonoff[", 0) == 0 || request.rfind("set:txcwonoff[", 0) == 0;
    return switchKey && request.size() > 3 && request.compare(request.size() - 3, 3, " 1\n") == 0;
}

// "set:txfreq[1] 760000\n" -> "txfreq[1]"
std::string keyOf(const std::string& request)
{
    const size_t colon = request.find(':');
    std::string key = request.substr(colon + 1);
    while (!key.empty() && key[0] == ' ')
        key.erase(0, 1);
    return key.substr(0, key.find_first_of(" \n"));
}

}  // namespace

// A stop given while any single request of a run's opening is held by the
// simulator (each set-up request and each switch-on request in turn): no
// switch-on goes out after it, and what went on is switched off and read
// back before the slot is free.
TEST_F(EngineSlot, AStopWhileAnyRequestOfTheOpeningIsHeldSwitchesNothingMoreOn)
{
    const size_t count = engines().size();
    for (size_t i = 0; i < count; ++i) {
        // The opening as it goes out when nothing stops it: up to its last
        // switch-on, the readings left out.
        std::vector<std::string> opening;
        {
            std::vector<Driven> all = engines();
            Driven& d = all[i];
            if (d.lastOn.empty())
                continue;
            SCOPED_TRACE(name(d.kind));
            ASSERT_EQ(sim.send("sim.clear"), "OK");
            const size_t mark = sim.requests().size();
            ASSERT_TRUE(d.start());
            if (d.turnOn)
                d.turnOn();
            ASSERT_TRUE(waitSent(d.lastOn, mark));
            d.stop();
            ASSERT_TRUE(waitFree());
            const std::vector<std::string> sent = sim.requests(mark);
            for (const std::string& r : sent) {
                if (r != kRead && r != "get:rxmagang\n")
                    opening.push_back(r);
                if (r == d.lastOn)
                    break;
            }
        }
        ASSERT_FALSE(opening.empty());
        for (size_t held = 0; held < opening.size(); ++held) {
            std::vector<Driven> all = engines();
            Driven& d = all[i];
            const std::string key = keyOf(opening[held]);
            int nth = 0;
            for (size_t j = 0; j <= held; ++j)
                nth += keyOf(opening[j]) == key ? 1 : 0;
            SCOPED_TRACE(std::string(name(d.kind)) + ", held: " + opening[held]);
            ASSERT_EQ(sim.send("sim.clear"), "OK");
            ASSERT_EQ(sim.send("sim.fault " + key + "#" + std::to_string(nth) + " delay 60000"), "OK");
            const size_t mark = sim.requests().size();
            ASSERT_TRUE(d.start());
            if (d.turnOn)
                d.turnOn();
            // The held request is the last one logged until it is answered.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const std::vector<std::string> r = sim.requests(mark);
                    return std::count(r.begin(), r.end(), opening[held]) >= 1 &&
                           std::count_if(r.begin(), r.end(), [&](const std::string& x) { return keyOf(x) == key; }) >= nth;
                },
                10000));
            const size_t atStop = sim.requests().size();
            d.stop();
            ASSERT_EQ(sim.send("sim.release"), "OK");
            ASSERT_TRUE(waitFree());
            ASSERT_TRUE(QTest::qWaitFor([&] { return !d.running(); }, 10000));
            const std::vector<std::string> before = sim.requests(mark);
            const std::vector<std::string> after = sim.requests(atStop);
            for (const std::string& r : after)
                EXPECT_FALSE(switchOnRequest(r)) << "switched on after the stop: " << r;
            const bool wentOn = std::any_of(before.begin(), before.begin() + long(atStop - mark), switchOnRequest);
            if (wentOn) {
                EXPECT_NE(std::find(after.begin(), after.end(), std::string("set:txonoff[1] 0\n")), after.end());
                EXPECT_NE(std::find(after.begin(), after.end(), std::string("get:txonoff[1]\n")), after.end());
            }
            EXPECT_FALSE(MEAS_TxMayBeOn());
            d.keep.reset();
        }
    }
}
