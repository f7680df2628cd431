/*
 * A mutex-guarded stack holds the open screens, and an atomic holds the kind of the front one.
 * Setting and leaving change the stack under the lock and then publish again, so a reader gets the
 * kind without taking the lock.
 */
#include "core/ActiveWindow.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct Screen {
    ActiveWindow window;
    const void* owner;
    bool operator==(const Screen& o) const { return window == o.window && owner == o.owner; }
};

std::mutex g_lock;
std::vector<Screen> g_screens;  // above the main menu, the front one last
bool g_started = false;
std::atomic<int> g_active{int(ActiveWindow::Other)};

void publish()
{
    // Call with g_lock held. An empty stack means Other before the first set and MainMenu after
    // it.
    const ActiveWindow front = !g_screens.empty() ? g_screens.back().window
                               : g_started       ? ActiveWindow::MainMenu
                                                 : ActiveWindow::Other;
    g_active.store(int(front));
}

}  // namespace

ActiveWindow GLOBAL_GetActiveWindow()
{
    return ActiveWindow(g_active.load());
}

void GLOBAL_SetActiveWindow(ActiveWindow window, const void* owner)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_started = true;
    if (window == ActiveWindow::MainMenu) {
        g_screens.clear();
    } else {
        const Screen s{window, owner};
        // Dropping the old entry first keeps a screen on the stack once: setting A on [A, B] gives
        // [B, A].
        g_screens.erase(std::remove(g_screens.begin(), g_screens.end(), s), g_screens.end());
        g_screens.push_back(s);
    }
    publish();
}

void GLOBAL_LeaveActiveWindow(ActiveWindow window, const void* owner)
{
    std::lock_guard<std::mutex> g(g_lock);
    const Screen s{window, owner};
    const auto it = std::find(g_screens.rbegin(), g_screens.rend(), s);
    // base() of a reverse iterator points one past its element, hence the std::next. Leaving an
    // unknown screen removes nothing.
    if (it != g_screens.rend())
        g_screens.erase(std::next(it).base());
    publish();
}
