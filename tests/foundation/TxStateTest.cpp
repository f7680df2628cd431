// The transmitter's state in the engines' base: "may still be on" is set by a
// switch-off that could not be confirmed and cleared only by a read-back of
// every switch it holds; a run switches it off before its first step and
// does not begin until it reads off; a way out with no run switches it off
// confirmed; a run that switches nothing leaves it as it was.
#include "GuiThreadRequests.h"
#include "HwSim.h"

#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

using Requests = std::vector<std::string>;

const Requests kTonesOffReadBack{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
                                 "get:txonoff[2]\n"};

int count(const Requests& sent, const std::string& request)
{
    return int(std::count(sent.begin(), sent.end(), request));
}

// Waits until the simulator has received request n times since from (a
// held reply keeps the sender at it).
bool received(const HwSim& sim, size_t from, const std::string& request, int n = 1)
{
    return QTest::qWaitFor([&] { return count(sim.requests(from), request) >= n; }, 10000);
}

// A run of one step that reads an attenuator and switches tone 1 on (or,
// switching nothing, only reads), with events at once on the worker.
class ToneRun : public MeasurementEngine<int> {
public:
    explicit ToneRun(bool transmits, StepRunner::Delivery delivery = StepRunner::Delivery::Direct)
        : MeasurementEngine(0, MeasurementKind::LivePim, nullptr, delivery), transmits_(transmits)
    {
        OnOffUnconfirmed = [this] { ++warnings; };
    }
    ~ToneRun() override { Wait(); }

    // Runs once to its end; false when it could not start.
    bool run()
    {
        const bool started = begin();
        Wait();
        return started;
    }
    // Starts a run and returns at once; finished once its end is told.
    bool begin()
    {
        stepped = false;
        finished = false;
        return start([] {}, MeasurementOff{transmits_ ? &gen_ : nullptr, transmits_ ? unsigned(GEN_Tones) : 0u, transmits_},
                     {}, [this](const RunOutcome& end) {
                         knownOff = end.OffConfirmed;
                         finished = true;
                     });
    }
    // What a switch-off within a run that the server did not take leaves.
    void markInRun(unsigned switches) { markInRun_ = switches; }

    std::atomic<bool> stepped{false};
    std::atomic<bool> finished{false};
    bool knownOff = true;
    int warnings = 0;

private:
    bool step() override
    {
        stepped = true;
        int step = 0;
        gen_.GetAttenuator(1, &step);
        if (transmits_)
            SwitchOn(&gen_, {GEN_Tone1});
        MEAS_MarkMayBeOn(markInRun_);
        return false;
    }

    const bool transmits_;
    Generator gen_;
    unsigned markInRun_ = 0;
};

}  // namespace

// A refused switch-off leaves the switches it tried; a later read-back of
// other switches covers them too, and only a confirmed one clears the state.
TEST(TxState, SetByAnUnconfirmedOffAndClearedOnlyByAReadBackOfEverySwitch)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    CLIENT_BlockingAllowed allow("the test switches off itself");
    Generator gen;
    ASSERT_EQ(sim.send("sim.fault txonoff[2] ERROR 1"), "OK");
    EXPECT_FALSE(MEAS_ConfirmOff(&gen, GEN_Tone2 | GEN_Cw2));
    EXPECT_TRUE(MEAS_TxMayBeOn());
    EXPECT_EQ(MEAS_TxMayBeOnSwitches(), unsigned(GEN_Tone2 | GEN_Cw2));

    // Tone 1's off alone does not leave tone 2 unread: still refused, still set.
    size_t from = sim.requests().size();
    EXPECT_FALSE(MEAS_ConfirmOff(&gen, GEN_Tone1));
    EXPECT_EQ(count(sim.requests(from), "set:txonoff[2] 0\n"), MEAS_OffTries);
    EXPECT_EQ(MEAS_TxMayBeOnSwitches(), unsigned(GEN_Tones | GEN_Cw2));

    // An off the server refused without a read-back adds its switch.
    MEAS_MarkMayBeOn(GEN_Cw1);
    EXPECT_EQ(MEAS_TxMayBeOnSwitches(), unsigned(GEN_Tones | GEN_Cw1 | GEN_Cw2));

    ASSERT_EQ(sim.send("sim.clear"), "OK");
    from = sim.requests().size();
    EXPECT_TRUE(MEAS_ConfirmOff(&gen, 0));
    EXPECT_EQ(sim.requests(from), (Requests{"set:txonoff[1] 0\n", "set:txcwonoff[1] 0\n", "set:txonoff[2] 0\n",
                                            "set:txcwonoff[2] 0\n", "get:txonoff[1]\n", "get:txonoff[2]\n"}));
    EXPECT_FALSE(MEAS_TxMayBeOn());

    // Known off, nothing to confirm: nothing is sent.
    from = sim.requests().size();
    EXPECT_TRUE(MEAS_ConfirmOff(&gen, 0));
    EXPECT_TRUE(sim.requests(from).empty());
}

