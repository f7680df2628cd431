#include "platform/Startup.h"

#include <csignal>
#include <cstdio>

namespace platform {

void initProcess()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

}  // namespace platform
