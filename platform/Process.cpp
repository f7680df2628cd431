/*
 * Runs outside programs by fork and exec and collects their exit status. The public functions
 * start the child through spawn(), except stopProcess(), which takes a pid that startProcess()
 * returned. runProcess() blocks in waitFor(), whereas runProcessWithin() polls so that it can act
 * on its limit. A child from startProcess() stays uncollected until stopProcess() is called.
 */
#include "platform/Process.h"
#include "platform/DevicePath.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// How long a process over its time has to end after the termination signal.
constexpr int kStopGraceMs = 2000;

}  // namespace

static pid_t spawn(const std::string& program, const std::vector<std::string>& args)
{
    const std::string path = program.find('/') == std::string::npos ? program : devicePath(program);
    std::vector<char*> argv;
    // args is the complete argv, its first entry being the program's name. argv points into copy,
    // so copy must not change once the pointers are taken.
    std::vector<std::string> copy = args;
    if (copy.empty())
        copy.push_back(program);
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // A pipe closed on exec tells the parent whether the exec worked.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        ::close(fds[0]);
        ::signal(SIGPIPE, SIG_DFL);
        if (program.find('/') == std::string::npos)
            ::execvp(path.c_str(), argv.data());
        else
            ::execv(path.c_str(), argv.data());
        // Reached only when the exec failed. The error number goes to the parent, and _exit()
        // skips the exit handlers and stream buffers inherited from it.
        int err = errno;
        (void)!::write(fds[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(fds[1]);
    int err = 0;
    ssize_t n;
    // A successful exec closes the child's write end, so read() returns 0. The parent had to close
    // its own write end first, or this would wait forever.
    do {
        n = ::read(fds[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    if (n > 0) {
        int status;
        // Collects the failed child so that no zombie remains, then hands its exec error on in
        // errno.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        errno = err;
        return -1;
    }
    return pid;
}

static int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child ended by signal 9 gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

int runProcess(const std::string& program, const std::vector<std::string>& args)
{
    pid_t pid = spawn(program, args);
    if (pid < 0)
        return -1;
    return waitFor(pid);
}

int runProcessWithin(const std::string& program, const std::vector<std::string>& args, int limitMs)
{
    pid_t pid = spawn(program, args);
    if (pid < 0)
        return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        int status = 0;
        // The child is checked before the clock, so one that has already ended is reported
        // properly even with a limit of 0.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            if (WIFSIGNALED(status))
                return 128 + WTERMSIG(status);
            return -1;
        }
        if (r < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Over its time: asked to end, then ended.
    ::kill(pid, SIGTERM);
    const auto grace = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopGraceMs);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= grace) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return PROCESS_TIMED_OUT;
}

pid_t startProcess(const std::string& program, const std::vector<std::string>& args)
{
    return spawn(program, args);
}

int stopProcess(pid_t handle)
{
    // kill() takes 0 and negative numbers as process groups, so they must not reach it.
    if (handle <= 0)
        return -1;
    if (::kill(handle, SIGTERM) != 0)
        return -1;
    // Death by the signal counts as success: waitFor() then gives 143, which is not negative.
    return waitFor(handle) < 0 ? -1 : 0;
}

}  // namespace platform
