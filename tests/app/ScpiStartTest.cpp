// The program starts its SCPI and JSON servers on ports of their own choosing
// and answers a plain socket client on each.
#include "HwSim.h"
#include "KivaroProcess.h"
#include "Loopback.h"
#include "RemoteClient.h"
#include "TestRoot.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using kproc::connectWithin;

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

// Started with port 0 for both servers, the program listens on ports the
// system gave it and names them in its lines; both answer there.
TEST(ProgramStart, ServersListenOnThePortsTheyPrint)
{
    TestRoot root;
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    kproc::Kivaro kivaro;
    ASSERT_TRUE(kivaro.start(root.host("/kivaro.out")));
    ASSERT_TRUE(kivaro.waitForPorts(20000)) << kivaro.output();
    EXPECT_NE(kivaro.scpiPort, kivaro.jsonPort);
    const std::string out = kivaro.output();
    EXPECT_NE(out.find("SCPI Socket open on port " + std::to_string(kivaro.scpiPort) + "\n"), std::string::npos)
        << out;

    const int fd = connectWithin(kivaro.scpiPort, 20000);
    ASSERT_GE(fd, 0);
    const char request[] = "*IDN?;PIM:AUT?\n";
    ASSERT_EQ(send(fd, request, sizeof request - 1, MSG_NOSIGNAL), ssize_t(sizeof request - 1));
    const std::string reply = readUntilQuiet(fd, 300, 5000);
    EXPECT_EQ(reply.rfind("Veltrane, Kivaro", 0), 0u) << reply;
    EXPECT_NE(reply.find(", Software Rev:5.0.22, Firmware Rev:"), std::string::npos) << reply;
    EXPECT_EQ(reply.substr(reply.size() - 2), "1\n");
    close(fd);
    const std::string settings = jsonRequest(kivaro.jsonPort, R"({"CMD":"GEN-GetSettings"})");
    EXPECT_EQ(settings.rfind(R"({"TX1_Freq":)", 0), 0u) << settings;

    kill(kivaro.pid, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = waitpid(kivaro.pid, &status, WNOHANG) == kivaro.pid;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        kill(kivaro.pid, SIGKILL);
        waitpid(kivaro.pid, &status, 0);
    }
    kivaro.pid = -1;
    EXPECT_TRUE(ended) << "kivaro did not quit on SIGTERM";
}

}  // namespace
