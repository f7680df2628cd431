// The kivaro program itself: started offscreen on a test device root with the
// simulator, it prints its start line, stays up, and quits cleanly on SIGTERM.
#include "HwSim.h"
#include "TestRoot.h"

#include "platform/Process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Starts the program (a device path) with its standard output going to outFile.
pid_t startWithOutput(const std::string& program, const std::string& outFile)
{
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return -1;
    fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(out, STDOUT_FILENO);
    const pid_t pid = platform::startProcess(program, {"kivaro"});
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(out);
    return pid;
}

// Waits up to limit for the child to end; its wait status, or -1 when it
// still runs.
int waitEnd(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    do {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < deadline);
    return -1;
}

}  // namespace

TEST(KivaroProgram, StartsStaysUpAndQuitsOnSigterm)
{
    TestRoot root;
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Programs start at device paths: the one under test is linked into the root.
    root.write("/pim/bin/.keep", "");
    ASSERT_EQ(::symlink(KIVARO_PROGRAM_PATH, root.host("/pim/bin/kivaro").c_str()), 0);
    const std::string outFile = root.path() + "/kivaro.out";
    const pid_t pid = startWithOutput("/pim/bin/kivaro", outFile);
    ASSERT_GT(pid, 0);

    const auto started = Clock::now();
    std::string out;
    while (Clock::now() - started < std::chrono::seconds(30)) {
        out = root.read("/kivaro.out");
        if (out.find("Kivaro Running\n") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(out.rfind("Statring Kivaro, Rev :5.0.22\n", 0), 0u) << out;

    // Up and running a while later.
    EXPECT_EQ(waitEnd(pid, std::chrono::milliseconds(1000)), -1) << root.read("/kivaro.out");

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = waitEnd(pid, std::chrono::seconds(20));
    if (status == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "kivaro did not quit on SIGTERM";
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << root.read("/kivaro.out");
}
