// hwsim: the hardware-server simulator.
//   hwsim [--port N] [--log FILE] [--scenario FILE] [--seed N]
// --port 0 picks a free port. The port listened on is printed on the first
// line of standard output once the simulator accepts connections.
#include "hwsim/Faults.h"
#include "hwsim/Model.h"
#include "hwsim/Scenario.h"
#include "hwsim/Server.h"
#include "hwsim/Text.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

// Written by the signal handler and read by the server loop, hence a volatile sig_atomic_t.
static volatile sig_atomic_t stopRequested = 0;

static void onStop(int) { stopRequested = 1; }

static int usage(const char* message)
{
    std::fprintf(stderr, "hwsim: %s\nusage: hwsim [--port N] [--log FILE] [--scenario FILE] [--seed N]\n", message);
    // Exit code 2 means a bad command line, scenario or log file; a port that cannot be opened
    // gives 1.
    return 2;
}

int main(int argc, char** argv)
{
    long port = 9999;
    long seed = 1;
    std::string logPath, scenarioPath;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Tested before the value check, because help is the one option without a value.
        if (option == "--help" || option == "-h")
            return usage("the hardware-server simulator");
        if (i + 1 >= argc)
            return usage(("missing value of " + option).c_str());
        std::string value = argv[++i];
        if (option == "--port") {
            if (!hwsim::parseLong(value, port) || port < 0 || port > 65535)
                return usage("bad port");
        } else if (option == "--seed") {
            if (!hwsim::parseLong(value, seed))
                return usage("bad seed");
        } else if (option == "--log") {
            logPath = value;
        } else if (option == "--scenario") {
            scenarioPath = value;
        } else {
            return usage(("unknown option " + option).c_str());
        }
    }

    // Otherwise, writing to a connection the client has already closed would end the process; now
    // the write just fails.
    std::signal(SIGPIPE, SIG_IGN);
    // The zeroed flags leave out SA_RESTART, so a signal interrupts a blocking call and the loop
    // gets to see the stop request.
    struct sigaction stop = {};
    stop.sa_handler = onStop;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    // When standard output is a pipe it would be fully buffered, and a parent process waiting for
    // the port line would not get it.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    hwsim::Model model{uint64_t(seed)};
    hwsim::Faults faults;
    // Applied before the server listens, so the very first request already meets the scenario's
    // knobs and faults. An empty reason means success.
    if (!scenarioPath.empty()) {
        std::ifstream in(scenarioPath);
        if (!in)
            return usage(("cannot read scenario " + scenarioPath).c_str());
        std::ostringstream text;
        text << in.rdbuf();
        std::string why = hwsim::applyScenario(text.str(), model.knobs, faults);
        if (!why.empty())
            return usage((scenarioPath + ": " + why).c_str());
    }
    FILE* log = nullptr;
    // Mode "w" empties an existing log. Without --log the server gets a null log.
    if (!logPath.empty() && !(log = std::fopen(logPath.c_str(), "w")))
        return usage(("cannot write log " + logPath + ": " + std::strerror(errno)).c_str());

    hwsim::Server server(model, faults, log);
    std::string error;
    if (!server.listen(int(port), error)) {
        std::fprintf(stderr, "hwsim: cannot listen on port %ld: %s\n", port, error.c_str());
        return 1;
    }
    // Asked from the server, not taken from the option: with --port 0 only the server knows the
    // port picked.
    std::printf("%d\n", server.port());
    server.run(stopRequested);
    if (log)
        std::fclose(log);
    return 0;
}
