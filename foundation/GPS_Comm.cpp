#include "foundation/GPS_Comm.h"

#include "platform/DevicePath.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace {

int portFd = -1;
struct termios portSettings;

// The stop signal: an event counter that stays readable while raised. Made
// once and kept for the process's life.
int stopFd()
{
    static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}

// Waits for the port (when port is set) and the stop signal together, up to
// ms milliseconds. 1 the stop signal is raised, 0 otherwise (the port may be
// readable or the time ran out), -1 the wait failed.
int waitForPortOrStop(bool port, int ms)
{
    struct pollfd fds[2] = {{stopFd(), POLLIN, 0}, {portFd, POLLIN, 0}};
    const int n = poll(fds, port ? 2 : 1, ms);
    if (n < 0)
        return errno == EINTR ? 0 : -1;
    return (fds[0].revents & POLLIN) ? 1 : 0;
}

}  // namespace

int GPSCOMM_InitRS232(const char* devicePath)
{
    std::string host = platform::devicePath(devicePath ? devicePath : "");
    portFd = open(host.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (portFd < 0)
        return 1;
    // Built from nothing rather than from the port's current settings: every
    // flag not named here stays cleared (raw input and output, no echo, no
    // flow control, all control characters zero).
    std::memset(&portSettings, 0, sizeof portSettings);
    portSettings.c_cflag = CS8 | CREAD | CLOCAL;
    cfsetispeed(&portSettings, B4800);
    cfsetospeed(&portSettings, B4800);
    tcsetattr(portFd, TCSANOW, &portSettings);
    return 0;
}

int GPSCOMM_CloseRS232()
{
    if (portFd >= 0)
        close(portFd);
    portFd = -1;
    return 0;
}

int GPS_COMM_RxLine(char* buffer, int maxChars, int timeLimit)
{
    if (GPSCOMM_Pause(1))
        return GPSCOMM_STOPPED;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeLimit);
    int count = 0;
    while (count <= maxChars) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0)
            break;
        const int woke = waitForPortOrStop(true, int(left) + 1);
        if (woke == 1)
            return GPSCOMM_STOPPED;
        if (woke < 0) {
            puts("Lost Connection With GPS");
            return -1;
        }
        char c;
        ssize_t n = read(portFd, &c, 1);
        if (n == 1) {
            buffer[count] = c;
            if (c == '\n' || c == '\r') {
                buffer[count + 1] = '\0';
                return 0;
            }
            ++count;
        } else if (n == 0) {
            // End of file: wake the receiver with a line feed.
            if (write(portFd, "\n", 1) != 1) {
                printf("Lost Connection To GPS [write=Error %d]\n", errno);
                return -1;
            }
            if (GPSCOMM_Pause(10))
                return GPSCOMM_STOPPED;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            puts("Lost Connection With GPS");
            return -1;
        }
    }
    if (count <= maxChars) {
        puts("Timeout Error");
        return -2;
    }
    buffer[count] = '\0';
    return 0;
}

void GPSCOMM_RaiseStop()
{
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(stopFd(), &one, sizeof one);
}

void GPSCOMM_ClearStop()
{
    uint64_t value = 0;
    [[maybe_unused]] ssize_t n = read(stopFd(), &value, sizeof value);
}

bool GPSCOMM_Pause(int ms)
{
    return waitForPortOrStop(false, ms) == 1;
}

int GPSCOMM_Initialize()
{
    return 0;
}
