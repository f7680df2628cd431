#include "foundation/SystemTools.h"
#include "platform/DevicePath.h"
#include "platform/FileOps.h"
#include "platform/Process.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

int DCOMPRESS_TarGZFolder(const char* folder, const char* archive)
{
    return platform::runProcess("tar", {"tar", "-cvzf", platform::devicePath(archive),
                                        platform::devicePath(folder)});
}

void TS_Calibrate()
{
    // A program that cannot be started counts as a calibration that did not
    // happen: the pointer calibration file tells either way.
    platform::runProcess("/usr/local/bin/ts_calibrate", {"ts_calibrate"});
    if (platform::fileExists("/etc/pointercal"))
        fprintf(stderr, "Touch Screen Calibratedn\n");
    else
        fprintf(stderr, "Error calibrating touch screen\n");
}

int DIO_GetState(int line)
{
    int fd = open(platform::devicePath("/dev/qel_gpios").c_str(), O_RDONLY);
    if (fd < 0)
        return -1;
    ioctl(fd, 3, line);
    int state = ioctl(fd, 0, line);
    close(fd);
    return state;
}
