#include "files/FrameBuffer.h"

#include "platform/DevicePath.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fb.h>
#include <memory>
#include <new>
#include <png.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Size of the rendered stand-in screen.
constexpr int kRenderWidth = 800;
constexpr int kRenderHeight = 600;
constexpr int kMaxSide = 4096;
constexpr int kGuiWaitMs = 5000;

struct CaptureState {
    int FB_FileID = -1;
    fb_fix_screeninfo FB_FixedScreenInfo{};
    fb_var_screeninfo FB_VarScreenInfo{};
    int ScreenSizeX = 0;
    int ScreenSizeY = 0;
    int FB_BPP = 0;
    int FB_ScreenSize = 0;
    unsigned char* FB_FrameBufferPointer = nullptr;
    bool Mapped = false;                // the pointer is an mmap of the device
    std::vector<unsigned char> Pixels;  // a raw file's or a rendering's pixels
    unsigned char* MEM_FB_Copy = nullptr;
    // Geometry of the copy, kept when the device is closed.
    int CopyX = 0;
    int CopyY = 0;
    int CopyBPP = 0;
};

thread_local CaptureState FB;

void setGeometry(int width, int height, int bitsPerPixel)
{
    FB.ScreenSizeX = width;
    FB.ScreenSizeY = height;
    FB.FB_BPP = bitsPerPixel / 8;
    FB.FB_ScreenSize = int((long long)width * height * bitsPerPixel / 8);
    std::printf("FB_OpenFramBuffer(...): FB Info: X Size=%d, Y Size=%d, BPP=%d\n", FB.ScreenSizeX,
                FB.ScreenSizeY, FB.FB_BPP);
}

int openDevice(const std::string& host)
{
    FB.FB_FileID = ::open(host.c_str(), O_RDWR | O_CLOEXEC);
    if (FB.FB_FileID < 0)
        return -1;
    if (::ioctl(FB.FB_FileID, FBIOGET_FSCREENINFO, &FB.FB_FixedScreenInfo) != 0) {
        puts("FB_OpenFramBuffer(...):Error: Reading Fixed FB Information");
        return -2;
    }
    if (::ioctl(FB.FB_FileID, FBIOGET_VSCREENINFO, &FB.FB_VarScreenInfo) != 0) {
        puts("FB_OpenFramBuffer(...):Error: Reading Variable FB Information");
        return -3;
    }
    const int bits = int(FB.FB_VarScreenInfo.bits_per_pixel);
    if (bits != 24 && bits != 32) {
        std::printf("FB_OpenFramBuffer(...):Error: %d bits per pixel not supported\n", bits);
        return -5;
    }
    setGeometry(int(FB.FB_VarScreenInfo.xres), int(FB.FB_VarScreenInfo.yres), bits);
    void* map = ::mmap(nullptr, size_t(FB.FB_ScreenSize), PROT_READ | PROT_WRITE, MAP_SHARED, FB.FB_FileID, 0);
    if (map == MAP_FAILED) {
        puts("FB_OpenFramBuffer(...):Error: Failed to map FrameBuffer To device Memory");
        return -4;
    }
    FB.FB_FrameBufferPointer = static_cast<unsigned char*>(map);
    FB.Mapped = true;
    return 0;
}

