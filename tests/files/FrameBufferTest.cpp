// Screen capture: raw framebuffer fixtures decoded byte by byte, the failure
// codes, a libpng failure, two threads, and the rendered stand-in.
#include "FilesFixture.h"
#include "PngRead.h"
#include "files/FrameBuffer.h"

#include <png.h>

#include <QDialog>
#include <QPalette>
#include <QWidget>

#include <atomic>
#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Writes a raw framebuffer at device with its sidecar.
void writeRaw(const TestRoot& root, const std::string& device, const std::string& geometry,
              const std::string& pixels)
{
    // The pixels go at the device path itself and the geometry beside it, as the text "width
    // height bits" in a file with .geometry added to the name.
    root.write(device, pixels);
    root.write(device + ".geometry", geometry);
}

// 2 x 2 at 32 bits: red, blue / (0x30,0x20,0x10), (0x03,0x02,0x01).
const std::string k32 = std::string("\x00\x00\xFF\x00" "\xFF\x00\x00\x00" "\x10\x20\x30\x40" "\x01\x02\x03\x04", 16);
// The same pixels at 24 bits.
const std::string k24 = std::string("\x00\x00\xFF" "\xFF\x00\x00" "\x10\x20\x30" "\x01\x02\x03", 12);

using Rgb = std::vector<int>;

// The capture functions are free functions that keep an open device and a pixel copy between
// calls. Each test therefore ends by giving both back, even when a failed ASSERT left it half-way,
// so the next test starts with neither.
class FrameBufferTest : public FilesTest {
protected:
    void TearDown() override
    {
        // Both calls are made whether or not the test left something open or copied. The base
        // class comes last, as it takes down the shared set-up.
        FB_CloseFrameBuffer();
        FB_FreeMem();
        FilesTest::TearDown();
    }
};

}  // namespace

// The raw bytes of a pixel stand as blue, green, red, so 10 20 30 must come out as
// (0x30,0x20,0x10). At 32 bits a fourth byte follows, and its 0x40 must not reach the picture.
TEST_F(FrameBufferTest, RawPixelsAt32And24BitsDecodeToTheirColours)
{
    // One sidecar ends in a newline and the other does not; both must be accepted. The second
    // round writes over the first round's shot.png, so each round reads back its own capture.
    for (const auto& [geometry, pixels] : {std::pair{std::string("2 2 32\n"), k32}, std::pair{std::string("2 2 24"), k24}}) {
        SCOPED_TRACE(geometry);
        writeRaw(root, "/dev/fb0", geometry, pixels);
        // One call does the whole job here: it opens the device, copies the pixels and writes the
        // PNG.
        ASSERT_EQ(FB_CaptureScreenToPNG("/dev/fb0", "/pim/Snapshots/shot.png"), 0);
        const DecodedPng png = readPng(root.host("/pim/Snapshots/shot.png"));
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.width, 2u);
        EXPECT_EQ(png.height, 2u);
        EXPECT_EQ(png.depth, 8);
        EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
        EXPECT_EQ(png.rgb(0, 0), (Rgb{0xFF, 0x00, 0x00}));
        EXPECT_EQ(png.rgb(1, 0), (Rgb{0x00, 0x00, 0xFF}));
        EXPECT_EQ(png.rgb(0, 1), (Rgb{0x30, 0x20, 0x10}));
        EXPECT_EQ(png.rgb(1, 1), (Rgb{0x03, 0x02, 0x01}));
    }
}

