// A stop given while each single request of a start's opening (its set-up
// and its switch-on) is held by the simulator, for the tables of the screens'
// stop controls: the opening is first read from a start that nothing stops,
// then each of its requests is held in turn (sim.fault KEY#N delay), the
// start given again and the stop given while that request is held.
// Afterwards no switch-on and no set-up request (a tone's frequency or
// level, the receiver's frequency) went out after the stop, and every switch
// reads off in the simulator.
#pragma once

#include "HwSim.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace stopeach {

// "set:txonoff[n] 1\n" or "set:txcwonoff[n] 1\n".
inline bool SwitchOn(const std::string& request)
{
    const bool switchKey = request.rfind("set:txonoff[", 0) == 0 || request.rfind("set:txcwonoff[", 0) == 0;
    return switchKey && request.size() > 3 && request.compare(request.size() - 3, 3, " 1\n") == 0;
}

// A set of a tone's frequency or level, or of the receiver's frequency.
inline bool SetUp(const std::string& request)
{
    for (const char* key : {"set:txfreq[", "set:txlevel[", "set:rxfreq "})
        if (request.rfind(key, 0) == 0)
            return true;
    return false;
}

// "set:txfreq[1] 760000\n" -> "txfreq[1]"
inline std::string KeyOf(const std::string& request)
{
    std::string key = request.substr(request.find(':') + 1);
    key.erase(0, key.find_first_not_of(' '));
    return key.substr(0, key.find_first_of(" \n"));
}

// One stop control of a screen with the start it stops (a touch start for a
// touch stop, a remote one for a remote stop).
struct Way {
    std::string name;
    std::function<void()> prepare;  // before each start, its requests not counted (may be empty)
    std::function<void()> start;    // the screen's start, returning at once
    std::function<void()> stop;   // the stop control, returning at once
    std::function<bool()> over;   // the start is over, its switch-off included
    std::function<void()> after;  // once over: the screen takes the end's events (may be empty)
};

// The opening of way's start as it goes out when nothing stops it: its
// requests up to and including its last switch-on (the occurrence-th
// request lastOn), those that skip names left out (readings, status polls).
// The start is stopped afterwards.
inline std::vector<std::string> Opening(const HwSim& sim, const Way& way, const std::string& lastOn,
                                        const std::function<bool(const std::string&)>& skip = {},
                                        int occurrence = 1)
{
    if (way.prepare)
        way.prepare();
    const size_t from = sim.requests().size();
    way.start();
    const bool on = QTest::qWaitFor(
        [&] {
            const std::vector<std::string> r = sim.requests(from);
            return std::count(r.begin(), r.end(), lastOn) >= occurrence;
        },
        20000);
    way.stop();
    EXPECT_TRUE(on) << way.name << ": " << lastOn << " never went out";
    EXPECT_TRUE(QTest::qWaitFor(way.over, 20000)) << way.name;
    if (way.after)
        way.after();
    std::vector<std::string> opening;
    int seen = 0;
    for (const std::string& r : sim.requests(from)) {
        if (skip && skip(r))
            continue;
        opening.push_back(r);
        if (r == lastOn && ++seen == occurrence)
            break;
    }
    return opening;
}

// Each request of opening held in turn while way's stop is given: nothing
// switches on and nothing of the set-up goes out after the stop, and each
// of switches (keys such as "txonoff[1]") reads off at the end. then, when
// given, runs after each (the screen's own checks).
inline void ExpectEachHeld(HwSim& sim, const Way& way, const std::vector<std::string>& opening,
                           const std::vector<std::string>& switches, const std::function<void()>& then = {})
{
    ASSERT_FALSE(opening.empty()) << way.name;
    for (size_t held = 0; held < opening.size(); ++held) {
        const std::string key = KeyOf(opening[held]);
        int nth = 0;
        for (size_t i = 0; i <= held; ++i)
            nth += KeyOf(opening[i]) == key ? 1 : 0;
        SCOPED_TRACE(way.name + ", held: " + opening[held]);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        if (way.prepare)
            way.prepare();
        ASSERT_EQ(sim.send("sim.fault " + key + "#" + std::to_string(nth) + " delay 60000"), "OK");
        const size_t from = sim.requests().size();
        way.start();
        // The held request is the last one of its key until it is answered.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::vector<std::string> r = sim.requests(from);
                return std::count_if(r.begin(), r.end(), [&](const std::string& x) { return KeyOf(x) == key; }) >=
                       nth;
            },
            20000));
        const size_t atStop = sim.requests().size();
        way.stop();
        ASSERT_EQ(sim.send("sim.release"), "OK");
        ASSERT_TRUE(QTest::qWaitFor(way.over, 20000));
        if (way.after)
            way.after();
        for (const std::string& r : sim.requests(atStop)) {
            EXPECT_FALSE(SwitchOn(r)) << "switched on after the stop: " << r;
            EXPECT_FALSE(SetUp(r)) << "set up after the stop: " << r;
        }
        for (const std::string& s : switches)
            EXPECT_EQ(sim.exchange("get:" + s + "\n"), "OK 0\n") << s;
        if (then)
            then();
    }
    ASSERT_EQ(sim.send("sim.clear"), "OK");
}

}  // namespace stopeach
