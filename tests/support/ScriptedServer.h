// A stand-in hardware server for tests that need exact reply bytes: it
// listens on a free loopback port, points KIVARO_HW_PORT at it while it lives,
// answers each request with the reply set for its key (the text between
// "get:"/"set:" and the first blank or line feed; "" when none is set) and
// closes the connection. Every request is logged as received.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedServer {
public:
    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    void reply(const std::string& key, const std::string& text);
    std::vector<std::string> requests() const;
    void clearRequests();
    int port() const { return port_; }
    // Stops listening: connections to the port are refused from now on.
    void refuse();

private:
    void serve();

    int listenFd_ = -1;
    int port_ = 0;
    bool stop_ = false;
    std::string previousPort_;
    bool hadPreviousPort_ = false;
    mutable std::mutex lock_;
    std::map<std::string, std::string> replies_;
    std::vector<std::string> requests_;
    std::thread thread_;
};