TEST_F(FrameBufferTest, FailureCodes)
{
    struct Case {
        const char* what;
        std::string geometry;  // "-" no sidecar
        std::string pixels;
        int open;              // FB_OpenFramBuffer
    };
    // Each case has a single fault, so its code can come from nothing else. The 16-bit case has
    // its full 2 * 2 * 2 = 8 bytes and the 4097-wide one its 4097 * 4 bytes, while the short one
    // has 15 of the 16 bytes it needs.
    const Case cases[] = {
        {"16 bits refused", "2 2 16", std::string(8, '\0'), -5},
        {"no sidecar", "-", k32, -3},
        {"two numbers", "2 2", k32, -3},
        {"zero width", "0 2 32", k32, -3},
        {"negative height", "2 -2 32", k32, -3},
        {"side over 4096", "4097 1 32", std::string(4097 * 4, '\0'), -3},
        {"text after the numbers", "2 2 32 x", k32, -3},
        {"pixels short of the geometry", "2 2 32", k32.substr(0, 15), -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root.write("/dev/fb0", c.pixels);
        ::unlink(root.host("/dev/fb0.geometry").c_str());
        // The sidecar of the round before was unlinked just above; without that the "-" case would
        // find an old geometry and open normally.
        if (c.geometry != "-")
            root.write("/dev/fb0.geometry", c.geometry);
        EXPECT_EQ(FB_OpenFramBuffer("/dev/fb0"), c.open);
        EXPECT_EQ(FB_LoadFB_To_Mem_RGB(), -1) << "nothing may stay open";
        // The one-call capture passes on the code of a failed open less 1000, so -5 becomes -1005.
        // A failed write further down gives -3004, which keeps the two steps apart.
        EXPECT_EQ(FB_CaptureScreenToPNG("/dev/fb0", "/pim/Snapshots/x.png"), c.open - 1000);
        EXPECT_FALSE(root.exists("/pim/Snapshots/x.png"));
    }
    // A folder where the device should be.
    ::unlink(root.host("/dev/fb0").c_str());
    ::mkdir(root.host("/dev/fb0").c_str(), 0755);
    // The sidecar of the last case is still there with a valid "2 2 32", so it is the folder
    // itself that is refused. Closing after the failed open still returns 0.
    EXPECT_EQ(FB_OpenFramBuffer("/dev/fb0"), -1);
    EXPECT_EQ(FB_CloseFrameBuffer(), 0);
    EXPECT_EQ(FB_CaptureScreenToPNG("/dev/fb0", "/pim/Snapshots/x.png"), -1001);
    // Writing without a copy creates nothing.
    EXPECT_EQ(FB_SaveFB_As_PNG("/pim/Snapshots/x.png"), -1);
    EXPECT_FALSE(root.exists("/pim/Snapshots/x.png"));
}

TEST_F(FrameBufferTest, OneCopyServesAFailedAndAValidPathAndASecondCopyReplacesIt)
{
    writeRaw(root, "/dev/fb0", "2 2 32", k32);
    ASSERT_EQ(FB_OpenFramBuffer("/dev/fb0"), 0);
    ASSERT_EQ(FB_LoadFB_To_Mem_RGB(), 0);
    // The device is closed before anything is saved: from here on the PNG is written from the copy
    // in memory alone.
    EXPECT_EQ(FB_CloseFrameBuffer(), 0);
    // The missing folder makes this save fail, and the copy must outlive the failure because the
    // next line saves it again.
    EXPECT_EQ(FB_SaveFB_As_PNG("/pim/NoSuchFolder/a.png"), -1);
    EXPECT_EQ(FB_SaveFB_As_PNG("/pim/Snapshots/a.png"), 0);
    EXPECT_EQ(readPng(root.host("/pim/Snapshots/a.png")).rgb(0, 0), (Rgb{0xFF, 0, 0}));

    // The screen changes; a second copy without FB_FreeMem replaces the first.
    writeRaw(root, "/dev/fb0", "1 1 24", std::string("\x01\x02\x03", 3));
    ASSERT_EQ(FB_OpenFramBuffer("/dev/fb0"), 0);
    // The new copy differs in size and depth from the old one, so leftovers of the 2 x 2 picture
    // would show in the width or in the pixel (3,2,1).
    ASSERT_EQ(FB_LoadFB_To_Mem_RGB(), 0);
    FB_CloseFrameBuffer();
    EXPECT_EQ(FB_SaveFB_As_PNG("/pim/Snapshots/b.png"), 0);
    const DecodedPng b = readPng(root.host("/pim/Snapshots/b.png"));
    EXPECT_EQ(b.width, 1u);
    EXPECT_EQ(b.rgb(0, 0), (Rgb{3, 2, 1}));
    EXPECT_EQ(FB_FreeMem(), 0);
    // Once the copy is freed there is nothing to write, and the save says so with -1.
    EXPECT_EQ(FB_SaveFB_As_PNG("/pim/Snapshots/c.png"), -1);
}

TEST_F(FrameBufferTest, LibpngFailureUnderAFileSizeLimitLeavesNoFile)
{
    // Pixels that do not compress, so the PNG outgrows the limit.
    std::string noise(64 * 64 * 4, '\0');
    // A fixed seed gives the same noise on every run. The unsigned product wraps by definition,
    // and each byte is taken from bit 16 upwards of the running value.
    unsigned seed = 12345;
    for (char& c : noise)
        c = char((seed = seed * 1103515245u + 12345u) >> 16);
    writeRaw(root, "/dev/fb0", "64 64 32", noise);
    const std::string folder = root.host("/pim/Snapshots");
    // The file size limit holds for a whole process, so it is set in a child and the test program
    // keeps its own. The raw fixture, 16384 bytes, is already written by then, as it would not fit
    // under the limit either.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process at the first write past the limit. Ignored, it lets
        // that write fail with an error, which is the path to be tested.
        std::signal(SIGXFSZ, SIG_IGN);
        // The picture holds 64 * 64 * 3 = 12288 colour bytes that hardly compress, so 4096 bytes
        // are used up in the middle of the PNG.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int rc = FB_CaptureScreenToPNG("/dev/fb0", "/pim/Snapshots/big.png");
        // Nothing may remain in the folder, not even the hidden part-file.
        int entries = 0;
        if (DIR* d = ::opendir(folder.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    ++entries;
            ::closedir(d);
        }
        ::_exit(rc == -3004 && entries == 0 ? 0 : 1);
    }
    // The child reports through its exit status, 0 for the right code and an empty folder. It
    // leaves by _exit, so it runs none of the test program's own clean-up. A child ended by a
    // signal fails the WIFEXITED check.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FrameBufferTest, TwoThreadsCaptureWithTheirOwnState)
{
    // The two devices differ in size, depth and colours, so a copy that strayed from one thread to
    // the other shows in the width alone.
    writeRaw(root, "/dev/fb0", "2 2 32", k32);
    writeRaw(root, "/dev/fb1", "1 1 24", std::string("\x07\x08\x09", 3));
    // Both threads count here, hence the atomic. The files are compared after the joins, on the
    // main thread.
    std::atomic<int> failures{0};
    auto work = [&](const char* device, const std::string& prefix) {
        for (int i = 0; i < 20; ++i) {
            const std::string path = "/pim/Snapshots/" + prefix + std::to_string(i) + ".png";
            if (FB_OpenFramBuffer(device) != 0 || FB_LoadFB_To_Mem_RGB() != 0)
                ++failures;
            FB_CloseFrameBuffer();
            // The yield between copying and saving invites the other thread to make its own copy
            // just then, which would spoil the picture if the two shared their state.
            std::this_thread::yield();
            if (FB_SaveFB_As_PNG(path.c_str()) != 0)
                ++failures;
            FB_FreeMem();
        }
    };
    std::thread a(work, "/dev/fb0", "a");
    std::thread b(work, "/dev/fb1", "b");
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    for (int i = 0; i < 20; ++i) {
        const DecodedPng pa = readPng(root.host("/pim/Snapshots/a" + std::to_string(i) + ".png"));
        const DecodedPng pb = readPng(root.host("/pim/Snapshots/b" + std::to_string(i) + ".png"));
        ASSERT_TRUE(pa.ok && pb.ok);
        EXPECT_EQ(pa.width, 2u);
        EXPECT_EQ(pa.rgb(1, 1), (Rgb{3, 2, 1}));
        EXPECT_EQ(pb.width, 1u);
        EXPECT_EQ(pb.rgb(0, 0), (Rgb{9, 8, 7}));
    }
}

namespace {

void paint(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    // With autofill the widget paints its own background. The full-screen test further down leaves
    // this off for its screens on purpose.
    w->setAutoFillBackground(true);
}

}  // namespace

// No /dev/fb0 is written in this test, so the capture falls back to drawing the visible windows
// into a picture of 800 x 600.
TEST_F(FrameBufferTest, WithoutADeviceTheVisibleWindowsAreRenderedDialogsOnTop)
{
    QDialog dialog;  // created first: the order of creation must not matter
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    paint(&dialog, Qt::blue);
    dialog.setGeometry(100, 100, 200, 100);
    QWidget screen;
    screen.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    paint(&screen, Qt::red);
    screen.setGeometry(0, 0, 800, 600);
    // This window is not shown. If it were drawn, its green square of 50 x 50 would cover the red
    // expected at (10, 10).
    QWidget hidden;
    paint(&hidden, Qt::green);
    hidden.setGeometry(0, 0, 50, 50);
    screen.show();
    dialog.show();
    QApplication::processEvents();

    ASSERT_EQ(FB_CaptureScreenToPNG("/dev/fb0", "/pim/Snapshots/gui.png"), 0);
    const DecodedPng gui = readPng(root.host("/pim/Snapshots/gui.png"));
    ASSERT_TRUE(gui.ok);
    EXPECT_EQ(gui.width, 800u);
    EXPECT_EQ(gui.height, 600u);
    EXPECT_EQ(gui.rgb(10, 10), (Rgb{255, 0, 0}));
    // The dialog covers x 100 to 299 and y 100 to 199, so (150, 150) lies inside it, while the
    // other two points fall on the screen behind.
    EXPECT_EQ(gui.rgb(150, 150), (Rgb{0, 0, 255}));
    EXPECT_EQ(gui.rgb(799, 599), (Rgb{255, 0, 0}));

    // Another thread asks the GUI thread, which keeps serving events.
    std::atomic<int> rc{1};
    std::thread server([&] { rc = FB_CaptureScreenToPNG("/dev/fb0", "/pim/Snapshots/server.png"); });
    // The 1 stands for "not finished", as the capture ends with 0 here or a negative code. Joining
    // at once would block the GUI thread that the other thread is waiting for.
    while (rc == 1)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    server.join();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(root.read("/pim/Snapshots/server.png"), root.read("/pim/Snapshots/gui.png"));
}

// Two full screens open at once (a measurement screen opened from the menu
// stays over it), each painting only its window background and children: the
// capture shows the front one over its background, and a modal box over it.
TEST_F(FrameBufferTest, TheFrontScreenIsDrawnOverItsBackgroundWithTheModalBoxOnTop)
{
    auto makeScreen = [](QWidget* w, QColor background) {
        w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        QPalette p = w->palette();
        p.setColor(QPalette::Window, background);
        w->setPalette(p);  // no autofill: the window system paints it
        w->setGeometry(0, 0, 800, 600);
    };
    QWidget front;  // created first: the order of creation must not matter
    makeScreen(&front, Qt::green);
    QWidget corner(&front);
    paint(&corner, Qt::yellow);
    corner.setGeometry(500, 400, 100, 100);
    QWidget menu;
    makeScreen(&menu, Qt::darkGray);
    QWidget buttons(&menu);
    paint(&buttons, Qt::red);
    buttons.setGeometry(0, 0, 400, 300);
    menu.show();
    front.show();
    QApplication::processEvents();

    ASSERT_EQ(FB_CaptureScreenToPNG("/dev/fb0", "/pim/Snapshots/screen.png"), 0);
    DecodedPng shot = readPng(root.host("/pim/Snapshots/screen.png"));
    ASSERT_TRUE(shot.ok);
    // The menu's red block covers x 0 to 399 and y 0 to 299, this point included. Green here shows
    // that the front screen's background was drawn although the widget does not fill it itself.
    EXPECT_EQ(shot.rgb(10, 10), (Rgb{0, 255, 0}));  // not the menu's buttons
    EXPECT_EQ(shot.rgb(550, 450), (Rgb{255, 255, 0}));

    QDialog box;
    box.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QPalette p = box.palette();
    p.setColor(QPalette::Window, Qt::blue);
    box.setPalette(p);
    box.setGeometry(100, 100, 200, 100);
    box.setModal(true);
    // show() returns at once even for a modal box, so the test can go on while the box is up;
    // exec() would wait for an answer.
    box.show();
    // A screen coming up after the box (a remote command) stays under it.
    menu.hide();
    menu.show();
    QApplication::processEvents();
    ASSERT_EQ(FB_CaptureScreenToPNG("/dev/fb0", "/pim/Snapshots/box.png"), 0);
    shot = readPng(root.host("/pim/Snapshots/box.png"));
    ASSERT_TRUE(shot.ok);
    EXPECT_EQ(shot.rgb(150, 150), (Rgb{0, 0, 255}));
    EXPECT_EQ(shot.rgb(10, 10), (Rgb{255, 0, 0}));  // the menu is in front now
    // The point lies just past the front screen's yellow child, which ends at (599, 499), and
    // outside the menu's red block. It would be green if the other screen were still in front.
    EXPECT_EQ(shot.rgb(600, 500), (Rgb{128, 128, 128}));
}

TEST_F(FrameBufferTest, AThreadGivesUpWhenTheGuiThreadDoesNotAnswer)
{
    int rc = 1;
    // There is no device file, so the open needs the GUI thread, which sits in join() and serves
    // no events. The call must end by itself with -4, or the join would hang.
    std::thread server([&] { rc = FB_OpenFramBuffer("/dev/fb0"); });
    server.join();  // the GUI thread is blocked here
    EXPECT_EQ(rc, -4);
    // The request is still queued when its thread has ended. Serving it now must not touch
    // anything that belonged to that thread.
    QApplication::processEvents();  // the late request finds no one waiting
}