// While the transmitter may still be on, a run first switches off what may
// be on: refused, the run ends before its first step and says so; answered,
// the off is read back before the run's first request and the run goes on.
// A run that switches nothing does the same, and otherwise leaves the state.
TEST(TxState, ARunBeginsOnlyOnceWhatMayBeOnReadsOff)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    MeasurementSlot::Clear();
    const struct {
        const char* name;
        bool transmits;
        bool refusing;
    } cases[] = {
        {"a transmitting run, the server still refusing", true, true},
        {"a transmitting run, the server answering", true, false},
        {"a run that switches nothing, the server still refusing", false, true},
        {"a run that switches nothing, the server answering", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToneRun run(c.transmits);
        MEAS_ForgetTxState();
        MEAS_MarkMayBeOn(GEN_Tone1);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        if (c.refusing) {
            ASSERT_EQ(sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
        }
        const size_t from = sim.requests().size();
        ASSERT_TRUE(run.run());
        const Requests sent = sim.requests(from);
        if (c.refusing) {
            EXPECT_FALSE(run.stepped);
            EXPECT_EQ(count(sent, "set:txonoff[1] 1\n"), 0);
            EXPECT_EQ(count(sent, "get:txatt[1]\n"), 0);
            EXPECT_EQ(count(sent, "set:txonoff[1] 0\n"), MEAS_OffTries);
            EXPECT_EQ(run.warnings, 1);
            EXPECT_FALSE(run.knownOff);
            EXPECT_TRUE(run.OffLeftOn());
            EXPECT_TRUE(MEAS_TxMayBeOn());
        } else {
            EXPECT_TRUE(run.stepped);
            ASSERT_GE(sent.size(), kTonesOffReadBack.size());
            EXPECT_EQ(Requests(sent.begin(), sent.begin() + kTonesOffReadBack.size()), kTonesOffReadBack);
            EXPECT_EQ(run.warnings, 0);
            EXPECT_TRUE(run.knownOff);
            EXPECT_FALSE(MEAS_TxMayBeOn());
        }
        EXPECT_FALSE(MeasurementSlot::Held());
    }
    ASSERT_EQ(sim.send("sim.clear"), "OK");

    // Known off, a run that switches nothing sends nothing but its own.
    MEAS_ForgetTxState();
    ToneRun quiet(false);
    const size_t from = sim.requests().size();
    ASSERT_TRUE(quiet.run());
    EXPECT_EQ(sim.requests(from), Requests{"get:txatt[1]\n"});
    EXPECT_TRUE(quiet.knownOff);
}

// A switch-off within a run that the server did not take is read back at the
// run's end, also when the run's own end switches nothing; until then, and
// when that fails too, the run's outcome says the transmitter may be on.
TEST(TxState, ARunsEndReadsBackWhatItsOwnSwitchOffsLeft)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    MeasurementSlot::Clear();
    for (const bool refusing : {false, true}) {
        SCOPED_TRACE(refusing ? "refused at the end too" : "answered at the end");
        MEAS_ForgetTxState();
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        if (refusing) {
            ASSERT_EQ(sim.send("sim.fault txonoff[2] ERROR 1"), "OK");
        }
        ToneRun run(false);
        run.markInRun(GEN_Tone2);
        const size_t from = sim.requests().size();
        ASSERT_TRUE(run.run());
        const Requests sent = sim.requests(from);
        EXPECT_EQ(count(sent, "set:txonoff[2] 0\n"), refusing ? MEAS_OffTries : 1);
        EXPECT_EQ(run.knownOff, !refusing);
        EXPECT_EQ(run.warnings, refusing ? 1 : 0);
        EXPECT_EQ(MEAS_TxMayBeOn(), refusing);
    }
    ASSERT_EQ(sim.send("sim.clear"), "OK");
}

