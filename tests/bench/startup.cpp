// Start-up time and memory: the time from starting kivaro (offscreen, on a
// demo-style device root, with the hardware-server simulator) until the main
// menu's first frame is painted, buttons and all (its line "Kivaro First
// Frame"), and its peak resident memory until then, beside a bare Qt widget
// program started the same way (this program with --bare) that builds as many
// widgets in as many windows as kivaro does (620 in 43) and shows one, its
// clock and memory taken the same way once that window's first frame is
// painted. The two programs run in turn; medians of N runs (10). Exits with 1
// when kivaro takes 1.6x the bare program's time or more, or 1.5x its memory or
// more.
//   startup [N]
#include "HwSim.h"
#include "Loopback.h"
#include "TestRoot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kFrameLine = "Kivaro First Frame\n";

// The peak resident memory of a running process so far ("VmHWM"), 0 when
// unknown.
long peakResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

struct Run {
    double ms = -1;   // until the first frame's line
    long peakKiB = 0; // peak resident memory
};

// Starts program, reads its output until the line "Kivaro First Frame", stops
// it there and reads its peak memory so far (what it does on its way out after
// SIGTERM is no part of start-up), then ends it with SIGTERM.
Run measure(const std::string& program, const std::vector<std::string>& args)
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<std::string> all = {program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    Run run;
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, size_t(n));
        if (text.find(kFrameLine) != std::string::npos) {
            run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    ::kill(pid, SIGSTOP);
    run.peakKiB = peakResidentKiB(pid);
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGCONT);
    int status;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A window that says when its first frame is painted and shown: after its
// own paint and its children's, as kivaro's main menu says it.
class FirstFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        static bool said = false;
        if (!said) {
            said = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::fputs(kFrameLine, stdout);
                    std::fflush(stdout);
                },
                Qt::QueuedConnection);
        }
    }
};

// The same number of widgets in the same number of windows as kivaro builds
// at start-up, one window shown.
int bare(int argc, char** argv)
{
    const int kWindows = 43, kWidgets = 620;
    QApplication app(argc, argv);
    std::vector<QWidget*> windows;
    int made = 0;
    for (int w = 0; w < kWindows; ++w) {
        QWidget* window = w == 0 ? new FirstFrame(nullptr, Qt::Window | Qt::FramelessWindowHint)
                                 : new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window->setGeometry(0, 0, 800, 600);
        ++made;
        const int children = (kWidgets - kWindows) / kWindows + (w < (kWidgets - kWindows) % kWindows ? 1 : 0);
        for (int c = 0; c < children; ++c, ++made) {
            QWidget* child = c % 2 ? static_cast<QWidget*>(new QLabel("Label", window))
                                   : static_cast<QWidget*>(new QPushButton("Button", window));
            child->setGeometry(10 + (c % 6) * 130, 10 + (c / 6) * 60, 120, 50);
        }
        windows.push_back(window);
    }
    windows.front()->show();
    return made == kWidgets ? app.exec() : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--bare")
        return bare(1, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Each kivaro's servers on ports of their own.
    setenv("KIVARO_SCPI_PORT", "0", 1);
    setenv("KIVARO_JSON_PORT", "0", 1);

    TestRoot root;
    root.writeEeprom(301);
    root.write("/dev/pwm", "");
    root.write("/etc/eth0-setting", "IP=192.168.1.120\nMask=255.255.255.0\nGateway=192.168.1.1\n"
                                    "DNS=192.168.1.1\nMAC=00:1A:2B:3C:4D:5E\n");
    root.write("/pim/QSG/QSG.html", "<html><body>Quick start</body></html>");
    HwSim sim;
    if (!sim.ok()) {
        std::fprintf(stderr, "hwsim: %s\n", sim.why().c_str());
        return 2;
    }
    char self[4096];
    ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0)
        return 2;
    self[len] = '\0';

    std::vector<double> kivaroMs, bareMs, kivaroKiB, bareKiB;
    for (int i = 0; i < runs; ++i) {
        Run k = measure(KIVARO_PROGRAM_PATH, {});
        Run b = measure(self, {"--bare"});
        if (k.ms < 0 || b.ms < 0 || k.peakKiB <= 0 || b.peakKiB <= 0) {
            std::fprintf(stderr, "a program did not print its first frame's line\n");
            return 2;
        }
        kivaroMs.push_back(k.ms);
        bareMs.push_back(b.ms);
        kivaroKiB.push_back(double(k.peakKiB));
        bareKiB.push_back(double(b.peakKiB));
    }
    const double km = median(kivaroMs), bm = median(bareMs), kk = median(kivaroKiB), bk = median(bareKiB);
    std::printf("start-up, median of %d: kivaro %.1f ms, %.0f KiB peak; bare Qt program %.1f ms, %.0f KiB peak; "
                "ratios %.2fx time, %.2fx memory (goals under 1.6x and 1.5x)\n",
                runs, km, kk, bm, bk, km / bm, kk / bk);
    return km / bm < 1.6 && kk / bk < 1.5 ? 0 : 1;
}
