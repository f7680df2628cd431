// A virtual X display for the running program, and the operator's taps on
// it. Xvfb picks a free display itself and announces it; the windows are
// found by their titles and tapped through the XTest extension. The X
// libraries are loaded at run time, so a machine without them builds the
// tests and skips these.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

extern char** environ;

namespace vdisplay {

class Display {
public:
    Display() = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ~Display()
    {
        if (x_ && x_->close && dpy_)
            x_->close(dpy_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        delete x_;
    }

    // Starts Xvfb (800 x 600) and connects to it: false, with why(), when
    // Xvfb or the X libraries are missing or the display did not come up.
    bool start()
    {
        x_ = new Lib;
        if (!x_->load()) {
            why_ = "libX11.so.6 or libXtst.so.6 cannot be loaded";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0)
            return fail("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char program[] = "Xvfb";
        char displayFd[] = "-displayfd";
        char three[] = "3";
        char screen[] = "-screen";
        char zero[] = "0";
        char size[] = "800x600x24";
        char noListen[] = "-nolisten";
        char tcp[] = "tcp";
        char* args[] = {program, displayFd, three, screen, zero, size, noListen, tcp, nullptr};
        const bool spawned = posix_spawnp(&pid_, program, &actions, nullptr, args, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (!spawned) {
            close(fds[0]);
            pid_ = -1;
            return fail("Xvfb cannot be started");
        }
        // The display number, once the server is ready.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buf[32];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, size_t(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos)
            return fail("Xvfb announced no display");
        name_ = ":" + number.substr(0, number.find('\n'));
        // A window that goes between listing and reading it is no error
        // here (Xlib's own handler would end the program).
        x_->setErrorHandler([](void*, void*) { return 0; });
        dpy_ = x_->open(name_.c_str());
        if (!dpy_)
            return fail("the display " + name_ + " cannot be opened");
        return true;
    }
    const std::string& why() const { return why_; }
    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }

    // The top left, on the screen, of the viewable top-level window titled
    // title (false when there is none).
    bool find(const std::string& title, int* x, int* y) const
    {
        unsigned long root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!x_->queryTree(dpy_, x_->rootWindow(dpy_), &root, &parent, &children, &count))
            return false;
        bool found = false;
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (!x_->fetchName(dpy_, children[i], &name) || !name)
                continue;
            const bool titled = title == name;
            x_->free(name);
            WindowAttributes a{};
            if (titled && x_->attributes(dpy_, children[i], &a) && a.map_state == 2) {  // IsViewable
                *x = a.x;
                *y = a.y;
                found = true;
            }
        }
        if (children)
            x_->free(children);
        return found;
    }
    // The titles of the viewable top-level windows, bottom to top, for a
    // failure's message.
    std::string titles() const
    {
        std::string out;
        unsigned long root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!x_->queryTree(dpy_, x_->rootWindow(dpy_), &root, &parent, &children, &count))
            return out;
        for (unsigned int i = 0; i < count; ++i) {
            char* name = nullptr;
            WindowAttributes a{};
            if (!x_->attributes(dpy_, children[i], &a) || a.map_state != 2)
                continue;
            if (x_->fetchName(dpy_, children[i], &name) && name) {
                out += std::string(out.empty() ? "" : ", ") + "\"" + name + "\"";
                x_->free(name);
            }
        }
        if (children)
            x_->free(children);
        return out;
    }
    // The title of the viewable top-level window on top of the others, in
    // the X server's stacking order ("" for an untitled one or none).
    std::string topmost() const
    {
        std::string out;
        unsigned long root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!x_->queryTree(dpy_, x_->rootWindow(dpy_), &root, &parent, &children, &count))
            return out;
        // The children come bottom to top.
        for (unsigned int i = count; i-- > 0;) {
            WindowAttributes a{};
            if (!x_->attributes(dpy_, children[i], &a) || a.map_state != 2)
                continue;
            char* name = nullptr;
            if (x_->fetchName(dpy_, children[i], &name) && name) {
                out = name;
                x_->free(name);
            }
            break;
        }
        if (children)
            x_->free(children);
        return out;
    }
    // find, tried until ms have passed.
    bool waitFor(const std::string& title, int ms, int* x, int* y) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!find(title, x, y)) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // A tap at (dx, dy) inside the window titled title: false when no such
    // window shows within ms.
    bool tap(const std::string& title, int dx, int dy, int ms = 10000) const
    {
        int x = 0, y = 0;
        if (!waitFor(title, ms, &x, &y))
            return false;
        x_->motion(dpy_, -1, x + dx, y + dy, 0);
        x_->button(dpy_, 1, 1, 0);
        x_->button(dpy_, 1, 0, 30);
        x_->sync(dpy_, 0);
        return true;
    }

    // tap, once the window has shown for shownMs: a box that takes no tap
    // in its first moments (the message boxes' tap guard) takes this one.
    bool tapShown(const std::string& title, int dx, int dy, int shownMs, int ms = 10000) const
    {
        int x = 0, y = 0;
        if (!waitFor(title, ms, &x, &y))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(shownMs));
        return tap(title, dx, dy, ms);
    }

private:
    // Xlib's XWindowAttributes, as its header lays it out.
    struct WindowAttributes {
        int x, y, width, height, border_width, depth;
        void* visual;
        unsigned long root;
        int c_class, bit_gravity, win_gravity, backing_store;
        unsigned long backing_planes, backing_pixel;
        int save_under;
        unsigned long colormap;
        int map_installed, map_state;
        long all_event_masks, your_event_mask, do_not_propagate_mask;
        int override_redirect;
        void* screen;
    };
    struct Lib {
        void* x11 = nullptr;
        void* xtst = nullptr;
        void* (*open)(const char*) = nullptr;
        int (*close)(void*) = nullptr;
        unsigned long (*rootWindow)(void*) = nullptr;
        int (*queryTree)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*) = nullptr;
        int (*fetchName)(void*, unsigned long, char**) = nullptr;
        int (*free)(void*) = nullptr;
        int (*attributes)(void*, unsigned long, WindowAttributes*) = nullptr;
        int (*sync)(void*, int) = nullptr;
        int (*motion)(void*, int, int, int, unsigned long) = nullptr;
        int (*button)(void*, unsigned int, int, unsigned long) = nullptr;
        void* (*setErrorHandler)(int (*)(void*, void*)) = nullptr;
        template <typename F>
        bool get(void* lib, const char* name, F* out)
        {
            *out = reinterpret_cast<F>(dlsym(lib, name));
            return *out != nullptr;
        }
        bool load()
        {
            x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
            return x11 && xtst && get(x11, "XOpenDisplay", &open) && get(x11, "XCloseDisplay", &close) &&
                   get(x11, "XDefaultRootWindow", &rootWindow) && get(x11, "XQueryTree", &queryTree) &&
                   get(x11, "XFetchName", &fetchName) && get(x11, "XFree", &free) &&
                   get(x11, "XGetWindowAttributes", &attributes) && get(x11, "XSync", &sync) &&
                   get(x11, "XSetErrorHandler", &setErrorHandler) && get(xtst, "XTestFakeMotionEvent", &motion) &&
                   get(xtst, "XTestFakeButtonEvent", &button);
        }
    };
    bool fail(const std::string& why)
    {
        why_ = why;
        return false;
    }

    Lib* x_ = nullptr;
    void* dpy_ = nullptr;
    pid_t pid_ = -1;
    std::string name_;
    std::string why_;
};

}  // namespace vdisplay
