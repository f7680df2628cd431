#include "platform/Startup.h"

#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <thread>

namespace platform {

void initProcess()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

namespace {

std::thread fontConfiguration;

}  // namespace

void startFontConfiguration()
{
    if (fontConfiguration.joinable())
        return;
    // Only the copy the GUI library itself loaded: the same configuration it
    // will ask for, which a second library would not share.
    void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return;
    using Init = int (*)();
    auto init = reinterpret_cast<Init>(dlsym(library, "FcInit"));
    if (!init) {
        dlclose(library);
        return;
    }
    // fontconfig is thread-safe: a caller that comes before the end builds a
    // configuration of its own, so the wait below is for speed, not safety.
    fontConfiguration = std::thread([library, init] {
        init();
        dlclose(library);
    });
}

void waitForFontConfiguration()
{
    if (fontConfiguration.joinable())
        fontConfiguration.join();
}

}  // namespace platform