// The ways out with no run under way: while the transmitter may still be on
// they switch off, confirmed (the warning when that fails too), unless
// another measurement holds the slot; known off, they send what they did.
TEST(TxState, AWayOutWithNoRunSwitchesOffWhatMayBeOn)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    MeasurementSlot::Clear();
    enum class Way { StopThen, EndFlow, StopThenOff, IdleOff };
    const struct {
        const char* name;
        Way way;
        bool mayBeOn;
        bool refusing;
        bool slotHeld;
        Requests sent;  // exactly, when not refused
    } cases[] = {
        {"StopThen, known off", Way::StopThen, false, false, false, {}},
        {"StopThen, may be on", Way::StopThen, true, false, false, kTonesOffReadBack},
        {"StopThen, may be on, refused", Way::StopThen, true, true, false, {}},
        {"StopThen, another measurement holds the slot", Way::StopThen, true, false, true, {}},
        {"EndFlow, may be on", Way::EndFlow, true, false, false, kTonesOffReadBack},
        {"EndFlow, may be on, refused", Way::EndFlow, true, true, false, {}},
        {"StopThenOff, known off", Way::StopThenOff, false, false, false, {"set:txonoff[1] 0\n", "set:txonoff[2] 0\n"}},
        {"StopThenOff, may be on", Way::StopThenOff, true, false, false, kTonesOffReadBack},
        {"the precautionary off, known off", Way::IdleOff, false, false, false,
         {"set:txonoff[1] 0\n", "set:txonoff[2] 0\n"}},
        {"the precautionary off, may be on", Way::IdleOff, true, false, false, kTonesOffReadBack},
    };
    Generator gen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MEAS_ForgetTxState();
        if (c.mayBeOn)
            MEAS_MarkMayBeOn(GEN_Tones);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        if (c.refusing) {
            ASSERT_EQ(sim.send("sim.fault txonoff[2] ERROR 1"), "OK");
        }
        const MeasurementSlot::Hold other = c.slotHeld ? MeasurementSlot::Take(MeasurementKind::Distance) : 0;
        ToneRun engine(true);
        const size_t from = sim.requests().size();
        HardwareQueue::Ticket ticket = 0;
        switch (c.way) {
        case Way::StopThen: ticket = engine.StopThen(); break;
        case Way::EndFlow:
            ticket = engine.EndFlow();
            EXPECT_NE(ticket, 0u);
            break;
        case Way::StopThenOff: ticket = engine.StopThenOff(&gen); break;
        case Way::IdleOff: ticket = MEAS_IdleOff(&gen); break;
        }
        HardwareQueue::Instance().WaitFor(ticket);
        const Requests sent = sim.requests(from);
        if (c.refusing) {
            EXPECT_EQ(count(sent, "set:txonoff[2] 0\n"), MEAS_OffTries);
            EXPECT_EQ(engine.warnings, 1);
            EXPECT_TRUE(MEAS_TxMayBeOn());
        } else {
            EXPECT_EQ(sent, c.sent);
            EXPECT_EQ(engine.warnings, 0);
            EXPECT_EQ(MEAS_TxMayBeOn(), c.slotHeld);
        }
        MeasurementSlot::GiveBack(other);
    }
    ASSERT_EQ(sim.send("sim.clear"), "OK");

    // Known off with nothing under way, EndFlow has nothing to do.
    MEAS_ForgetTxState();
    ToneRun engine(true);
    EXPECT_EQ(engine.EndFlow(), 0u);
}

