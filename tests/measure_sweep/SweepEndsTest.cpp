// How the runs of the PIM sweep (run out, stopped, a levelling), the older
// sweep screen, the DAS transmit tone, the PIM-vs-time test (run out,
// stopped) and the receive-only interference sweep (run out, stopped) end,
// against the simulated hardware server: the off requests of the end, then
// the tones read back; an off refused once is tried again and the
// transmitter ends off, without a box; refused every time, the box says the
// transmitter may still be on and the slot is free afterwards; with every
// key silent, every switch's off request goes out at once. The screen shows
// the transmitter off (no RF ON, no Stop) only once the switch-off is done,
// or once its box says it may not be. A receive-only run has no transmitter
// to warn about: no box of its end gets that line, and what box it shows
// (a failed reading's) keeps its text.
#include "GuiThreadRequests.h"
#include "HwTimeout.h"
#include "SweepEnds.h"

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
    // The box stays until the transmitter shows off.
    WarningBoxLog boxes([&] { return driver->over() && allHidden(driver->onIndicators()); });
    HideWatch watch(driver->onIndicators(), [&] { return WarningBoxLog::showsMayBeOn(); });
    refuseOffs(" ERROR 1");
    driver->end();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty() && driver->over(); }, 20000));
    ASSERT_EQ(rig.sim.send("sim.clear"), "OK");
    ASSERT_TRUE(endedWithSlotFree(5000));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, HWFAULT_Caption);
    EXPECT_EQ(boxes.boxes[0].text, kMayBeOnBox);
    EXPECT_FALSE(boxes.boxes[0].timedOut);
    EXPECT_TRUE(watch.hiddenWhenOk());
}

// The client's limit is above a second: off requests sent one after the
// other's answer would lie that far apart.
TEST_P(SweepEnds, EveryOffGoesOutAtOnceToASilentServer)
{
    HwTimeout limit(1200);
    driver->begin();
    ASSERT_FALSE(HasFatalFailure());
    WarningBoxLog boxes([&] { return driver->over(); });
    const size_t mark = rig.sim.requests().size();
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
