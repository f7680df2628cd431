/*
 * Both entry points branch on onRealDevice(): one side calls settimeofday or runs hwclock, the
 * other appends a line through the shared log helper, and either outcome is reduced to 0 or -1.
 */
#include "platform/SystemClock.h"

#include "platform/DevicePath.h"
#include "platform/Process.h"

#include <cstdio>
#include <string>
#include <sys/time.h>

namespace platform {

namespace {

const char* const kClockLog = "/dev/rtc.log";

int appendClockLog(const std::string& line)
{
    std::FILE* f = std::fopen(devicePath(kClockLog).c_str(), "a");
    if (!f)
        return -1;
    const bool written = std::fputs((line + "\n").c_str(), f) >= 0;
    // fclose comes first in the test so that the file is closed even after a failed write; an
    // error it reports also gives -1.
    return std::fclose(f) == 0 && written ? 0 : -1;
}

}  // namespace

int setSystemClock(long long secondsSince1970)
{
    if (!onRealDevice())
        return appendClockLog(std::to_string(secondsSince1970));
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(secondsSince1970);
    tv.tv_usec = 0;
    return ::settimeofday(&tv, nullptr) == 0 ? 0 : -1;
}

int writeHardwareClock()
{
    if (!onRealDevice())
        return appendClockLog("hwclock");
    return runProcess("hwclock", {"hwclock", "--systohc"}) == 0 ? 0 : -1;
}

}  // namespace platform
