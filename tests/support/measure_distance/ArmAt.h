// Faults armed mid-run: the control requests go to the simulator once the
// n-th request starting with a prefix has reached it, while a reply the
// simulator holds back keeps the run at that request; then the held reply is
// let go (sim.release), so the hold lasts until the faults are armed however
// slow the machine. An optional step of the test's own (a shorter client
// limit) is taken first.
#pragma once

#include "HwSim.h"
#include "SweepBoxAnswerer.h"

#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class ArmAt {
public:
    // Counts from the request index from.
    ArmAt(const HwSim& sim, size_t from, const std::string& prefix, int n, std::vector<std::string> controls,
          std::function<void()> first = {})
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, &sim, from, prefix, n, controls, first] {
            if (countRequests(sim, from, prefix) < n)
                return;
            timer_.stop();
            if (first)
                first();
            for (const std::string& c : controls)
                EXPECT_EQ(sim.send(c), "OK") << c;
            EXPECT_EQ(sim.send("sim.release"), "OK");
            armed_ = true;
        });
        timer_.start();
    }
    bool armed() const { return armed_; }

private:
    QTimer timer_;
    bool armed_ = false;
};
