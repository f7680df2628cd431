#include "core/ActiveWindow.h"

#include <atomic>

namespace {
std::atomic<int> g_active{int(ActiveWindow::Other)};
}

ActiveWindow GLOBAL_GetActiveWindow()
{
    return ActiveWindow(g_active.load());
}

void GLOBAL_SetActiveWindow(ActiveWindow window)
{
    g_active.store(int(window));
}

void GLOBAL_LeaveActiveWindow(ActiveWindow window)
{
    int expected = int(window);
    g_active.compare_exchange_strong(expected, int(ActiveWindow::MainMenu));
}
