#include "foundation/GPS_Comm.h"

#include "platform/DevicePath.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

int portFd = -1;
struct termios portSettings;

long long steadySeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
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
    usleep(1000);
    const long long start = steadySeconds();
    int count = 0;
    while (count <= maxChars && steadySeconds() <= start + timeLimit) {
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
            usleep(10000);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            usleep(10000);  // nothing waiting yet on the non-blocking port
        } else if (errno != EINTR) {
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

int GPSCOMM_Initialize()
{
    return 0;
}
