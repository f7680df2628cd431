/*
 * Client requests reach a plain static function, which finds the one live recorder through a
 * file-level pointer and keeps only those made on the application's thread. The lock covers the
 * list alone, so the observer is removed before the pointer is cleared.
 */
#include "GuiThreadRequests.h"

#include "foundation/Client.h"
#include "foundation/HardwareQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <cassert>

namespace {
GuiThreadRequests* current = nullptr;
}

GuiThreadRequests::GuiThreadRequests()
{
    assert(!current);
    current = this;
    CLIENT_SetRequestObserver(&GuiThreadRequests::observe);
}

GuiThreadRequests::~GuiThreadRequests()
{
    CLIENT_SetRequestObserver(nullptr);
    current = nullptr;
}

void GuiThreadRequests::observe(const char* request)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!current || !app || QThread::currentThread() != app->thread())
        return;
    std::string text(request);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    std::lock_guard<std::mutex> hold(current->lock_);
    current->requests_.push_back(text);
}

std::vector<std::string> GuiThreadRequests::Taken() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return requests_;
}

void GuiThreadRequests::Clear()
{
    std::lock_guard<std::mutex> hold(lock_);
    requests_.clear();
}

// Call it on the GUI thread: sendPostedEvents delivers only the calling thread's events, and the
// wait comes first so that finished jobs have posted theirs.
void DrainHardwareQueue()
{
    HardwareQueue::Instance().WaitForAll();
    QCoreApplication::sendPostedEvents();
}
