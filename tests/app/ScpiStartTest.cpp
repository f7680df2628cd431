// The program starts its SCPI server on the port KIVARO_SCPI_PORT names and
// answers a plain socket client.
#include "HwSim.h"
#include "Loopback.h"
#include "TestRoot.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

int connectWithin(int port, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        const int fd = connectLoopback(port);
        if (fd >= 0)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// What arrives until the server has been silent for quietMs.
std::string readUntilQuiet(int fd, int quietMs, int maxMs)
{
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, text.empty() ? 50 : quietMs) <= 0) {
            if (!text.empty())
                break;
            continue;
        }
        char buf[4096];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        text.append(buf, size_t(n));
    }
    return text;
}

TEST(ProgramStart, ScpiServerOnTheConfiguredPort)
{
    TestRoot root;
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    const int port = freeTcpPort();
    setenv("KIVARO_SCPI_PORT", std::to_string(port).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char program[] = KIVARO_PROGRAM_PATH;
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);

    const int fd = connectWithin(port, 20000);
    ASSERT_GE(fd, 0);
    const char request[] = "*IDN?;PIM:AUT?\n";
    ASSERT_EQ(send(fd, request, sizeof request - 1, MSG_NOSIGNAL), ssize_t(sizeof request - 1));
    const std::string reply = readUntilQuiet(fd, 300, 5000);
    EXPECT_EQ(reply.rfind("Veltrane, Kivaro", 0), 0u) << reply;
    EXPECT_NE(reply.find(", Software Rev:5.0.22, Firmware Rev:"), std::string::npos) << reply;
    EXPECT_EQ(reply.substr(reply.size() - 2), "1\n");
    close(fd);

    kill(pid, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    unsetenv("KIVARO_SCPI_PORT");
    EXPECT_TRUE(ended) << "kivaro did not quit on SIGTERM";
}

}  // namespace
