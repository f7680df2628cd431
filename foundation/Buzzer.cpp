#include "foundation/Buzzer.h"

#include "platform/DevicePath.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

int Buzzer::fd = -1;

// True while fd is the regular-file stand-in of the device.
static bool standIn = false;

// The device's control call: request 1 starts the tone with the value,
// request 0 stops it. The stand-in gets the request as a line.
static int control(int request, int value)
{
    if (Buzzer::fd < 0)
        return -1;
    if (!standIn)
        return ::ioctl(Buzzer::fd, request, value);
    char line[32];
    int n = request ? std::snprintf(line, sizeof line, "%d %d\n", request, value)
                    : std::snprintf(line, sizeof line, "%d\n", request);
    return ::write(Buzzer::fd, line, size_t(n)) == n ? 0 : -1;
}

// Buzzers alive: the first opens the device, the last closes it.
static int users = 0;

Buzzer::Buzzer()
{
    if (users++ > 0 && fd >= 0)
        return;  // the device is open already: share it
    std::string path = platform::devicePath("/dev/pwm");
    struct stat info;
    standIn = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    fd = standIn ? ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

Buzzer::~Buzzer()
{
    if (--users == 0 && fd >= 0) {
        control(0, 0);
        ::close(fd);
        fd = -1;
    }
}

int Buzzer::TurnOn(int tone)
{
    if (Mute) {
        TurnOff();
        return 0;
    }
    return control(1, tone);
}

int Buzzer::TurnOff() { return control(0, 0); }

int Buzzer::SoundWhile(bool failing) { return failing ? TurnOn(2000) : TurnOff(); }
