/*
 * Serves the simulated hardware over loopback TCP from a single poll loop that reads one request
 * line from a connection, answers it and closes. A connection starts out Reading; process then
 * passes its line to control, if it starts with "sim.", or to the model, and a fault taken for the
 * key may replace, damage or hold back the reply. Held replies wait in the connection's data until
 * the loop finds their deadline passed. Dropped connections are marked by a descriptor of -1 and
 * erased in the next pass. listen must succeed before run is called.
 */
#include "hwsim/Server.h"

#include "hwsim/Scenario.h"
#include "hwsim/Text.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hwsim {

namespace {

constexpr size_t MaxRequest = 65536;    // control requests may carry a scenario
constexpr double IdleTimeout = 10.0;    // a connection that never sends a request
constexpr double SilentHold = 60.0;     // longest a silent connection is kept
constexpr size_t LongReply = 150;

double monotonicNow()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The normal reply padded with blanks to the 100 bytes a client reads, then with
// values, so that its line feed lies past byte 100.
std::string lengthen(std::string reply)
{
    if (!reply.empty() && reply.back() == '\n')
        reply.pop_back();
    if (reply.size() < 100)
        reply.append(100 - reply.size(), ' ');
    // A reply padded to 100 bytes gains 24 values of two bytes, which makes 148, and the line feed
    // is byte 149. One that is already that long gains nothing.
    while (reply.size() + 2 < LongReply)
        reply += " 9";
    return reply + "\n";
}

// A reply of fewer than two words comes back unchanged, as there is no value to take away.
std::string withoutLastValue(const std::string& reply)
{
    std::vector<std::string> words = split(reply.substr(0, reply.find('\n')));
    if (words.size() < 2)
        return reply;
    words.pop_back();
    std::string line;
    for (const std::string& w : words)
        line += (line.empty() ? "" : " ") + w;
    return line + "\n";
}

}  // namespace

Server::Server(Model& model, Faults& faults, FILE* log) : model_(model), faults_(faults), log_(log) {}