// Raw pixels in a regular file, geometry in the sidecar.
int openRawFile(const std::string& host, const char* device)
{
    FILE* sidecar = std::fopen(platform::devicePath(std::string(device) + ".geometry").c_str(), "r");
    long width = 0, height = 0, bits = 0;
    char rest = 0;
    const int fields = sidecar ? std::fscanf(sidecar, "%ld %ld %ld %c", &width, &height, &bits, &rest) : 0;
    if (sidecar)
        std::fclose(sidecar);
    if (fields != 3 || width <= 0 || height <= 0 || bits <= 0 || width > kMaxSide || height > kMaxSide) {
        puts("FB_OpenFramBuffer(...):Error: Reading Variable FB Information");
        return -3;
    }
    if (bits != 24 && bits != 32) {
        std::printf("FB_OpenFramBuffer(...):Error: %ld bits per pixel not supported\n", bits);
        return -5;
    }
    FB.FB_FileID = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (FB.FB_FileID < 0)
        return -1;
    setGeometry(int(width), int(height), int(bits));
    FB.Pixels.assign(size_t(FB.FB_ScreenSize), 0);
    size_t done = 0;
    while (done < FB.Pixels.size()) {
        const ssize_t n = ::read(FB.FB_FileID, FB.Pixels.data() + done, FB.Pixels.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    if (done < FB.Pixels.size()) {
        puts("FB_OpenFramBuffer(...):Error: Failed to map FrameBuffer To device Memory");
        return -4;
    }
    FB.FB_FrameBufferPointer = FB.Pixels.data();
    return 0;
}

// Boxes, keypads and pop-ups stand over a screen; every other top-level
// window is a screen.
bool isBox(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return qobject_cast<const QDialog*>(w) != nullptr || type == Qt::Dialog || type == Qt::Popup ||
           type == Qt::Tool || type == Qt::Sheet || w->isModal();
}

// The top-level windows in the order they were shown, the last one shown
// last: a window comes up over those already there. Activation is no guide:
// on a desktop without a window manager the window tapped keeps the input
// while the screen it opened comes up over it. The window system keeps no
// stacking order that every platform reports, so the capture keeps its own.
class WindowOrder : public QObject {
public:
    using QObject::QObject;
    std::vector<QPointer<QWidget>> Order;

    static WindowOrder* instance()
    {
        static WindowOrder* order = nullptr;
        if (!order && qApp) {
            order = new WindowOrder(qApp);
            qApp->installEventFilter(order);
        }
        return order;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) &&
            watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            auto* w = static_cast<QWidget*>(watched);
            Order.erase(std::remove_if(Order.begin(), Order.end(),
                                       [w](const QPointer<QWidget>& p) { return p.isNull() || p == w; }),
                        Order.end());
            if (type != QEvent::Hide)
                Order.emplace_back(w);
        }
        return false;
    }
};

// Watch from the application's start, so that windows shown before the first
// capture are in order too.
void watchWindowOrder()
{
    WindowOrder::instance();
}
Q_COREAPP_STARTUP_FUNCTION(watchWindowOrder)

bool drawable(const QWidget* w)
{
    return w && w->isWindow() && w->isVisible() && !w->isMinimized();
}