// A stop given before a run's first step is final, wherever the run stands:
// waiting for its start, in any try of the switch-off of what may be on
// (its reply held by the simulator), or once that is read back. The run
// switches nothing on and takes no step; the switch-off under way is
// finished and read back, and the state tells its outcome: cleared when a
// try confirmed it, still set (with the warning) when none did. The run is
// over and the slot free.
TEST(TxState, AStopBeforeTheFirstStepSwitchesNothingOn)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    MeasurementSlot::Clear();
    enum class At { StartWaitsForTheSlot, StartWaitsForAJob, OffTry, AfterTheOff };
    const struct {
        const char* name;
        At at;
        bool mayBeOn;
        std::vector<std::string> faults;  // armed before the start
        std::string held;                 // the request whose reply is held; the stop comes meanwhile
        int heldCount;                    // ... its n-th since the start
        bool confirmed;                   // the state is clear afterwards
        int warnings;
    } cases[] = {
        {"waiting for the slot", At::StartWaitsForTheSlot, true, {}, "", 0, false, 0},
        {"waiting for a job handed in before its start", At::StartWaitsForAJob, true,
         {"sim.fault txatt[2]#1 delay 60000"}, "get:txatt[2]\n", 1, true, 0},
        {"in the first try of the switch-off", At::OffTry, true, {"sim.fault txonoff[1]#1 delay 60000"},
         "set:txonoff[1] 0\n", 1, true, 0},
        {"in the second try", At::OffTry, true,
         {"sim.fault txonoff[2]@2 ERROR 1", "sim.fault txonoff[1]#3 delay 60000"}, "set:txonoff[1] 0\n", 2, true, 0},
        {"in the third try", At::OffTry, true,
         {"sim.fault txonoff[2]@4 ERROR 1", "sim.fault txonoff[1]#5 delay 60000"}, "set:txonoff[1] 0\n", 3, true, 0},
        {"in the third try, which does not confirm either", At::OffTry, true,
         {"sim.fault txonoff[2] ERROR 1", "sim.fault txonoff[1]#5 delay 60000"}, "set:txonoff[1] 0\n", 3, false, 1},
        {"once the switch-off is read back", At::AfterTheOff, true, {}, "", 0, true, 0},
        {"as the first step begins, known off", At::AfterTheOff, false, {}, "", 0, true, 0},
    };
    Generator gen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MEAS_ForgetTxState();
        if (c.mayBeOn)
            MEAS_MarkMayBeOn(GEN_Tones);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        for (const std::string& fault : c.faults)
            ASSERT_EQ(sim.send(fault), "OK") << fault;
        // The slot's own row waits for the start on the owner's thread.
        const bool queued = c.at == At::StartWaitsForTheSlot;
        ToneRun run(true, queued ? StepRunner::Delivery::Queued : StepRunner::Delivery::Direct);
        const size_t from = sim.requests().size();
        switch (c.at) {
        case At::StartWaitsForTheSlot: {
            // Another measurement that was asked to stop still holds the slot.
            const MeasurementSlot::Hold other = MeasurementSlot::Take(MeasurementKind::Distance);
            MeasurementSlot::MarkEnding(other);
            bool begun = false;
            ASSERT_EQ(run.QueueStart([&] { begun = run.begin(); }), StepRunner::StartResult::Queued);
            run.Stop();
            MeasurementSlot::GiveBack(other);
            DrainHardwareQueue();
            EXPECT_FALSE(begun);
            EXPECT_FALSE(run.StartQueued());
            break;
        }
        case At::StartWaitsForAJob: {
            // The run's first step waits for the jobs handed in before its start.
            const HardwareQueue::Ticket job = HardwareQueue::Instance().Post([&gen] {
                std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
                int step = 0;
                gen.GetAttenuator(2, &step);
            });
            ASSERT_TRUE(run.begin());
            ASSERT_TRUE(received(sim, from, c.held, c.heldCount));
            run.Stop();
            ASSERT_EQ(sim.send("sim.release"), "OK");
            HardwareQueue::Instance().WaitFor(job);
            break;
        }
        case At::OffTry:
            ASSERT_TRUE(run.begin());
            ASSERT_TRUE(received(sim, from, c.held, c.heldCount));
            run.Stop();
            ASSERT_EQ(sim.send("sim.release"), "OK");
            break;
        case At::AfterTheOff:
            MeasurementEngineCore::OpeningSeam = [&run](MeasurementEngineCore& engine) {
                if (&engine == &run)
                    run.Stop();
            };
            ASSERT_TRUE(run.begin());
            break;
        }
        run.Wait();
        MeasurementEngineCore::OpeningSeam = nullptr;

        const Requests sent = sim.requests(from);
        EXPECT_EQ(count(sent, "set:txonoff[1] 1\n") + count(sent, "set:txonoff[2] 1\n"), 0) << "switched on";
        EXPECT_EQ(count(sent, "get:txatt[1]\n"), 0) << "the first step was taken";
        EXPECT_FALSE(run.stepped);
        EXPECT_FALSE(run.Running());
        EXPECT_FALSE(MeasurementSlot::Held());
        EXPECT_EQ(MEAS_TxMayBeOn(), !c.confirmed);
        EXPECT_EQ(run.warnings, c.warnings);
        if (c.at != At::StartWaitsForTheSlot) {
            // The end is told with the switch-off's outcome.
            EXPECT_TRUE(run.finished);
            EXPECT_EQ(run.knownOff, c.confirmed);
            // The switch-off under way went out whole and was read back.
            if (c.mayBeOn) {
                EXPECT_GE(count(sent, "get:txonoff[1]\n"), 1);
                EXPECT_GE(count(sent, "get:txonoff[2]\n"), 1);
            }
        } else {
            // No run began: nothing went to the simulator at all.
            EXPECT_TRUE(sent.empty());
        }
    }
    ASSERT_EQ(sim.send("sim.clear"), "OK");
}

