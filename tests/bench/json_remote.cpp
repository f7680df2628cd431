// The JSON request server against its floors, in one run:
//  (a) a GEN-GetSettings round trip (connect, request, reply, close; the
//      receiver set up as at start-up, so the sample count is the settings'
//      and no hardware-server request is made) against a bare server on
//      loopback that reads the request, makes the hardware-server requests
//      the product made for it, if any, as bare socket calls and sends the
//      same reply bytes; goal under 3x;
//  (b) writing a 10,000-point graph document and reading it back against
//      Jansson's own dump and load of the same data; goal under 2x.
// Medians; prints the ratios and exits 1 when a goal is missed.
//   build/tests/json_remote [N]      (N round trips, default 2,000)
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "Loopback.h"
#include "RemoteClient.h"
#include "TestRoot.h"

#include "foundation/Client.h"
#include "foundation/GraphDocument.h"
#include "foundation/Receiver.h"
#include "remote/JsonServer.h"

#include <QApplication>
#include <jansson.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

std::string roundTrip(int port, const std::string& request)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return std::string();
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply = readUntilClosed(fd);
    ::close(fd);
    return reply;
}

// One hardware-server exchange as bare socket calls: connect, send, read
// until the server closes or the reply's line ends, close.
void hardwareExchange(int port, const std::string& request)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char b[1024];
    ssize_t n;
    while ((n = ::recv(fd, b, sizeof b, 0)) > 0 && b[n - 1] != '\n') {
    }
    ::close(fd);
}

// The floor: reads the request's bytes, makes the hardware-server requests
// the product makes for it, sends the product's reply, closes.
struct Echo {
    Echo(size_t requestSize, int hwPort, std::vector<std::string> hwRequests, std::string replyBytes)
        : size(requestSize), hardwarePort(hwPort), hardware(std::move(hwRequests)), reply(std::move(replyBytes))
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t l = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
        port = ntohs(a.sin_port);
        ::listen(fd, 5);
        thread = std::thread([this] {
            for (;;) {
                const int c = ::accept(fd, nullptr, nullptr);
                if (c < 0)
                    return;
                std::string got;
                char b[1024];
                while (got.size() < size) {
                    const ssize_t n = ::recv(c, b, sizeof b, 0);
                    if (n <= 0)
                        break;
                    got.append(b, size_t(n));
                }
                for (const std::string& h : hardware)
                    hardwareExchange(hardwarePort, h);
                ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
                ::close(c);
            }
        });
    }
    ~Echo()
    {
        ::shutdown(fd, SHUT_RDWR);
        thread.join();
        ::close(fd);
    }
    size_t size;
    int hardwarePort;
    std::vector<std::string> hardware;
    std::string reply;
    int fd = -1;
    int port = 0;
    std::thread thread;
};

}  // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestRoot root;
    HwSim sim;
    if (!sim.ok()) {
        std::fprintf(stderr, "hwsim: %s\n", sim.why().c_str());
        return 1;
    }
    InstrumentObjects objects;
    objects.Load(301);
    {
        // The settings' sample count, as start-up gives it.
        CLIENT_BlockingAllowed allow("the receiver is set up as at start-up");
        objects.receiver->Initialize();
    }
    if (REPSERV_Initialize(0) != 0)
        return 1;
    const int port = REPSERV_Port();
    const std::string request = "{\"CMD\":\"GEN-GetSettings\"}";
    // What the product asks the hardware server and answers, learnt once.
    const size_t mark = sim.requests().size();
    const std::string productReply = roundTrip(port, request);
    const std::vector<std::string> hwRequests = sim.requests(mark);
    if (productReply.empty()) {
        std::printf("GEN-GetSettings: no reply\n");
        return 1;
    }
    Echo echo(request.size(), sim.port(), hwRequests, productReply);

    // The server and the test point print trace lines: keep them out of the result.
    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    close(devNull);

    std::vector<double> server, bare;
    for (int i = 0; i < n; ++i) {
        auto t0 = Clock::now();
        const std::string reply = roundTrip(port, request);
        auto t1 = Clock::now();
        roundTrip(echo.port, request);
        auto t2 = Clock::now();
        if (reply.empty()) {
            std::fflush(stdout);
            dup2(savedOut, STDOUT_FILENO);
            std::printf("GEN-GetSettings got no reply\n");
            return 1;
        }
        server.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        bare.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }

    // A 10,000-point graph: our writer and reader against Jansson's dump and load.
    GraphData_X_3Y graph;
    graph.Name = "Bench";
    graph.NumberOfYs = 2;
    for (int i = 0; i < GraphData_X_3Y::MaxPoints; ++i)
        graph.AppendDataPoint2(i * 0.5, -120.0 + (i % 40), -20.0 - (i % 7));
    std::vector<double> ours, library;
    for (int run = 0; run < 21; ++run) {
        auto t0 = Clock::now();
        std::string text;
        graph.ToJSON_String(&text);
        GraphData_X_3Y back;
        back.FromJson(text);
        auto t1 = Clock::now();
        json_t* data = json_array();
        for (int i = 0; i < graph.NumberOfPoints; ++i) {
            const DataPoint_X_3Y& p = graph.Data[i];
            json_array_append_new(data, json_pack("{s:i,s:i,s:i,s:f,s:f,s:f}", "P", p.P, "T", p.T, "YS", p.YS,
                                                  "X", p.X, "Y1", p.Y1, "Y2", p.Y2));
        }
        json_t* doc = json_pack("{s:s,s:s,s:i,s:i,s:o}", "DataType", "Graph", "Name", "Bench", "NumberOfYs", 2,
                                "NumberOfPoints", graph.NumberOfPoints, "Data", data);
        char* dumped = json_dumps(doc, JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(8));
        json_t* loaded = json_loads(dumped, 0, nullptr);
        free(dumped);
        json_decref(loaded);
        json_decref(doc);
        auto t2 = Clock::now();
        ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        library.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }

    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    REPSERV_Shutdown();
    const double roundRatio = median(server) / median(bare);
    const double graphRatio = median(ours) / median(library);
    std::printf("GEN-GetSettings round trip: median %.1f us, bare server with the same %zu hardware-server "
                "request(s) %.1f us, ratio %.2f (goal under 3)\n",
                median(server), hwRequests.size(), median(bare), roundRatio);
    std::printf("10,000-point graph write and read: median %.1f ms, Jansson dump and load %.1f ms, ratio %.2f (goal under 2)\n",
                median(ours), median(library), graphRatio);
    return roundRatio < 3.0 && graphRatio < 2.0 ? 0 : 1;
}
