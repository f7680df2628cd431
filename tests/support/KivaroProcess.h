// A running kivaro for the tests and benchmarks that drive it over SCPI: a device root of
// model 301, the program started offscreen with its output in a file of the
// root, an SCPI connection without Nagle's delay, and the distance screen's
// fault calibration on the simulated port.
#pragma once

#include "HwSim.h"
#include "Loopback.h"
#include "TestRoot.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kproc {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sends request and reads until the reply ends with tail (nothing is read
// for an empty tail) or maxMs have passed.
inline std::string ask(int fd, const std::string& request, const std::string& tail, int maxMs = 5000)
{
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string text;
    const auto end = Clock::now() + std::chrono::milliseconds(maxMs);
    while (text.size() < tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, int(left)) <= 0)
            break;
        char buf[8192];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        text.append(buf, size_t(n));
    }
    return text;
}

// Asks query (a reply ending in a line feed) until it reads want, for up to
// ms; false when it never did.
inline bool readsWithin(int fd, const std::string& query, const std::string& want, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (ask(fd, query + "\n", "\n") == want)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Nagle's delay off on a connected socket.
inline void noDelay(int fd)
{
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// A loopback connection with Nagle's delay off, tried for ms; -1 when none.
inline int connectWithin(int port, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        const int fd = connectLoopback(port);
        if (fd >= 0) {
            noDelay(fd);
            return fd;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// Sends command, then asks statusQuery every pause until it has read 1 and
// then 0 (or 0 after 40 asks: a step done before it was first asked), at
// most tries times. ms, or -1.
inline double runStep(int fd, const std::string& command, const char* statusQuery, std::chrono::microseconds pause,
                      int tries)
{
    const auto start = Clock::now();
    ask(fd, command + "\n", "");
    bool started = false;
    for (int i = 0; i < tries; ++i) {
        const std::string status = ask(fd, std::string(statusQuery) + "\n", "\n");
        started = started || status == "1\n";
        if (status == "0\n" && (started || i >= 40))
            return millisecondsSince(start);
        std::this_thread::sleep_for(pause);
    }
    return -1;
}

// Whether request is in the simulator's log from `from` on, waiting up to
// ms for it.
inline bool logged(const HwSim& sim, const std::string& request, size_t from, int ms = 20000)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const std::vector<std::string> log = sim.requests(from);
        if (std::find(log.begin(), log.end(), request) != log.end())
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// How many times text stands in output.
inline size_t occurrences(const std::string& output, const std::string& text)
{
    size_t n = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        ++n;
    return n;
}

// A model 301 with its calibration dates and the buzzer's device.
inline void writeModel301(TestRoot& root)
{
    root.writeEeprom(301);
    root.write("/dev/pwm", "");
}

// The port that the line of output opening with lead names ("... on port N"), or 0.
inline int portAfter(const std::string& output, const std::string& lead)
{
    const size_t at = output.find(lead);
    if (at == std::string::npos)
        return 0;
    const size_t end = output.find('\n', at);
    if (end == std::string::npos)
        return 0;  // the line is not whole yet
    return std::atoi(output.c_str() + at + lead.size());
}

// The ports kivaro's servers print once they listen.
inline int scpiPortIn(const std::string& output) { return portAfter(output, "SCPI Socket open on port "); }
inline int jsonPortIn(const std::string& output)
{
    return portAfter(output, "REPSERV_Initialize(): Socket open on port ");
}

// kivaro started on the environment's root with its servers on ports of their
// own choosing, its output in log; stopped with SIGTERM and waited for when
// this goes.
struct Kivaro {
    pid_t pid = -1;
    std::string log;
    int scpiPort = 0;
    int jsonPort = 0;
    bool start(const std::string& logPath)
    {
        log = logPath;
        setenv("KIVARO_SCPI_PORT", "0", 1);
        setenv("KIVARO_JSON_PORT", "0", 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char program[] = KIVARO_PROGRAM_PATH;
        char* args[] = {program, nullptr};
        const bool ok = posix_spawn(&pid, program, &actions, nullptr, args, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!ok)
            pid = -1;
        return ok;
    }
    // Waits up to ms for both servers' ports in the output; false when they
    // did not come (or the program ended).
    bool waitForPorts(int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            const std::string out = output();
            scpiPort = scpiPortIn(out);
            jsonPort = jsonPortIn(out);
            if (scpiPort > 0 && jsonPort > 0)
                return true;
            int status = 0;
            if (pid <= 0 || waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string output() const
    {
        std::string text;
        const int fd = open(log.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return text;
        char buf[8192];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
            text.append(buf, size_t(n));
        close(fd);
        return text;
    }
    ~Kivaro()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
};

// Opens the distance screen and runs the fault calibration (load, open and
// short on the simulated port), each step waited for; leaves the simulated
// port on the feed line. false when the simulator refused a port.
inline bool calibrateFault(int fd, HwSim& sim, std::chrono::microseconds pause, int tries)
{
    ask(fd, "CONF:DTX:SET\n", "");
    for (int i = 0; i < 400 && ask(fd, "CONF:DTX:SET?\n", "\n") != "1\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto setPort = [&](const char* name) {
        return sim.send(std::string(R"(sim.scenario {"cable": {"port": ")") + name + "\"}}") == "OK";
    };
    ask(fd, "DTF:CAL:INIT\n", "");
    for (const char* standard : {"load", "open", "short"}) {
        if (!setPort(standard))
            return false;
        runStep(fd, std::string("DTF:CAL:") + (standard[0] == 'l' ? "LOAD" : standard[0] == 'o' ? "OPEN" : "SHORT"),
                "DTP:MEAS:STAT?", pause, tries);
    }
    runStep(fd, "DTF:CAL:FIN", "DTP:MEAS:STAT?", pause, tries);
    return setPort("line");
}

}  // namespace kproc
