// The transmitter's state in the engines' base: "may still be on" is set by a
// switch-off that could not be confirmed and cleared only by a read-back of
// every switch it holds; a run switches it off before its first step and
// does not begin until it reads off; a way out with no run switches it off
// confirmed; a run that switches nothing leaves it as it was.
#include "HwSim.h"

#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A run of one step that reads an attenuator and switches tone 1 on (or,
// switching nothing, only reads), with events at once on the worker.
class ToneRun : public MeasurementEngine<int> {
public:
    explicit ToneRun(bool transmits)
        : MeasurementEngine(0, MeasurementKind::LivePim, nullptr, StepRunner::Delivery::Direct), transmits_(transmits)
    {
        OnOffUnconfirmed = [this] { ++warnings; };
    }
    ~ToneRun() override { Wait(); }

    // Runs once to its end; false when it could not start.
    bool run()
    {
        stepped = false;
        const bool started = start([] {}, MeasurementOff{transmits_ ? &gen_ : nullptr, transmits_ ? unsigned(GEN_Tones) : 0u, transmits_},
                                   {}, [this](const RunOutcome& end) { knownOff = end.OffConfirmed; });
        Wait();
        return started;
    }
    // What a switch-off within a run that the server did not take leaves.
    void markInRun(unsigned switches) { markInRun_ = switches; }

    bool stepped = false;
    bool knownOff = true;
    int warnings = 0;

private:
    bool step() override
    {
        stepped = true;
        int step = 0;
        gen_.GetAttenuator(1, &step);
        if (transmits_)
            gen_.SetOnOff(1, 1);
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
