#include "platform/Startup.h"

#include <atomic>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace platform {

void initProcess()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

namespace {

// Never destroyed: a program that ends before waiting (exit() on a failed
// start) must not be ended by a joinable thread's destructor instead.
std::thread& fontConfiguration = *new std::thread;
std::thread& heapWarmUp = *new std::thread;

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

void startHeapWarmUp(unsigned long bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (heapWarmUp.joinable())
        return;
    // Blocks this small come from the heap, not from mappings of their own;
    // freed at its top, they stay there as its free top.
    const unsigned long block = 64ul << 10;
    char* const from = static_cast<char*>(sbrk(0));
    std::vector<void*> blocks;
    for (unsigned long taken = 0; taken < bytes; taken += block)
        blocks.push_back(std::malloc(block));
    char* const to = static_cast<char*>(sbrk(0));
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    const unsigned long page = static_cast<unsigned long>(sysconf(_SC_PAGESIZE));
    char* const first = reinterpret_cast<char*>((reinterpret_cast<unsigned long>(from) + page - 1) & ~(page - 1));
    if (from == reinterpret_cast<char*>(-1) || to <= first)
        return;
    // Populating writes nothing into a page, so the program may already be
    // using the memory while it runs.
    heapWarmUp = std::thread([first, to] { madvise(first, static_cast<size_t>(to - first), MADV_POPULATE_WRITE); });
#else
    (void)bytes;
#endif
}

void waitForHeapWarmUp()
{
    if (heapWarmUp.joinable())
        heapWarmUp.join();
}

}  // namespace platform

namespace {
std::atomic<bool> startupDone{false};
}

void platform::markStartupEnded()
{
    startupDone = true;
}

bool platform::startupEnded()
{
    return startupDone.load();
}
