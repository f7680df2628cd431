// A hardware-server simulator of the test's own: starts the hwsim program on
// a free loopback port with an optional scenario, points KIVARO_HW_PORT at it
// (so HardwareServer requests reach it) while the object lives, and stops it
// on destruction. The simulator also ends when the thread that started it
// ends (the test program dies, for example when it is killed for taking too
// long), so start it on the test's main thread.
//
//   HwSim sim(R"({"return_loss_db": 3})");
//   ASSERT_TRUE(sim.ok());
//   sim.send("sim.fault rxnos ERROR 5");      // control channel, see hwsim/Server.h
//   ... code under test ...
//   EXPECT_EQ(sim.requests(mark), (std::vector<std::string>{"get:rxnos\n"}));
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class HwSim {
public:
    // scenario: a JSON object of hwsim/Scenario.h, or empty.
    explicit HwSim(const std::string& scenario = std::string(), unsigned long seed = 1);
    ~HwSim();
    HwSim(const HwSim&) = delete;
    HwSim& operator=(const HwSim&) = delete;

    // True once the simulator listens; why() tells what failed otherwise.
    bool ok() const { return port_ > 0; }
    const std::string& why() const { return why_; }
    int port() const { return port_; }
    // The request log file (one line per request: time stamp, escaped text).
    const std::string& logPath() const { return logPath_; }

    // One control request ("sim.fault KEY KIND ARG", "sim.scenario {...}", ...);
    // returns the reply without its line end: "OK" or "Error reason".
    std::string send(const std::string& control) const;
    // One raw exchange with the simulator: sends the bytes, ends the
    // connection's sending side and returns what the simulator sends back
    // until it closes the connection.
    std::string exchange(const std::string& bytes) const;

    // The logged requests, exactly as received, from the index "from" on
    // (take requests().size() as a mark before the code under test runs).
    std::vector<std::string> requests(size_t from = 0) const;
    // The same with the time each was received, in seconds of the
    // simulator's monotonic clock.
    struct TimedRequest {
        double at;
        std::string text;
    };
    std::vector<TimedRequest> timedRequests(size_t from = 0) const;

    // Stops the simulator now (connections to its port are then refused).
    void stop();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string dir_;
    std::string logPath_;
    std::string why_;
    std::string previousPort_;
    bool hadPreviousPort_ = false;
};