namespace {

// A run of one step that switches tone 1's CW, tone 1 and tone 2 on through
// the base, its end told to switch nothing off of its own: what went on is
// what the switch-on added. Asked: the switch-on was asked at the start, as
// an On within a run asks it (an Off is a stop given to the gate).
class SwitchOnRun : public MeasurementEngine<int> {
public:
    SwitchOnRun() : MeasurementEngine(0, MeasurementKind::DasTx, nullptr, StepRunner::Delivery::Direct) {}
    ~SwitchOnRun() override { Wait(); }

    bool begin(std::function<bool()> cancelled, bool asked)
    {
        cancelled_ = std::move(cancelled);
        asks_ = asked;
        asked_ = gate_.Ask();
        return start([] {}, MeasurementOff{});
    }
    // An Off: a stop given to the gate, the run going on.
    void off() { gate_.Stop(); }
    std::atomic<int> result{1};

private:
    bool step() override
    {
        result = asks_ ? SwitchOnAsked(&gen_, {GEN_Cw1, GEN_Tone1, GEN_Tone2}, asked_)
                       : SwitchOn(&gen_, {GEN_Cw1, GEN_Tone1, GEN_Tone2}, cancelled_);
        return false;
    }

    Generator gen_;
    std::function<bool()> cancelled_;
    bool asks_ = false;
    TxGate::Asked asked_ = 0;
};

}  // namespace

