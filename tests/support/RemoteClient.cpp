/*
 * Sends JSON text over short-lived loopback connections and measures how the GUI thread fares
 * meanwhile. The jsonRequest that takes pieces does the socket work, and the single-text, timed,
 * asynchronous and pumping forms all end up in it. The plain and timed forms block their caller;
 * the pumping and asynchronous ones move that wait to another thread.
 */
#include "RemoteClient.h"

#include "Loopback.h"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

int connectJsonClient(int port)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return -1;
    // Without a limit, a silent server that keeps the connection open would hold readUntilClosed
    // for good.
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

std::string readUntilClosed(int fd)
{
    std::string reply;
    char b[4096];
    ssize_t n;
    // 0 is the peer's close, -1 an error or the receive timeout; both end the loop and keep what
    // has arrived so far.
    while ((n = ::recv(fd, b, sizeof b, 0)) > 0)
        reply.append(b, size_t(n));
    return reply;
}

std::string jsonRequest(int port, const std::vector<std::string>& pieces, int gapMs)
{
    const int fd = connectJsonClient(port);
    if (fd < 0)
        return "<no connection>";
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i)
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        ::send(fd, pieces[i].data(), pieces[i].size(), MSG_NOSIGNAL);
    }
    std::string reply = readUntilClosed(fd);
    ::close(fd);
    return reply;
}

std::string jsonRequest(int port, const std::string& text)
{
    return jsonRequest(port, std::vector<std::string>{text});
}

bool jsonServerAnswers(int port, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (jsonRequest(port, R"({"CMD":"Get-Int","Parameter":1})") == "<no connection>") {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string jsonRequestPumping(int port, const std::string& text)
{
    auto reply = std::async(std::launch::async, [port, text] { return jsonRequest(port, text); });
    while (reply.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return reply.get();
}

std::string dtxStatusOnceOver(int port, int ms)
{
    std::string status;
    // The last reply tells whether it ended in time.
    (void)QTest::qWaitFor([&] {
        status = jsonRequestPumping(port, R"({"CMD":"DTX-Get","Parameter":1})");
        return status != "1" && status != "2";
    }, ms);
    return status;
}

TimedReply timedJsonRequest(int port, const std::string& text)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point asked = Clock::now();
    TimedReply r;
    r.reply = jsonRequest(port, text);
    r.ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count());
    return r;
}

std::future<TimedReply> jsonRequestAsync(int port, const std::string& text)
{
    // text is captured by value because the thread can outlive this call and the caller's string.
    return std::async(std::launch::async, [port, text] { return timedJsonRequest(port, text); });
}

GuiTicks::GuiTicks(int intervalMs)
{
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        const qint64 now = clock_.elapsed();
        // A stall counts once the tick that ends it arrives: ticks at 10, 20 and 95 ms give 75.
        longestGap_ = std::max(longestGap_, now - last_);
        last_ = now;
        ++ticks_;
    });
    timer_.start(intervalMs);
}

void GuiTicks::restart()
{
    // clock_ runs on, so moving last_ keeps the time before the restart out of the next gap.
    last_ = clock_.elapsed();
    longestGap_ = 0;
    ticks_ = 0;
}
