// No remote command waits for the operator: each remote step that shows a
// box (a distance half not calibrated, a calibration without its standards,
// the PAs too hot for a calibration, a PIM-vs-time start whose IM product
// leaves the receive bands) tells it and returns at once, so the next
// command through the mailbox and the identity query after it are answered
// within a second, with the box left on the instrument for nobody to answer.
// A JSON start of a distance sweep on an uncalibrated half shows no box and
// holds nothing either.
#include "HwSim.h"
#include "KivaroProcess.h"
#include "Loopback.h"
#include "RemoteClient.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The trace line of a box as the program prints it.
std::string boxLine(const std::string& caption, const std::string& text)
{
    return "MessageBox \"" + caption + "\": " + text + "\n";
}

class RemoteStepBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
    bool reads(const std::string& q, const std::string& want) { return kproc::readsWithin(fd, q, want, 30000); }
    std::string json(const std::string& text) { return jsonRequest(kivaro.jsonPort, text); }
    std::string output() const { return root.read("/kivaro.out"); }
    size_t seen(const std::string& line) const { return kproc::occurrences(output(), line); }
    bool within(int ms, const std::function<bool()>& done)
    {
        const auto end = kproc::Clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (kproc::Clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    TestRoot root;
    HwSim sim;
    kproc::Kivaro kivaro;
    int fd = -1;
};

TEST_F(RemoteStepBox, NoRemoteStepWaitsForTheOperator)
{
    const std::string notCalibrated = "Need Calibration";
    const struct Step {
        const char* name;
        std::function<void()> prepare;
        const char* scpi;  // the step as an SCPI command, or
        const char* json;  // as a JSON request, with its reply
        const char* jsonReply;
        std::string box;   // its box's trace line ("" none)
    } steps[] = {
        {"distance to PIM, not calibrated",
         [&] {
             send("CONF:DTX:SET");
             ASSERT_TRUE(reads("CONF:DTX:SET?", "1\n")) << output();
         },
         "INIT:PIM:MEAS DTP", nullptr, nullptr, boxLine(notCalibrated, "DTP not calibrated. Please calibrate.")},
        {"distance to fault, not calibrated", nullptr, "INIT:PIM:MEAS DTF", nullptr, nullptr,
         boxLine(notCalibrated, "DTF not calibrated. Please calibrate.")},
        {"fault calibration finished without its standards", [&] { send("DTF:CAL:INIT"); }, "DTF:CAL:FIN", nullptr,
         nullptr, boxLine(notCalibrated, "DTF Calibration Missing Standard. Please calibrate.")},
        {"JSON sweep, distance to PIM not calibrated",
         [&] {
             ASSERT_EQ(json(R"({"CMD":"DTX-SetSettings","Settings":{"DTP_Active":true,"DTF_Active":true}})"), "");
         },
         nullptr, R"({"CMD":"DTX-Do","Do":"StartSweep"})", "OK", ""},
        {"PIM vs. Time start, IM product out of the receive bands",
         [&] {
             // The JSON sweep has ended on its uncalibrated half (and given
             // the measurement slot back).
             ASSERT_TRUE(within(30000, [&] { return json(R"({"CMD":"DTX-Get","Parameter":1})") == "-1"; }))
                 << output();
             send("CONF:PIM:SET");
             ASSERT_TRUE(reads("CONF:PIM:SET?", "1\n")) << output();
             // 733 - (769 - 733) = 697 MHz, below the 698 MHz band.
             send("PIM:FREQ:F1 769000000");
             ASSERT_TRUE(reads("PIM:FREQ:RX?", "697000000.000000\n")) << output();
         },
         "INIT:PIM:MEAS PIM", nullptr, nullptr, boxLine("IM Error !!!", "IM Error !!!\\nIM is not in the Rx Band")},
        {"distance to PIM calibration, PAs too hot",
         [&] {
             send("CONF:DTX:SET");
             ASSERT_TRUE(reads("CONF:DTX:SET?", "1\n")) << output();
             ASSERT_EQ(sim.send(R"(sim.scenario {"pa_tau_s": 0, "pa_ambient_c": 90})"), "OK");
             // The status poll has read the alarm once it asks again after
             // reading it (the poll's requests follow each other).
             const size_t mark = sim.requests().size();
             ASSERT_TRUE(within(30000, [&] {
                 const std::vector<std::string> sent = sim.requests(mark);
                 const auto alarm = std::find(sent.begin(), sent.end(), "get:alarms\n");
                 return alarm != sent.end() && std::find(alarm, sent.end(), "get:pastemp\n") != sent.end();
             })) << output();
         },
         "DTP:CAL:LOAD", nullptr, nullptr,
         boxLine("PAs Too Hot", "Unit is too hot !!! Tx shut down.\\nPlease wait for unit to cool down!!")},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.prepare)
            s.prepare();
        if (HasFatalFailure())
            return;
        const size_t boxesBefore = s.box.empty() ? 0 : seen(s.box);
        const auto start = kproc::Clock::now();
        if (s.json) {
            EXPECT_EQ(json(s.json), s.jsonReply);
        }
        // The step, then a command that waits for it in the mailbox (nothing
        // acts on DTP:CAL:INIT), then the identity, and a query whose line
        // end closes the reply.
        const std::string reply =
            kproc::ask(fd, std::string(s.scpi ? s.scpi : "") + "\nDTP:CAL:INIT\n*IDN?\nCONF:DTX:SET?\n", "\n", 20000);
        const double tookMs = kproc::millisecondsSince(start);
        EXPECT_EQ(reply.rfind("Veltrane, Kivaro", 0), 0u) << reply << output();
        EXPECT_LT(tookMs, 1000.0) << output();
        if (!s.box.empty()) {
            EXPECT_EQ(seen(s.box), boxesBefore + 1) << output();
        }
    }
    // Nothing waits behind the boxes left open: the last step's box is on
    // the instrument, and the mailbox still takes commands.
    send("CONF:PIM:SET");
    EXPECT_TRUE(reads("CONF:PIM:SET?", "1\n")) << output();
}

}  // namespace
