/*
 * Answers hardware requests from a table the test fills, on one thread that takes connections one
 * at a time. The test's thread and the serving thread share the replies, the request log and the
 * stop flag under lock_. The constructor listens before it publishes the port and starts the
 * thread, so a client can connect as soon as the object exists.
 */
#include "ScriptedServer.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

ScriptedServer::ScriptedServer()
{
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // sin_port is still 0 here, so bind picks a free port and getsockname reads back which one.
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listenFd_, 16) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("ScriptedServer: cannot listen");
    port_ = ntohs(address.sin_port);
    if (const char* previous = std::getenv("KIVARO_HW_PORT")) {
        hadPreviousPort_ = true;
        previousPort_ = previous;
    }
    setenv("KIVARO_HW_PORT", std::to_string(port_).c_str(), 1);
    thread_ = std::thread([this] { serve(); });
}

void ScriptedServer::refuse()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    // Joining before the close keeps serve() from polling a closed descriptor. A second call, as
    // from the destructor after a test's own, finds no thread and no socket left.
    if (thread_.joinable())
        thread_.join();
    if (listenFd_ >= 0)
        close(listenFd_);
    listenFd_ = -1;
}

ScriptedServer::~ScriptedServer()
{
    refuse();
    if (hadPreviousPort_)
        setenv("KIVARO_HW_PORT", previousPort_.c_str(), 1);
    else
        unsetenv("KIVARO_HW_PORT");
}

void ScriptedServer::reply(const std::string& key, const std::string& text)
{
    std::lock_guard<std::mutex> guard(lock_);
    replies_[key] = text;
}

std::vector<std::string> ScriptedServer::requests() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

void ScriptedServer::clearRequests()
{
    std::lock_guard<std::mutex> guard(lock_);
    requests_.clear();
}

void ScriptedServer::serve()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (stop_)
                return;
        }
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms limit brings an idle thread back to the stop_ check.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0)
            continue;
        std::string request;
        char buf[256];
        while (request.find('\n') == std::string::npos) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            request.append(buf, size_t(n));
        }
        std::string key;
        size_t colon = request.find(':');
        // In "get:pastemp\n" the colon is at 3 and the line feed at 11, so the key is the 7
        // characters from 4. Without a colon it stays empty.
        if (colon != std::string::npos)
            key = request.substr(colon + 1, request.find_first_of(" \n", colon + 1) - colon - 1);
        std::string text;
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Logged before the reply goes out, so a client holding its answer finds the request
            // in the log.
            requests_.push_back(request);
            auto it = replies_.find(key);
            if (it != replies_.end())
                text = it->second;
        }
        if (!text.empty())
            send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        close(fd);
    }
}
