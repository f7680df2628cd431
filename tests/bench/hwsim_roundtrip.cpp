// One request round trip (connect, request, reply, close) on loopback
// against hwsim: the client's CLIENT_GetLong next to the bare
// connect/send/receive/close of the same exchange. Prints the median and the
// 99th percentile of each over N requests (default 10,000).
//   build/tests/hwsim_roundtrip [N]
#include "HwSim.h"
#include "foundation/Client.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The same exchange with nothing but the socket calls.
bool bareExchange(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        static const char request[] = "get:rxnos\n";
        ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
        char reply[101];
        size_t got = 0;
        while (got < 100) {
            ssize_t n = ::recv(fd, reply + got, 100 - got, 0);
            if (n <= 0)
                break;
            got += size_t(n);
            if (std::memchr(reply, '\n', got))
                break;
        }
        ok = got > 0;
    }
    ::close(fd);
    return ok;
}

bool clientExchange()
{
    long value = 0;
    int status = -1;
    CLIENT_GetLong("rxnos", &value, &status, HardwareServer);
    return status == 0;
}

void report(const char* what, std::vector<double>& micros)
{
    std::sort(micros.begin(), micros.end());
    double median = micros[micros.size() / 2];
    double p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    std::printf("%-28s median %8.1f us   p99 %8.1f us\n", what, median, p99);
}

}  // namespace

int main(int argc, char** argv)
{
    int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (n <= 0)
        n = 10000;
    HwSim sim;
    if (!sim.ok()) {
        std::fprintf(stderr, "hwsim_roundtrip: %s\n", sim.why().c_str());
        return 1;
    }
    for (int i = 0; i < 200; ++i)
        clientExchange(), bareExchange(sim.port());

    std::vector<double> client, bare;
    client.reserve(size_t(n));
    bare.reserve(size_t(n));
    int failures = 0;
    // Alternate the two so both see the same machine load.
    for (int i = 0; i < n; ++i) {
        auto t0 = Clock::now();
        failures += !clientExchange();
        auto t1 = Clock::now();
        failures += !bareExchange(sim.port());
        auto t2 = Clock::now();
        client.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        bare.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    std::printf("%d round trips each on loopback against hwsim (failures: %d)\n", n, failures);
    report("CLIENT_GetLong", client);
    report("bare connect/send/recv/close", bare);
    return failures ? 1 : 0;
}