// What the user sees: the screen on top (the one that came up last, active
// or not) over its own background, and the visible boxes over it in the
// order they came up, the modal box that takes the input last. 800 x 600
// 32-bit. GUI thread only.
QImage renderWindows()
{
    QImage image(kRenderWidth, kRenderHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    std::vector<QWidget*> order;
    if (WindowOrder* watched = WindowOrder::instance()) {
        for (const QPointer<QWidget>& w : watched->Order)
            if (drawable(w))
                order.push_back(w.data());
    }
    // Windows the watcher did not see come up (none once it runs) go below.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (drawable(w) && std::find(order.begin(), order.end(), w) == order.end())
            order.insert(order.begin(), w);

    QWidget* screen = nullptr;
    for (auto it = order.rbegin(); !screen && it != order.rend(); ++it)
        if (!isBox(*it))
            screen = *it;

    std::vector<QWidget*> layers;
    if (screen)
        layers.push_back(screen);
    for (QWidget* w : order)
        if (isBox(w))
            layers.push_back(w);
    // The box that holds the input is in front of every other.
    if (QWidget* modal = QApplication::activeModalWidget(); drawable(modal)) {
        layers.erase(std::remove(layers.begin(), layers.end(), modal), layers.end());
        layers.push_back(modal);
    }

    QPainter painter(&image);
    for (QWidget* w : layers)
        w->render(&painter, w->geometry().topLeft(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    return image;
}

int openRendered()
{
    if (!qApp)
        return -1;
    QImage image;
    if (QThread::currentThread() == qApp->thread()) {
        image = renderWindows();
    } else {
        // The GUI thread renders; the answer is shared so that a late one
        // after the wait gave up lands in memory that is still there.
        struct Answer {
            QSemaphore done;
            QImage image;
        };
        auto answer = std::make_shared<Answer>();
        QMetaObject::invokeMethod(qApp, [answer] {
            answer->image = renderWindows();
            answer->done.release();
        }, Qt::QueuedConnection);
        if (!answer->done.tryAcquire(1, kGuiWaitMs)) {
            puts("FB_OpenFramBuffer(...):Error: Failed to map FrameBuffer To device Memory");
            return -4;
        }
        image = answer->image;
    }
    setGeometry(kRenderWidth, kRenderHeight, 32);
    FB.Pixels.resize(size_t(FB.FB_ScreenSize));
    for (int y = 0; y < kRenderHeight; ++y)
        std::memcpy(FB.Pixels.data() + size_t(y) * kRenderWidth * 4, image.constScanLine(y), kRenderWidth * 4);
    FB.FB_FrameBufferPointer = FB.Pixels.data();
    return 0;
}

void releaseOpen()
{
    if (FB.Mapped && FB.FB_FrameBufferPointer)
        ::munmap(FB.FB_FrameBufferPointer, size_t(FB.FB_ScreenSize));
    FB.Mapped = false;
    FB.FB_FrameBufferPointer = nullptr;
    std::vector<unsigned char>().swap(FB.Pixels);
    if (FB.FB_FileID >= 0)
        ::close(FB.FB_FileID);
    FB.FB_FileID = -1;
}

}  // namespace

int FB_OpenFramBuffer(const char* device)
{
    puts("FB_OpenFramBuffer(...):Entered");
    releaseOpen();
    const std::string host = platform::devicePath(device ? device : "");
    struct stat s;
    int rc;
    if (::stat(host.c_str(), &s) != 0)
        rc = (errno == ENOENT) ? openRendered() : -1;
    else if (S_ISCHR(s.st_mode))
        rc = openDevice(host);
    else if (S_ISREG(s.st_mode))
        rc = openRawFile(host, device);
    else
        rc = -1;
    if (rc == -1)
        std::printf("FB_OpenFramBuffer(...):Error: can't open framebuffer \"%s\"\n", device ? device : "");
    if (rc != 0) {
        releaseOpen();
        return rc;
    }
    puts("FB_OpenFramBuffer(...):Exiting");
    return 0;
}

int FB_LoadFB_To_Mem_RGB()
{
    puts("FB_LoadFB_To_Mem_RGB(): Entered");
    FB_FreeMem();
    if (!FB.FB_FrameBufferPointer || FB.FB_ScreenSize <= 0)
        return -1;
    FB.MEM_FB_Copy = new (std::nothrow) unsigned char[size_t(FB.FB_ScreenSize)];
    if (!FB.MEM_FB_Copy)
        return -1;
    std::memcpy(FB.MEM_FB_Copy, FB.FB_FrameBufferPointer, size_t(FB.FB_ScreenSize));
    FB.CopyX = FB.ScreenSizeX;
    FB.CopyY = FB.ScreenSizeY;
    FB.CopyBPP = FB.FB_BPP;
    puts("FB_LoadFB_To_Mem_RGB(): Exiting");
    return 0;
}

int FB_CloseFrameBuffer()
{
    puts("FB_CloseFrameBuffer(...):Entered");
    releaseOpen();
    puts("FB_CloseFrameBuffer(...):Exiting");
    return 0;
}

int FB_GetPixelByteFromFB(int x, int y, unsigned char* red, unsigned char* green, unsigned char* blue)
{
    if (!FB.MEM_FB_Copy || x < 0 || y < 0 || x >= FB.CopyX || y >= FB.CopyY)
        return -1;
    const unsigned char* p = FB.MEM_FB_Copy + (size_t(y) * FB.CopyX + x) * FB.CopyBPP;
    *red = p[2];
    *green = p[1];
    *blue = p[0];
    return 0;
}

namespace {

// Everything libpng touches across its long jump lives here, so no C++
// object with a destructor is skipped by it.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytepp rows = nullptr;
    FILE* file = nullptr;
};

void freeRows(PngJob* job)
{
    if (!job->rows)
        return;
    for (int y = 0; y < FB.CopyY; ++y)
        png_free(job->png, job->rows[y]);
    png_free(job->png, job->rows);
    job->rows = nullptr;
}

void warningHandler(png_structp, png_const_charp message)
{
    std::printf("FB_SaveFB_As_PNG(...): libpng warning: %s\n", message);
}

void errorHandler(png_structp png, png_const_charp message)
{
    std::printf("FB_SaveFB_As_PNG(...): libpng error: %s\n", message);
    png_longjmp(png, 1);
}

// Returns 0, or -4 when libpng failed. The structures stay to be released.
int writePng(PngJob* job)
{
    if (setjmp(png_jmpbuf(job->png)))
        return -4;
    png_set_IHDR(job->png, job->info, png_uint_32(FB.CopyX), png_uint_32(FB.CopyY), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    job->rows = static_cast<png_bytepp>(png_calloc(job->png, sizeof(png_bytep) * size_t(FB.CopyY)));
    for (int y = 0; y < FB.CopyY; ++y) {
        job->rows[y] = static_cast<png_bytep>(png_malloc(job->png, size_t(FB.CopyX) * 3));
        png_bytep row = job->rows[y];
        for (int x = 0; x < FB.CopyX; ++x)
            FB_GetPixelByteFromFB(x, y, &row[3 * x], &row[3 * x + 1], &row[3 * x + 2]);
    }
    png_init_io(job->png, job->file);
    png_set_rows(job->png, job->info, job->rows);
    png_write_png(job->png, job->info, PNG_TRANSFORM_IDENTITY, nullptr);
    return 0;
}

}  // namespace

int FB_SaveFB_As_PNG(const char* path)
{
    if (!FB.MEM_FB_Copy || !path)
        return -1;
    const std::string target = platform::devicePath(path);
    // A hidden name beside the target, so no listing shows the file half written.
    const size_t slash = target.rfind('/');
    const size_t cut = slash == std::string::npos ? 0 : slash + 1;
    std::string temp = target.substr(0, cut) + "." + target.substr(cut) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return -1;
    ::fchmod(fd, 0644);
    PngJob job;
    job.file = ::fdopen(fd, "wb");
    if (!job.file) {
        ::close(fd);
        ::unlink(temp.c_str());
        return -1;
    }
    int rc = 0;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, errorHandler, warningHandler);
    if (!job.png) {
        rc = -2;
    } else {
        job.info = png_create_info_struct(job.png);
        rc = job.info ? writePng(&job) : -3;
    }
    freeRows(&job);
    if (job.png)
        png_destroy_write_struct(&job.png, job.info ? &job.info : nullptr);
    const bool flushed = std::fflush(job.file) == 0 && !std::ferror(job.file);
    const bool closed = std::fclose(job.file) == 0;
    if (rc == 0 && !(flushed && closed))
        rc = -4;
    if (rc == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        rc = -1;
    if (rc != 0)
        ::unlink(temp.c_str());
    return rc;
}

int FB_FreeMem()
{
    delete[] FB.MEM_FB_Copy;
    FB.MEM_FB_Copy = nullptr;
    FB.CopyX = FB.CopyY = FB.CopyBPP = 0;
    return 0;
}

int FB_CaptureScreenToPNG(const char* device, const char* path)
{
    int rc = FB_OpenFramBuffer(device);
    if (rc != 0) {
        FB_CloseFrameBuffer();
        return rc - 1000;
    }
    rc = FB_LoadFB_To_Mem_RGB();
    FB_CloseFrameBuffer();
    if (rc != 0)
        return -2000;
    rc = FB_SaveFB_As_PNG(path);
    std::printf("FB_CaptureScreenToPNG(...): FB_SaveFB_As_PNG(...) returned %d\n", rc);
    FB_FreeMem();
    return rc == 0 ? 0 : rc - 3000;
}
