// The running program on a virtual display, for tests that tap it like an
// operator: hwsim with a scenario, kivaro started on a fresh device root and
// shown on Xvfb, its SCPI connection open and its JSON server answering. A
// test without Xvfb or libXtst is skipped, saying why.
#pragma once

#include "HwSim.h"
#include "KivaroProcess.h"
#include "ProgramBoxes.h"
#include "RemoteClient.h"
#include "TestRoot.h"
#include "VirtualDisplay.h"

#include "toolkit/MessageBoxes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

class ProgramOnDisplay : public ::testing::Test {
protected:
    // The scenario the simulator runs (a JSON object).
    explicit ProgramOnDisplay(std::string scenario) : scenario_(std::move(scenario)) {}

    void SetUp() override
    {
        if (!display.start())
            GTEST_SKIP() << "no virtual display: " << display.why();
        ASSERT_TRUE(sim.ok()) << sim.why();
        ASSERT_EQ(sim.send("sim.scenario " + scenario_), "OK");
        setenv("DISPLAY", display.name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        kproc::writeModel301(root);
        ASSERT_TRUE(kivaro.start(root.host("/kivaro.out")));
        ASSERT_TRUE(kivaro.waitForPorts(30000)) << output();
        fd = kproc::connectWithin(kivaro.scpiPort, 30000);
        ASSERT_GE(fd, 0) << output();
        ASSERT_TRUE(jsonServerAnswers(kivaro.jsonPort, 15000)) << output();
    }
    void TearDown() override
    {
        if (fd >= 0)
            ::close(fd);
    }

    void send(const std::string& commands) { kproc::ask(fd, commands + "\n", ""); }
    std::string json(const std::string& text) { return jsonRequest(kivaro.jsonPort, text); }
    std::string output() const { return root.read("/kivaro.out"); }
    // Waits for the count-th box that says the transmitter may still be on,
    // then taps its OK and waits until it has gone.
    bool answerMayBeOn(size_t count)
    {
        const auto shown = [this] { return kproc::occurrences(output(), kMayBeOnBox); };
        for (int i = 0; i < 1500 && shown() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        int x = 0, y = 0;
        if (shown() == count && display.tapShown(kMayBeOnCaption, kOkX, kOkY, MSGBOX_TapGuardMs)) {
            for (int i = 0; i < 250 && display.find(kMayBeOnCaption, &x, &y); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!display.find(kMayBeOnCaption, &x, &y))
                return true;
        }
        ADD_FAILURE() << shown() << " may-be-on boxes, " << count << " expected; showing " << display.titles();
        return false;
    }
    bool setPort(const char* state)
    {
        return sim.send(std::string(R"(sim.scenario {"cable": {"port": ")") + state + "\"}}") == "OK";
    }

    vdisplay::Display display;
    TestRoot root;
    HwSim sim;
    kproc::Kivaro kivaro;
    int fd = -1;

private:
    std::string scenario_;
};
