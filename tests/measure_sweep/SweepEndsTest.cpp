// How the runs of the PIM sweep (run out, stopped, a levelling), the older
// sweep screen, the DAS transmit tone, the PIM-vs-time test (run out,
// stopped) and the receive-only interference sweep (run out, stopped) end,
// against the simulated hardware server: the off requests of the end, then
// the tones read back; an off refused once is tried again and the
// transmitter ends off, without a box; refused every time, the box says the
// transmitter may still be on and the slot is free afterwards; with every
// key silent, every switch's off request goes out at once. The screen shows
// the transmitter off (no RF ON, no Stop) only once the switch-off is
// confirmed: while it is not, Stop stays and tries it again. A refused off of
// the DAS tone's unmodulated tone counts as one of a tone. A receive-only run has no transmitter
// to warn about: no box of its end gets that line, and what box it shows
// (a failed reading's) keeps its text. A retry of the switch-off only
// switches off: the result on screen stays as the run left it; a run that
// measured to its end is offered for recording once the off is confirmed.
#include "GuiThreadRequests.h"
#include "HwTimeout.h"
#include "SweepEnds.h"

#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "instrument/HardwareFault.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct EndRow {
    const char* name;
    std::function<std::unique_ptr<SweepEndDriver>(SweepRig&)> make;
};

const EndRow kEndRows[] = {
    {"PimSweepRunsOut", [](SweepRig& r) { return makePimSweepEnd(r, PimSweepEndKind::RunsOut); }},
    {"PimSweepStop", [](SweepRig& r) { return makePimSweepEnd(r, PimSweepEndKind::Stop); }},
    {"PimSweepLevelling", [](SweepRig& r) { return makePimSweepEnd(r, PimSweepEndKind::Levelling); }},
    {"OldSweepStop", makeOldSweepEnd},
    {"DasTxStop", makeDasTxEnd},
    {"PimVsTimeRunsOut", [](SweepRig& r) { return makePimVsTimeEnd(r, RunEndBy::RunningOut); }},
    {"PimVsTimeStop", [](SweepRig& r) { return makePimVsTimeEnd(r, RunEndBy::Stop); }},
    {"InterferenceRunsOut", [](SweepRig& r) { return makeInterferenceEnd(r, RunEndBy::RunningOut); }},
    {"InterferenceStop", [](SweepRig& r) { return makeInterferenceEnd(r, RunEndBy::Stop); }},
};

bool allHidden(const std::vector<QWidget*>& widgets)
{
    return std::all_of(widgets.begin(), widgets.end(), [](QWidget* w) { return w->isHidden(); });
}

std::string switchState(const HwSim& sim, const std::string& key)
{
    const std::string reply = sim.exchange("get:" + key + "\n");
    return reply.substr(0, reply.find('\n'));
}

class SweepEnds : public ::testing::TestWithParam<EndRow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.sim.ok()) << rig.sim.why();
        driver = GetParam().make(rig);
    }
    void TearDown() override
    {
        rig.sim.send("sim.clear");
        driver.reset();
    }
    // Arms a fault on each switch the end switches off.
    void refuseOffs(const char* how)
    {
        for (const std::string& key : driver->switchKeys())
            ASSERT_EQ(rig.sim.send("sim.fault " + key + how), "OK");
    }
    bool endedWithSlotFree(int ms)
    {
        return QTest::qWaitFor([&] { return driver->over() && !MeasurementSlot::Held(); }, ms);
    }

    SweepRig rig;
    std::unique_ptr<SweepEndDriver> driver;
};

void PrintTo(const EndRow& row, std::ostream* out) { *out << row.name; }

const std::string kMayBeOnBox = std::string(HWFAULT_NoReplyText) + "\n" + HWFAULT_MayBeOnLine;

// The boxes of a receive-only run's end: at most a failed reading's, as the
// screen shows it, never with the line that the transmitter may still be on.
void expectReceiveOnlyBoxes(const std::vector<WarningBoxLog::Box>& boxes)
{
    for (const WarningBoxLog::Box& b : boxes) {
        EXPECT_EQ(b.caption, HWFAULT_Caption);
        EXPECT_EQ(b.text, HWFAULT_NoReplyText);
        EXPECT_FALSE(b.timedOut);
    }
}

}  // namespace