// The base's switch-on asks for a stop (the run's, the caller's cancel, or
// for one asked within the run an Off given to the gate since) right before
// each single request: one given while a request is held sends nothing more,
// a refused request ends it there, and the run's end switches off,
// confirmed, exactly what went on.
TEST(TxState, ASwitchOnAsksForAStopBeforeEachRequest)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    MeasurementSlot::Clear();
    MEAS_ForgetTxState();
    enum class Then { Nothing, Stop, Cancel, Off, OffBefore };
    const struct {
        const char* name;
        std::string fault;  // armed before the start
        std::string held;   // the request held while the stop comes ("": none)
        Then then;
        int result;
        Requests on;   // the switch-ons sent
        Requests end;  // the end's switch-off and read-back
    } cases[] = {
        {"nothing stops it", "", "", Then::Nothing, 0,
         {"set:txcwonoff[1] 1\n", "set:txonoff[1] 1\n", "set:txonoff[2] 1\n"},
         {"set:txonoff[1] 0\n", "set:txcwonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
          "get:txonoff[2]\n"}},
        {"stopped while the CW's switch-on is held", "txcwonoff[1]#1 delay 60000", "set:txcwonoff[1] 1\n",
         Then::Stop, MEAS_SwitchOnStopped, {"set:txcwonoff[1] 1\n"},
         {"set:txcwonoff[1] 0\n"}},
        {"cancelled while tone 1's switch-on is held", "txonoff[1]#1 delay 60000", "set:txonoff[1] 1\n",
         Then::Cancel, MEAS_SwitchOnStopped, {"set:txcwonoff[1] 1\n", "set:txonoff[1] 1\n"},
         {"set:txonoff[1] 0\n", "set:txcwonoff[1] 0\n", "get:txonoff[1]\n"}},
        // The last request was out before the stop: everything went on.
        {"stopped while tone 2's switch-on is held", "txonoff[2]#1 delay 60000", "set:txonoff[2] 1\n",
         Then::Stop, 0, {"set:txcwonoff[1] 1\n", "set:txonoff[1] 1\n", "set:txonoff[2] 1\n"},
         {"set:txonoff[1] 0\n", "set:txcwonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
          "get:txonoff[2]\n"}},
        {"tone 1's switch-on refused", "txonoff[1]#1 ERROR 5", "", Then::Nothing, 5,
         {"set:txcwonoff[1] 1\n", "set:txonoff[1] 1\n"},
         {"set:txonoff[1] 0\n", "set:txcwonoff[1] 0\n", "get:txonoff[1]\n"}},
        // Asked within the run: an Off (not the run's stop) while tone 1's
        // request is held sends nothing more.
        {"an Off while tone 1's switch-on is held", "txonoff[1]#1 delay 60000", "set:txonoff[1] 1\n", Then::Off,
         MEAS_SwitchOnStopped, {"set:txcwonoff[1] 1\n", "set:txonoff[1] 1\n"},
         {"set:txonoff[1] 0\n", "set:txcwonoff[1] 0\n", "get:txonoff[1]\n"}},
        // An Off given before the switch-on was asked is not one of its stops.
        {"an Off before it was asked", "", "", Then::OffBefore, 0,
         {"set:txcwonoff[1] 1\n", "set:txonoff[1] 1\n", "set:txonoff[2] 1\n"},
         {"set:txonoff[1] 0\n", "set:txcwonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
          "get:txonoff[2]\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        if (!c.fault.empty()) {
            ASSERT_EQ(sim.send("sim.fault " + c.fault), "OK");
        }
        SwitchOnRun run;
        std::atomic<bool> cancel{false};
        const size_t from = sim.requests().size();
        const bool asked = c.then == Then::Off || c.then == Then::OffBefore;
        if (c.then == Then::OffBefore)
            run.off();
        ASSERT_TRUE(run.begin([&cancel] { return cancel.load(); }, asked));
        if (!c.held.empty()) {
            ASSERT_TRUE(received(sim, from, c.held));
            if (c.then == Then::Stop)
                run.Stop();
            else if (c.then == Then::Off)
                run.off();
            else
                cancel = true;
            ASSERT_EQ(sim.send("sim.release"), "OK");
        }
        run.Wait();
        EXPECT_EQ(run.result.load(), c.result);
        Requests sent = sim.requests(from);
        const Requests on(sent.begin(), sent.begin() + long(std::min(c.on.size(), sent.size())));
        EXPECT_EQ(on, c.on);
        EXPECT_EQ(Requests(sent.begin() + long(on.size()), sent.end()), c.end);
        EXPECT_FALSE(MEAS_TxMayBeOn());
        EXPECT_FALSE(MeasurementSlot::Held());
    }
    ASSERT_EQ(sim.send("sim.clear"), "OK");
}
