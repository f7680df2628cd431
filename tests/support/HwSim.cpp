/*
 * Runs the simulator as a child process and talks to it over loopback TCP. The constructor makes a
 * temporary directory for the scenario and the log, forks, and takes the port from the first line
 * the child prints; only then does it change KIVARO_HW_PORT. Control requests each use a
 * connection of their own, while the received requests are read back from the log file. A failed
 * start leaves port_ at 0 and the reason in why_, and the destructor undoes whatever was reached.
 */
#include "HwSim.h"

#include "hwsim/Text.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Reads the first line the child prints, waiting at most timeoutMs.
std::string readLine(int fd, int timeoutMs)
{
    std::string line;
    // One deadline covers all the reads, so output arriving in small pieces cannot stretch the
    // wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // The time left is tested first because a negative timeout would make poll wait without
        // end.
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
            break;
        char buffer[64];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, size_t(n));
    }
    // After a timeout or end of file there may be no line feed; find then gives npos and the
    // partial text is returned whole.
    return line.substr(0, line.find('\n'));
}

}  // namespace

HwSim::HwSim(const std::string& scenario, unsigned long seed)
{
#ifndef KIVARO_HWSIM_PATH
    why_ = "hwsim was not built";
    return;
#else
    // mkdtemp replaces the X's in place, so it needs a writable string.
    std::string tmpl = (fs::temp_directory_path() / "kivaro-hwsim-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        why_ = "mkdtemp failed";
        return;
    }
    dir_ = tmpl;
    logPath_ = dir_ + "/requests.log";
    std::vector<std::string> args = {KIVARO_HWSIM_PATH, "--port", "0", "--log", logPath_, "--seed",
                                     std::to_string(seed)};
    if (!scenario.empty()) {
        std::string path = dir_ + "/scenario.json";
        // The temporary stream closes at the end of this statement, so the scenario is on disk
        // before the child starts.
        std::ofstream(path) << scenario;
        args.insert(args.end(), {"--scenario", path});
    }
    // The pointers refer into args, so they are taken only once args is complete: a later insert
    // could move the strings.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        why_ = "pipe failed";
        return;
    }
    // The simulator ends with the test program, even when the program is
    // killed (a test that timed out): otherwise it outlives the test and
    // keeps the runner's output pipe open. Between fork and exec only
    // async-signal-safe calls are made.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)  // the parent died before prctl
            ::_exit(127);
        ::dup2(out[1], STDOUT_FILENO);  // dup2 clears close-on-exec on the copy
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    // Saved at once, since the close below may change errno. The parent has to close its write
    // end, or readLine would not see end of file when the child dies early.
    const int forkError = errno;
    ::close(out[1]);
    if (child < 0) {
        ::close(out[0]);
        why_ = std::string("cannot start hwsim: ") + std::strerror(forkError);
        return;
    }
    pid_ = child;
    std::string line = readLine(out[0], 10000);
    ::close(out[0]);
    int port = std::atoi(line.c_str());
    if (port <= 0) {
        why_ = "hwsim printed no port (\"" + line + "\")";
        // The child may still be running without having printed a port. The environment is
        // untouched so far, and port_ at 0 tells the destructor to leave it so.
        stop();
        return;
    }
    port_ = port;
    if (const char* previous = std::getenv("KIVARO_HW_PORT")) {
        hadPreviousPort_ = true;
        previousPort_ = previous;
    }
    setenv("KIVARO_HW_PORT", std::to_string(port_).c_str(), 1);
#endif
}

HwSim::~HwSim()
{
    // The child has to be gone before its directory is removed. stop() leaves port_ set, so the
    // variable is restored even after an earlier stop().
    stop();
    if (port_ > 0) {
        if (hadPreviousPort_)
            setenv("KIVARO_HW_PORT", previousPort_.c_str(), 1);
        else
            unsetenv("KIVARO_HW_PORT");
    }
    if (!dir_.empty()) {
        std::error_code ec;
        // The error_code form reports a failure without throwing, which a destructor must not do.
        fs::remove_all(dir_, ec);
    }
}

void HwSim::stop()
{
    // Makes a second call harmless, and keeps -1 away from kill, where it would mean every process
    // we may signal.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    // Allows about 2 seconds (200 times 10 ms) for a normal exit before SIGKILL. waitpid also
    // reaps the child, so no zombie stays behind.
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string HwSim::exchange(const std::string& bytes) const
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);  // the request ends here, line feed or not
        char buffer[512];
        pollfd p{fd, POLLIN, 0};
        // The 10 seconds apply to each wait for data, not to the whole reply; on a timeout the
        // part received so far is returned.
        while (::poll(&p, 1, 10000) > 0) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            reply.append(buffer, size_t(n));
        }
    }
    ::close(fd);
    return reply;
}

std::string HwSim::send(const std::string& control) const
{
    std::string reply = exchange(control + "\n");
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r'))
        reply.pop_back();
    return reply;
}

std::vector<HwSim::TimedRequest> HwSim::timedRequests(size_t from) const
{
    std::vector<TimedRequest> all;
    std::ifstream in(logPath_);
    std::string line;
    while (std::getline(in, line)) {
        // Only the first space separates time from text, so the request may contain spaces itself.
        // A line without one is skipped and takes no index.
        size_t space = line.find(' ');
        if (space != std::string::npos)
            all.push_back({std::strtod(line.c_str(), nullptr), hwsim::unescape(line.substr(space + 1))});
    }
    // A mark at or past the end gives an empty list, and the iterator below stays within range.
    if (from >= all.size())
        return {};
    return std::vector<TimedRequest>(all.begin() + long(from), all.end());
}

std::vector<std::string> HwSim::requests(size_t from) const
{
    std::vector<std::string> texts;
    for (TimedRequest& r : timedRequests(from))
        texts.push_back(std::move(r.text));
    return texts;
}
