/*
 * Serves JSON requests over TCP one client at a time: a single thread accepts a connection, reads
 * until the text parses, passes it to REMREP_Do, sends back any reply and closes. Starting,
 * stopping and asking for the port run under serverLock. The thread's own loop does not take that
 * lock, so the shutdown can join it while holding it; the stop flag and the receive timeout are
 * atomics because the loop reads them unlocked.
 */
#include "remote/JsonServer.h"

#include "remote/RemoteRequests.h"

#include <jansson.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

std::mutex serverLock;
int REPSERV_server = -1;
int REPSERV_ServerPort = 0;
std::thread REPSERV_RxThread;
std::atomic<bool> stopping{false};
std::atomic<int> receiveTimeoutMs{2000};

// Whether the bytes so far are a whole JSON value or can never become one.
bool requestComplete(const std::string& text)
{
    json_error_t error;
    json_t* root = json_loadb(text.data(), text.size(), 0, &error);
    if (root) {
        json_decref(root);
        return true;
    }
    // Only text that ends too early keeps the read going: {"CMD": waits for more, while {"CMD" 5
    // is already malformed and ends it.
    return json_error_code(&error) != json_error_premature_end_of_input;
}

// Reads one request: until a complete JSON value, the peer's close, the
// request limit or the receive timeout, so that a request split by the
// network is read whole and a silent client frees the server.
std::string readRequest(int client)
{
    std::string text;
    char buffer[REPSERV_MaxRequest];
    // One deadline covers the whole request: at 2000 ms, a client that has used 1500 ms has 500
    // left, however many pieces it sends. The steady clock keeps it clear of system time changes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(receiveTimeoutMs.load());
    while (text.size() < size_t(REPSERV_MaxRequest)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{client, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        // Asks only for the room left: after 1000 bytes at most 8 more are taken, so text never
        // passes 1008.
        const ssize_t n = ::recv(client, buffer, REPSERV_MaxRequest - text.size(), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
        if (requestComplete(text))
            break;
    }
    // After a timeout, a close or a full buffer this can be empty or an incomplete value; the
    // caller skips only the empty one.
    return text;
}

void sendAll(int client, const std::string& text)
{
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(client, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}

void REPSERV_RxThreadFunction(int server)
{
    std::printf("REPSERV_RxThreadFunction(): Enterd\n");
    while (!stopping) {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        const int client = ::accept4(server, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
        if (client < 0) {
            // Shutting the socket down makes a waiting accept4 fail; the flag tells that from a
            // passing error.
            if (stopping)
                break;
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Out of descriptors or memory for a moment: try again shortly
            // rather than leave the instrument without its server.
            std::printf("REPSERV_RxThreadFunction(): Error accepting Socket\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        const std::string request = readRequest(client);
        if (!request.empty()) {
            std::string reply;
            REMREP_Do(request, &reply);
            if (!reply.empty())
                sendAll(client, reply);
        }
        ::close(client);
    }
}

}  // namespace

int REPSERV_Initialize(int port)
{
    std::lock_guard<std::mutex> g(serverLock);
    // A second call keeps the running server and its port, whatever port it asks for.
    if (REPSERV_server >= 0)
        return 0;
    REMREP_Initialize();
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0)
        return -1;
    const int one = 1;
    ::setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(uint16_t(port));
    if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::printf("REPSERV_Initialize(): Error Binding Socket\n");
        ::close(server);
        return -1;
    }
    if (::listen(server, 5) != 0) {
        ::close(server);
        return -1;
    }
    socklen_t length = sizeof address;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    REPSERV_ServerPort = ntohs(address.sin_port);
    REPSERV_server = server;
    // An earlier shutdown leaves the flag true, and the new thread would end at once.
    stopping = false;
    REPSERV_RxThread = std::thread(REPSERV_RxThreadFunction, server);
    std::printf("REPSERV_Initialize(): Socket open on port %d\n", REPSERV_ServerPort);
    return 0;
}

int REPSERV_Port()
{
    std::lock_guard<std::mutex> g(serverLock);
    return REPSERV_server >= 0 ? REPSERV_ServerPort : 0;
}

void REPSERV_Shutdown()
{
    std::lock_guard<std::mutex> g(serverLock);
    if (REPSERV_server < 0)
        return;
    // The order matters: flag, wake-up, join, then close, so the descriptor stays valid while the
    // thread may still use it.
    stopping = true;
    ::shutdown(REPSERV_server, SHUT_RDWR);
    if (REPSERV_RxThread.joinable())
        REPSERV_RxThread.join();
    ::close(REPSERV_server);
    REPSERV_server = -1;
    REPSERV_ServerPort = 0;
}

void REPSERV_SetReceiveTimeoutMs(int ms)
{
    // Zero or less becomes 1 ms. A request already being read keeps its deadline.
    receiveTimeoutMs = ms > 0 ? ms : 1;
}
