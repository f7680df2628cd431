// The simulator's network side: one request per connection on 127.0.0.1,
// one reply of one write, then close. A single thread serves every
// connection through poll(), so a silent or delayed connection holds up no
// other. Requests starting with "sim." are the control channel of tests:
//   sim.fault KEY[@N|#K] KIND [ARG] inject a fault (see Faults.h)
//   sim.clear [KEY]                clear one fault or all
//   sim.scenario {JSON}            merge a scenario object (see Scenario.h)
//   sim.refuse MS                  refuse every connection for MS ms
//   sim.release                    send every delayed reply now
// Control requests are answered "OK" or "Error reason" and are not logged;
// every other request is appended to the request log exactly as received
// (escaped, see Text.h) after a monotonic time stamp in seconds.
#pragma once

#include "hwsim/Faults.h"
#include "hwsim/Model.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace hwsim {

class Server {
public:
    Server(Model& model, Faults& faults, FILE* log);
    ~Server();

    // Listens on 127.0.0.1:port (0 picks a free port). Returns false with
    // the reason in error.
    bool listen(int port, std::string& error);
    int port() const { return port_; }
    // Serves until stop becomes nonzero.
    void run(const volatile sig_atomic_t& stop);

private:
    enum class State { Reading, Waiting, Silent };
    struct Connection {
        int fd;
        State state;
        double deadline;
        std::string data;  // request bytes while reading, reply while waiting
    };

    Model& model_;
    Faults& faults_;
    FILE* log_;
    int listenFd_ = -1;
    int port_ = 0;
    bool refusing_ = false;
    double refuseUntil_ = 0.0;
    std::vector<Connection> connections_;

    int bindSocket(int port, std::string& error);
    void refuseFor(long ms);
    void endRefusal(double now);
    void acceptAll(double now);
    void readFrom(Connection& c, double now);
    void process(Connection& c, double now);
    std::string control(const std::string& line);
    void logRequest(const std::string& raw, double now);
    void finish(Connection& c, const std::string& reply);
    void drop(Connection& c, bool reset);
};

}  // namespace hwsim
