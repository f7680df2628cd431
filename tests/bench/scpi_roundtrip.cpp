// SCPI round trips through a running kivaro (offscreen, on a test device root,
// with the hardware-server simulator) beside a bare server process on loopback
// that answers the same commands with the same bytes, interleaved in one run:
//  (a) "*IDN?";
//  (b) "DTF:MEAS:DATA?" after one distance-to-fault half started over SCPI
//      (its 500 values).
// Each on one open connection. Prints medians, the 99th percentiles and the
// ratios; exits with 1 when either median is 2x the bare server's or more.
//   build/tests/scpi_roundtrip [N]      (N round trips of each, default 2,000)
#include "KivaroProcess.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kproc::Clock;
using kproc::ask;
using kproc::connectWithin;
using kproc::noDelay;

// Sends request and reads exactly replyBytes; microseconds, -1 on a failure.
double roundTrip(int fd, const std::string& request, size_t replyBytes)
{
    char buf[8192];
    const auto t0 = Clock::now();
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    size_t got = 0;
    while (got < replyBytes) {
        const ssize_t n = recv(fd, buf, std::min(sizeof buf, replyBytes - got), 0);
        if (n <= 0)
            return -1.0;
        got += size_t(n);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

double report(const char* what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const double median = v[v.size() / 2];
    const double p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    std::printf("%-40s median %9.1f us   p99 %9.1f us\n", what, median, p99);
    return median;
}

// The bare server runs in a process of its own, as kivaro does: a reply
// that crosses between processes costs a switch of address space on each
// side, which a thread of this program would not pay.
struct BareServer {
    explicit BareServer(const std::map<std::string, std::string>& table)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        listen(fd, 1);
        port = ntohs(a.sin_port);
        std::fflush(nullptr);
        pid = fork();
        if (pid != 0)
            return;
        // The child: one connection, then exit.
        const int c = accept(fd, nullptr, nullptr);
        if (c < 0)
            _exit(1);
        noDelay(c);
        std::string line;
        char buf[4096];
        ssize_t k;
        while ((k = recv(c, buf, sizeof buf, 0)) > 0) {
            for (ssize_t i = 0; i < k; ++i) {
                if (buf[i] != '\n') {
                    line.push_back(buf[i]);
                    continue;
                }
                static const std::string none;
                const auto it = table.find(line);
                const std::string& reply = it == table.end() ? none : it->second;
                send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
                line.clear();
            }
        }
        _exit(0);
    }
    ~BareServer()
    {
        close(fd);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    int fd = -1;
    int port = 0;
    pid_t pid = -1;
};

int fail(const char* why, const std::string& got = std::string())
{
    std::fprintf(stderr, "scpi_roundtrip: %s%s%s\n", why, got.empty() ? "" : ": ", got.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    TestRoot root;
    kproc::writeModel301(root);
    HwSim sim;
    if (!sim.ok())
        return fail("hwsim", sim.why());

    // kivaro's own output (a trace line per reply among it) goes to a file,
    // as on the instrument, not through this program.
    const std::string log = root.host("/kivaro.log");
    kproc::Kivaro kivaro;
    if (!kivaro.start(log))
        return fail("kivaro did not start");
    if (!kivaro.waitForPorts(30000))
        return fail("kivaro's servers did not open", kivaro.output());

    const int scpi = connectWithin(kivaro.scpiPort, 30000);
    if (scpi < 0)
        return fail("no SCPI server");
    // The identity, learnt once: it has no line end, so the reply of a
    // following query marks its end.
    std::string ident = ask(scpi, "*IDN?;PIM:AUT?\n", "1\n");
    if (ident.size() < 3)
        return fail("no identity", ident);
    ident.resize(ident.size() - 2);

    // The distance screen, its distance-to-fault calibration (load, open and
    // short on the simulated port) and one half started over SCPI, each step
    // waited for until its status reads 0 again.
    if (!kproc::calibrateFault(scpi, sim, std::chrono::milliseconds(25), 1200))
        return fail("hwsim refused a port");
    kproc::runStep(scpi, "INIT:PIM:MEAS DTF", "DTF:MEAS:STAT?", std::chrono::milliseconds(25), 1200);
    const std::string data = ask(scpi, "DTF:MEAS:DATA?\n", "\n\r");
    const long values = data.size() > 2 ? long(std::count(data.begin(), data.end(), ',')) + 1 : 0;
    if (values != 500) {
        if (FILE* f = std::fopen(log.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, f))
                std::fputs(line, stderr);
            std::fclose(f);
        }
        return fail(("DTF:MEAS:DATA? answered " + std::to_string(values) + " values, not 500").c_str(),
                    data.substr(0, 80));
    }

    BareServer bare({{"*IDN?", ident}, {"DTF:MEAS:DATA?", data}});
    const int floor = connectWithin(bare.port, 2000);
    if (floor < 0)
        return fail("no bare server");

    std::vector<double> identTimes, identFloor, dataTimes, dataFloor;
    for (int i = 0; i < n; ++i) {
        identTimes.push_back(roundTrip(scpi, "*IDN?\n", ident.size()));
        identFloor.push_back(roundTrip(floor, "*IDN?\n", ident.size()));
        dataTimes.push_back(roundTrip(scpi, "DTF:MEAS:DATA?\n", data.size()));
        dataFloor.push_back(roundTrip(floor, "DTF:MEAS:DATA?\n", data.size()));
        if (identTimes.back() < 0 || dataTimes.back() < 0 || identFloor.back() < 0 || dataFloor.back() < 0)
            return fail("a round trip failed");
    }
    close(scpi);
    close(floor);

    const double i = report("kivaro *IDN?", identTimes);
    const double fi = report("bare server, same bytes", identFloor);
    const double d = report("kivaro DTF:MEAS:DATA? (500 values)", dataTimes);
    const double fd = report("bare server, same bytes", dataFloor);
    std::printf("*IDN? ratio %.2f (goal under 2), DTF:MEAS:DATA? ratio %.2f (goal under 2), %zu reply bytes\n",
                i / fi, d / fd, data.size());
    std::fflush(stdout);
    return i < 2.0 * fi && d < 2.0 * fd ? 0 : 1;
}