Server::~Server()
{
    for (Connection& c : connections_)
        ::close(c.fd);
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

// Returns a socket that is bound but not yet listening, the state a refusal needs, or -1 with the
// reason in error.
int Server::bindSocket(int port, std::string& error)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    // Lets the port be bound again while earlier connections linger in TIME_WAIT, which refuseFor
    // depends on.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool Server::listen(int port, std::string& error)
{
    listenFd_ = bindSocket(port, error);
    if (listenFd_ < 0)
        return false;
    if (::listen(listenFd_, 128) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // With port 0 the kernel picks a free port; reading it back gives refuseFor the number it must
    // bind again.
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    return true;
}

// Connections are refused while the port is held by a socket that is bound
// but not listening: the kernel answers every connection attempt with a reset.
void Server::refuseFor(long ms)
{
    double until = monotonicNow() + ms / 1000.0;
    // A second refusal can extend the first but not shorten it: 500 ms asked at 10.0 s and 100 ms
    // at 10.2 s still end at 10.5 s.
    refuseUntil_ = std::max(refuseUntil_, until);
    if (refusing_)
        return;
    refusing_ = true;
    ::close(listenFd_);
    std::string error;
    listenFd_ = bindSocket(port_, error);
}

void Server::endRefusal(double now)
{
    if (!refusing_ || now < refuseUntil_)
        return;
    std::string error;
    if (listenFd_ < 0)
        listenFd_ = bindSocket(port_, error);
    // refusing_ stays set until listening works, which keeps run from polling or accepting on this
    // socket in the meantime.
    if (listenFd_ >= 0 && ::listen(listenFd_, 128) == 0)
        refusing_ = false;
    else
        refuseUntil_ = now + 0.1;  // try again shortly
}

void Server::acceptAll(double now)
{
    // The listening socket is non-blocking, so accept4 fails once the queue is empty and ends the
    // loop. An interrupted call or an aborted connection says nothing about the others waiting.
    for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        // The deadline covers the whole request: readFrom does not move it when part of a line
        // arrives.
        connections_.push_back({fd, State::Reading, now + IdleTimeout, std::string()});
    }
}

void Server::logRequest(const std::string& raw, double now)
{
    if (!log_)
        return;
    std::fprintf(log_, "%.9f %s\n", now, escape(raw).c_str());
    std::fflush(log_);
}

void Server::finish(Connection& c, const std::string& reply)
{
    ::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    drop(c, false);
}

void Server::drop(Connection& c, bool reset)
{
    // Lingering with a time of zero makes close discard unsent data and send a reset instead of
    // the normal FIN.
    if (reset) {
        linger hard{1, 0};
        ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    ::close(c.fd);
    // The entry stays in the list, since callers still hold references into it.
    c.fd = -1;
}

std::string Server::control(const std::string& line)
{
    size_t space = line.find(' ');
    std::string command = line.substr(0, space);
    // Everything after the first blank is one argument, so a scenario may contain blanks but no
    // line feed, which would end the request.
    std::string arg = space == std::string::npos ? "" : line.substr(space + 1);
    std::string why;
    if (command == "sim.fault") {
        why = faults_.add(arg);
    } else if (command == "sim.clear") {
        faults_.clear(arg);
    } else if (command == "sim.scenario") {
        why = applyScenario(arg, model_.knobs, faults_);
    } else if (command == "sim.refuse") {
        // The refusal starts before the reply goes out, so that no request
        // the peer sends after it can still reach the listening socket.
        long ms;
        if (parseLong(arg, ms) && ms >= 0)
            refuseFor(ms);
        else
            why = "sim.refuse needs milliseconds";
    } else if (command == "sim.release") {
        // A test that held a reply until something happened lets it go.
        for (Connection& held : connections_)
            if (held.state == State::Waiting)
                held.deadline = 0;
    } else {
        why = "unknown control request " + command;
    }
    return why.empty() ? "OK\n" : "Error " + why + "\n";
}

void Server::process(Connection& c, double now)
{
    std::string raw = c.data;
    std::string line = raw;
    if (!line.empty() && line.back() == '\n')
        line.pop_back();

    // Control requests return before the log and before faults_.take, so no fault can hit them.
    if (line.compare(0, 4, "sim.") == 0) {
        finish(c, control(line));
        return;
    }
    logRequest(raw, now);

    // "verb:key value"; a blank may follow the colon.
    size_t colon = line.find(':');
    // For "get: abc 5" this gives verb "get", key "abc" and value "5". Without a colon the whole
    // line is the verb and the key is empty.
    std::string verb = line.substr(0, colon);
    std::string rest = colon == std::string::npos ? "" : line.substr(colon + 1);
    rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    size_t space = rest.find(' ');
    std::string key = rest.substr(0, space);
    std::string value = space == std::string::npos ? "" : rest.substr(space + 1);

    std::optional<Fault> fault = faults_.take(key);
    // These faults are settled before the model sees the request, so its state stays as it was.
    // The kinds further down act on the finished reply: the model has then handled the request
    // even if the client gets half an answer or none.
    if (fault && fault->refusesRequest()) {
        if (fault->kind == "ERROR")
            finish(c, "ERROR " + fault->arg + "\n");
        else if (fault->kind == "Error")
            finish(c, fault->arg.empty() ? "Error\n" : "Error " + fault->arg + "\n");
        else if (fault->kind == "reply")
            finish(c, fault->arg);
        else {
            refuseFor(fault->millis());
            drop(c, true);
        }
        return;
    }

    std::string reply = model_.handle(verb, key, value, now);
    if (!fault) {
        finish(c, reply);
        return;
    }
    const std::string& kind = fault->kind;
    if (kind == "few") {
        finish(c, withoutLastValue(reply));
    } else if (kind == "long") {
        finish(c, lengthen(reply));
    } else if (kind == "crlf") {
        reply.insert(reply.size() - 1, "\r");
        finish(c, reply);
    } else if (kind == "split") {
        size_t half = reply.size() / 2;
        ::send(c.fd, reply.data(), half, MSG_NOSIGNAL);
        c.state = State::Waiting;
        c.deadline = now + 0.05;
        c.data = reply.substr(half);
    } else if (kind == "stall") {
        ::send(c.fd, reply.data(), reply.size() / 2, MSG_NOSIGNAL);
        c.state = State::Silent;
        c.deadline = now + SilentHold;
    } else if (kind == "reset") {
        ::send(c.fd, reply.data(), reply.size() / 2, MSG_NOSIGNAL);
        drop(c, true);
    } else if (kind == "empty") {
        drop(c, false);
    } else if (kind == "silent") {
        c.state = State::Silent;
        c.deadline = now + SilentHold;
    } else {  // delay
        c.state = State::Waiting;
        c.deadline = now + fault->millis() / 1000.0;
        c.data = reply;
    }
}

void Server::readFrom(Connection& c, double now)
{
    char buffer[4096];
    ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // Bytes that arrive are read and thrown away, so that they don't wake poll again and again;
    // the peer's close, a receive error or the deadline ends the connection.
    if (c.state == State::Silent) {
        // Only the peer's close (or a stray byte) ends a silent connection.
        if (n <= 0)
            drop(c, false);
        return;
    }
    if (n < 0) {
        drop(c, false);
        return;
    }
    c.data.append(buffer, size_t(n));
    size_t lineEnd = c.data.find('\n');
    if (lineEnd != std::string::npos) {
        // Anything after the first line feed is dropped, as a connection carries one request.
        c.data.resize(lineEnd + 1);
        process(c, now);
    } else if (n == 0) {
        if (c.data.empty())
            drop(c, false);
        else
            process(c, now);
    } else if (c.data.size() > MaxRequest) {
        finish(c, "Error request too long\n");
    }
}

void Server::run(const volatile sig_atomic_t& stop)
{
    std::vector<pollfd> fds;
    while (!stop) {
        double now = monotonicNow();
        endRefusal(now);
        // A passed deadline means send for a Waiting connection and give up for the other states.
        for (Connection& c : connections_) {
            if (c.fd < 0 || now < c.deadline)
                continue;
            if (c.state == State::Waiting)
                finish(c, c.data);
            else
                drop(c, false);
        }
        connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                          [](const Connection& c) { return c.fd < 0; }),
                           connections_.end());

        double next = now + 1.0;
        if (refusing_)
            next = std::min(next, refuseUntil_);
        fds.clear();
        if (!refusing_)
            fds.push_back({listenFd_, POLLIN, 0});
        for (const Connection& c : connections_) {
            next = std::min(next, c.deadline);
            // Waiting connections stay out of poll because their data holds the reply, which
            // readFrom would take for a request.
            if (c.state != State::Waiting)
                fds.push_back({c.fd, POLLIN, 0});
        }
        // The cast cuts off the fraction, so one is added: 50.4 ms becomes 51. With 50 the loop
        // would wake early and spin on zero timeouts until the deadline.
        int timeout = std::max(0, int((next - now) * 1000.0) + 1);
        if (::poll(fds.data(), fds.size(), timeout) <= 0)
            continue;

        now = monotonicNow();
        size_t first = refusing_ ? 0 : 1;
        // Connections are looked up by descriptor: accepting appends to the list.
        for (size_t i = first; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            for (Connection& c : connections_)
                if (c.fd == fds[i].fd) {
                    readFrom(c, now);
                    break;
                }
        }
        // A request handled just above may have started a refusal, so refusing_ is tested again.
        // Accepting comes last because a new connection can get the descriptor number of one just
        // closed, and would then be matched with the old one's events.
        if (first == 1 && (fds[0].revents & POLLIN) && !refusing_)
            acceptAll(now);
    }
}

}  // namespace hwsim