TEST_P(SweepEnds, TodaysOffRequestsThenTheReadBack)
{
    driver->begin();
    ASSERT_FALSE(HasFatalFailure());
    WarningBoxLog boxes;
    HideWatch watch(driver->onIndicators(), [&] { return driver->over(); });
    const size_t mark = rig.sim.requests().size();
    driver->end();
    ASSERT_TRUE(endedWithSlotFree(10000));
    DrainHardwareQueue();
    const std::vector<std::string> sent = rig.sim.requests(mark);
    const std::vector<std::string> expected = driver->endRequests();
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(sent.end() - long(expected.size()), sent.end()), expected);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(watch.hiddenWhenOk());
}

TEST_P(SweepEnds, AnOffRefusedOnceIsTriedAgainWithoutABox)
{
    driver->begin();
    ASSERT_FALSE(HasFatalFailure());
    WarningBoxLog boxes;
    HideWatch watch(driver->onIndicators(), [&] { return driver->over(); });
    refuseOffs("@1 ERROR 1");
    driver->end();
    ASSERT_TRUE(endedWithSlotFree(10000));
    DrainHardwareQueue();
    for (const WarningBoxLog::Box& b : boxes.boxes)
        ADD_FAILURE() << "box " << b.caption << ": " << b.text;
    // The tones are off (an unmodulated tone is off with its tone).
    for (const std::string& key : driver->switchKeys()) {
        if (key.rfind("txonoff", 0) == 0) {
            EXPECT_EQ(switchState(rig.sim, key), "OK 0") << key;
        }
    }
    EXPECT_TRUE(watch.hiddenWhenOk());
}

TEST_P(SweepEnds, AnOffRefusedEveryTimeSaysTheTransmitterMayStillBeOn)
{
    driver->begin();
    ASSERT_FALSE(HasFatalFailure());
    if (!driver->transmits()) {
        WarningBoxLog boxes([&] { return driver->over(); });
        refuseOffs(" ERROR 1");
        driver->end();
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver->over(); }, 20000));
        ASSERT_EQ(rig.sim.send("sim.clear"), "OK");
        ASSERT_TRUE(endedWithSlotFree(5000));
        // What the end posted is on screen, and answered, by now.
        DrainHardwareQueue();
        EXPECT_FALSE(WarningBoxLog::showsMayBeOn());
        EXPECT_TRUE(boxes.boxes.empty());
        return;
    }
    // The box comes with the line; RF ON and Stop stay while the switch-off
    // is not confirmed, and go only once the server has taken it.
    bool answered = false;
    WarningBoxLog boxes([&] { return driver->over(); });
    HideWatch watch(driver->onIndicators(), [&] { return answered; });
    refuseOffs(" ERROR 1");
    driver->end();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty() && driver->over(); }, 20000));
    ASSERT_TRUE(endedWithSlotFree(5000));
    DrainHardwareQueue();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, HWFAULT_Caption);
    EXPECT_EQ(boxes.boxes[0].text, kMayBeOnBox);
    EXPECT_FALSE(boxes.boxes[0].timedOut);
    for (QWidget* w : driver->onIndicators())
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    const std::string result = driver->shownResult();
    const bool offered = driver->recordOffered();

    // Still refused: Stop tries the switch-off again, never a switch-on, and
    // the box says so again.
    size_t from = rig.sim.requests().size();
    ASSERT_TRUE(driver->stopAgain());
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.boxes.size() == 2; }, 20000));
    DrainHardwareQueue();
    EXPECT_EQ(boxes.boxes[1].text, kMayBeOnBox);
    const std::string firstOff = "set:" + driver->switchKeys()[0] + " 0\n";
    std::vector<std::string> sent = rig.sim.requests(from);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), firstOff), MEAS_OffTries);
    for (QWidget* w : driver->onIndicators())
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(driver->shownResult(), result);
    EXPECT_EQ(driver->recordOffered(), offered);

    // Answered now: the next Stop confirms it, and the transmitter shows off.
    ASSERT_EQ(rig.sim.send("sim.clear"), "OK");
    answered = true;
    from = rig.sim.requests().size();
    ASSERT_TRUE(driver->stopAgain());
    DrainHardwareQueue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return allHidden(driver->onIndicators()); }, 5000));
    sent = rig.sim.requests(from);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), firstOff), 1);
    for (const std::string& r : sent)
        EXPECT_FALSE(r.find("onoff[") != std::string::npos && r.compare(r.size() - 3, 3, " 1\n") == 0) << r;
    for (const std::string& key : driver->switchKeys()) {
        if (key.rfind("txonoff", 0) == 0) {
            EXPECT_EQ(switchState(rig.sim, key), "OK 0") << key;
        }
    }
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(watch.hiddenWhenOk());
    EXPECT_EQ(driver->shownResult(), result);
    EXPECT_EQ(driver->recordOffered(), driver->finishes());
}

