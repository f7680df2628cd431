// A JSON client for tests, and a GUI timer to show that the GUI thread goes
// on while a request or a reading is under way.
//
// A request goes on a connection of its own; its reply is all that arrives
// until the server closes the connection (reads give up after 10 s).
//
//   GuiTicks ticks(10);
//   auto answer = jsonRequestAsync(port, R"({"CMD":"Get-Int","Parameter":1})");
//   ASSERT_TRUE(QTest::qWaitFor([&] { return isReady(answer); }, 3000));
//   const auto [reply, ms] = answer.get();
//   EXPECT_GE(ticks.count(), 20);
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <future>
#include <string>
#include <vector>

// A socket connected to the loopback port with a 10 s receive timeout, or -1.
int connectJsonClient(int port);
// Everything the socket receives until the peer closes it (or a read times out).
std::string readUntilClosed(int fd);

// One request; "<no connection>" when nothing listens on the port.
std::string jsonRequest(int port, const std::string& text);
// Asks until the JSON server at port answers, for up to ms: false when it
// never did.
bool jsonServerAnswers(int port, int ms);
// One request sent in pieces, gapMs apart.
std::string jsonRequest(int port, const std::vector<std::string>& pieces, int gapMs = 50);
// One request from the GUI thread, its events running while the reply is awaited.
std::string jsonRequestPumping(int port, const std::string& text);
// The distance sweep's status ("DTX-Get" 1) asked from the GUI thread until
// it reads neither running (1) nor on its fault half (2), for up to ms: the
// last reply. The status a client reads follows the slot's release, so a
// sweep over on the screen may still read running for a moment.
std::string dtxStatusOnceOver(int port, int ms);

// A reply and how long it took, connecting included.
struct TimedReply {
    std::string reply;
    long ms = -1;
};
TimedReply timedJsonRequest(int port, const std::string& text);
// timedJsonRequest on a thread of its own.
std::future<TimedReply> jsonRequestAsync(int port, const std::string& text);

template <typename T>
bool isReady(const std::future<T>& f)
{
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// A timer on the GUI thread, started at once: its ticks and the longest time
// between two of them (the first counted from the start or restart()).
class GuiTicks {
public:
    explicit GuiTicks(int intervalMs);
    int count() const { return ticks_; }
    qint64 longestGapMs() const { return longestGap_; }
    // Counts ticks and gaps from now on.
    void restart();
    void stop() { timer_.stop(); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    int ticks_ = 0;
    qint64 last_ = 0;
    qint64 longestGap_ = 0;
};
