/*
 * Gives the time of day from a replaceable function, or from gettimeofday while none is set; the
 * replacement runs under clockLock, so it must not call REPORT_Now or REPORT_SetClock.
 */
#include "reports/ReportClock.h"

#include <mutex>

namespace {
std::mutex clockLock;
std::function<struct timeval()>& clockFunction()
{
    static std::function<struct timeval()> f;
    return f;
}
}

struct timeval REPORT_Now()
{
    {
        std::lock_guard<std::mutex> g(clockLock);
        if (clockFunction())
            return clockFunction()();
    }
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    return tv;
}

void REPORT_SetClock(std::function<struct timeval()> clock)
{
    std::lock_guard<std::mutex> g(clockLock);
    clockFunction() = std::move(clock);
}