// The DAS tone's unmodulated tone has no read-back of its own: its refused
// off is tried again like a tone's (once refused, the second try confirms it
// without a box); refused every time, the box says the transmitter may still
// be on, though the tone itself reads off.
TEST(SweepEndsDas, ARefusedContinuousWaveOffIsTriedAgainThenTheLine)
{
    const std::vector<std::string> oneTry{"set:txonoff[2] 0\n", "set:txcwonoff[2] 0\n", "get:txonoff[2]\n"};
    for (const char* fault : {"#1 ERROR 1", " ERROR 1"}) {
        SCOPED_TRACE(fault);
        SweepRig rig;
        std::unique_ptr<SweepEndDriver> driver = makeDasTxEnd(rig);
        driver->begin();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        WarningBoxLog boxes([&] { return driver->over(); });
        ASSERT_EQ(rig.sim.send(std::string("sim.fault txcwonoff[2]") + fault), "OK");
        const size_t from = rig.sim.requests().size();
        driver->end();
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver->over() && !MeasurementSlot::Held(); }, 20000));
        DrainHardwareQueue();
        const bool always = std::string(fault) == " ERROR 1";
        std::vector<std::string> tries;
        for (int i = 0; i < (always ? MEAS_OffTries : 2); ++i)
            tries.insert(tries.end(), oneTry.begin(), oneTry.end());
        const std::vector<std::string> sent = rig.sim.requests(from);
        ASSERT_GE(sent.size(), tries.size());
        EXPECT_EQ(std::vector<std::string>(sent.end() - long(tries.size()), sent.end()), tries);
        EXPECT_EQ(switchState(rig.sim, "txonoff[2]"), "OK 0");
        if (always) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 5000));
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, kMayBeOnBox);
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_FALSE(WarningBoxLog::showsMayBeOn());
        }
        ASSERT_EQ(rig.sim.send("sim.clear"), "OK");
        driver.reset();
    }
}

// The client's limit is above a second: off requests sent one after the
// other's answer would lie that far apart. It is shortened with the silence
// only: the run's opening keeps the program's own.
TEST_P(SweepEnds, EveryOffGoesOutAtOnceToASilentServer)
{
    driver->begin();
    ASSERT_FALSE(HasFatalFailure());
    WarningBoxLog boxes([&] { return driver->over(); });
    const size_t mark = rig.sim.requests().size();
    HwTimeout limit(1200);
    ASSERT_EQ(rig.sim.send("sim.fault * silent"), "OK");
    driver->end();
    const bool transmits = driver->transmits();
    ASSERT_TRUE(QTest::qWaitFor([&] { return (!transmits || !boxes.boxes.empty()) && driver->over(); }, 30000));
    ASSERT_EQ(rig.sim.send("sim.clear"), "OK");
    ASSERT_TRUE(endedWithSlotFree(5000));
    if (transmits) {
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, kMayBeOnBox);
    } else {
        DrainHardwareQueue();
        EXPECT_FALSE(WarningBoxLog::showsMayBeOn());
        expectReceiveOnlyBoxes(boxes.boxes);
    }

    std::map<std::string, double> firstAt;
    for (const HwSim::TimedRequest& r : rig.sim.timedRequests(mark))
        firstAt.emplace(r.text, r.seconds);
    std::vector<double> offs;
    for (const std::string& request : driver->endRequests()) {
        if (request.rfind("set:", 0) != 0)
            continue;
        ASSERT_TRUE(firstAt.count(request)) << request;
        offs.push_back(firstAt[request]);
    }
    ASSERT_GE(offs.size(), 2u);
    EXPECT_LT(*std::max_element(offs.begin(), offs.end()) - *std::min_element(offs.begin(), offs.end()), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Runs, SweepEnds, ::testing::ValuesIn(kEndRows),
                         [](const ::testing::TestParamInfo<EndRow>& info) { return std::string(info.param.name); });
