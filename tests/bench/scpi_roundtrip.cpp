// An SCPI "*IDN?" round trip on one open connection against a bare TCP echo
// of the same bytes on loopback, in the same run, and the formatting of a
// 5,050-value array reply. Prints medians and the 99th percentile; exits with
// 1 when the SCPI median is 2x the echo's or more, or the array takes 1 ms or more.
//   build/tests/scpi_roundtrip [N]
#include "Loopback.h"
#include "remote/SCPIServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int listenOnFreePort(int* port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    listen(s, 1);
    *port = ntohs(a.sin_port);
    return s;
}

int connectTo(int port)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return -1;
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Sends request and reads until reply bytes have arrived; microseconds.
double roundTrip(int fd, const std::string& request, size_t replyBytes)
{
    char buf[4096];
    const auto t0 = Clock::now();
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    size_t got = 0;
    while (got < replyBytes) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return -1.0;
        got += size_t(n);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

double report(const char* what, std::vector<double>& v)
{
    std::sort(v.begin(), v.end());
    const double median = v[v.size() / 2];
    const double p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    std::printf("%-34s median %9.1f us   p99 %9.1f us\n", what, median, p99);
    return median;
}

}  // namespace

int main(int argc, char** argv)
{
    int n = argc > 1 ? std::atoi(argv[1]) : 5000;
    if (n <= 0)
        n = 5000;
    setvbuf(stdout, nullptr, _IOFBF, 1 << 20);  // the server's trace lines must not dominate

    // The bare echo: one connection, a read and a write of the same bytes.
    int echoPort = 0;
    const int echoListen = listenOnFreePort(&echoPort);
    std::thread echo([echoListen] {
        const int c = accept(echoListen, nullptr, nullptr);
        const int one = 1;
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char buf[4096];
        ssize_t k;
        while ((k = recv(c, buf, sizeof buf, 0)) > 0)
            send(c, buf, size_t(k), MSG_NOSIGNAL);
        close(c);
    });

    const int scpiPort = freeTcpPort();
    if (SCPISERV_Initialize(unsigned(scpiPort)) != 0) {
        std::fprintf(stderr, "scpi_roundtrip: the SCPI server did not start\n");
        return 1;
    }
    const int scpi = connectTo(scpiPort);
    const int bare = connectTo(echoPort);
    if (scpi < 0 || bare < 0) {
        std::fprintf(stderr, "scpi_roundtrip: cannot connect\n");
        return 1;
    }
    // The identity reply's length, learnt once.
    send(scpi, "*IDN?\n", 6, MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    char ident[2048];
    const ssize_t identLen = recv(scpi, ident, sizeof ident, 0);
    if (identLen <= 0)
        return 1;

    std::vector<double> scpiTimes, echoTimes;
    for (int i = 0; i < n; ++i) {
        scpiTimes.push_back(roundTrip(scpi, "*IDN?\n", size_t(identLen)));
        echoTimes.push_back(roundTrip(bare, std::string(size_t(identLen), 'x'), size_t(identLen)));
    }
    std::vector<double> formatTimes;
    std::vector<double> values(SCPISERV_MaxArrayValues);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = -120.0 + double(i % 400) * 0.137;
    size_t sink = 0;
    for (int i = 0; i < 200; ++i) {
        const auto t0 = Clock::now();
        sink += SCPISERV_FormatDoubleArray(values.data(), int(values.size()), "%.1f").size();
        formatTimes.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }

    close(scpi);
    close(bare);
    shutdown(echoListen, SHUT_RDWR);
    echo.join();
    close(echoListen);
    SCPISERV_Close();

    const double s = report("SCPI *IDN? round trip", scpiTimes);
    const double e = report("bare echo round trip", echoTimes);
    const double f = report("PIM:MEAS:DATA:PIM? 5,050 values", formatTimes);
    std::printf("ratio %.2f (goal < 2), array format %.3f ms (goal < 1), %zu bytes\n", s / e, f / 1000.0,
                sink / 200);
    fflush(stdout);
    return s < 2.0 * e && f < 1000.0 ? 0 : 1;
}
