#include "foundation/Version.h"
#include "platform/DevicePath.h"
#include "platform/Startup.h"
#include "remote/SCPIServer.h"
#include "shell/RemoteEventLoop.h"

#include <QApplication>
#include <QWidget>
#include <clocale>
#include <cstdio>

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
