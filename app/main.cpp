#include "foundation/Version.h"
#include "platform/DevicePath.h"
#include "platform/Startup.h"
#include "remote/SCPIServer.h"
#include "shell/RemoteEventLoop.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// SIGTERM and SIGINT end the event loop on the GUI thread: the handler only
// writes a byte into a pipe, a notifier on the GUI thread reads it and quits,
// so the program leaves main() the ordinary way and exits with 0.
int quitPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    (void)!::write(quitPipe[1], &byte, 1);
    errno = saved;
}

void quitOnSignals(QApplication& app)
{
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        perror("quitOnSignals(): pipe");
        return;
    }
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        while (::read(quitPipe[0], &byte, 1) == 1) {
        }
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::initProcess();

    char version[32];
    printf("Statring Kivaro, Rev :%s\n", VER_GetVersionString(version));

    // Only the program name and the first argument reach the toolkit.
    int qtArgc = argc > 2 ? 2 : argc;
    QApplication app(qtArgc, argv);
    // The application object takes the user's locale; numbers in files, trace
    // lines and replies are always written and read with a decimal point.
    setlocale(LC_NUMERIC, "C");
    quitOnSignals(app);

    QWidget main(nullptr, Qt::Window | Qt::FramelessWindowHint);
    main.setObjectName("MainWindow");
    main.setGeometry(0, 0, 800, 600);
    main.setCursor(Qt::BlankCursor);
    main.show();

    // The SCPI server; its mailbox is emptied on this thread every 50 ms.
    RemoteEventLoop remoteLoop;
    remoteLoop.Start(500);
    SCPISERV_Initialize(unsigned(platform::scpiPort()));

    printf("Kivaro Running\n");
    return app.exec();
}
