// A snapshot on a desktop without a window manager (a virtual X display of
// the test's own, as the run script sets up): the screen a tap on the main
// menu opens comes up over the menu while the menu keeps the input, and the
// picture shows that screen.
#include "TestRoot.h"

#include "files/FrameBuffer.h"
#include "shell/MainMenu.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Set in the process that runs the test on the virtual display.
const char* const kOnDisplay = "KIVARO_TEST_ON_XVFB";

// Starts Xvfb on a display number of its own choosing; "" when it does not
// come up.
QString startXvfb(QProcess* server, const QString& program)
{
    server->start(program, {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    QByteArray line;
    while (!line.contains('\n') && server->waitForReadyRead(10000))
        line += server->readAllStandardOutput();
    return line.contains('\n') ? QString::fromLatin1(line.trimmed()) : QString();
}

// Runs the current test again in a process of its own on the xcb platform
// on the given display; its output shows when it fails.
void runOnDisplay(const QString& display)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kOnDisplay, "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", ":" + display);
    // The private display has no session bus: none is looked for (started on
    // the display) nor the desktop's used. The path can never exist.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the test on the display did not finish";
    const QByteArray out = child.readAll();
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                out.contains("[  PASSED  ] 1 test"))
        << out.toStdString();
}

}  // namespace

TEST(ScreenSnapshot, ATapOnTheMenuOpensAScreenThatTheSnapshotShows)
{
    if (!qEnvironmentVariableIsSet(kOnDisplay)) {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs it): "
                            "no display without a window manager to test on";
        QProcess server;
        const QString display = startXvfb(&server, xvfb);
        ASSERT_FALSE(display.isEmpty()) << "Xvfb did not come up: " << server.readAllStandardError().toStdString();
        runOnDisplay(display);
        server.terminate();
        server.waitForFinished();
        return;
    }

    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TestRoot root;
    MainMenu menu;
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));

    QTest::mouseClick(menu.btn_Configure, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu.Config));
    // A real tap asks for the input for the menu as the finger goes down;
    // the window system grants it only after the screen came up, and nothing
    // hands it to the screen.
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));

    ASSERT_EQ(FB_CaptureScreenToPNG("/dev/fb0", "/pim/Snapshots/tap.png"), 0);
    const QImage shot =
        QImage(QString::fromStdString(root.host("/pim/Snapshots/tap.png"))).convertToFormat(QImage::Format_RGB32);
    const QImage screen = menu.Config.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(800, 600));
    ASSERT_EQ(screen.size(), shot.size());
    ASSERT_NE(screen, menu.grab().toImage().convertToFormat(QImage::Format_RGB32));
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != screen.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
}
