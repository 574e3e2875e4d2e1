// Times process start until a program's main window is mapped on the X
// display, alternating the program with the bare Qt window, and prints the
// medians and their ratio. Each run: fork and exec, wait for the MapNotify of
// a top-level window whose title starts with the given text, then end the
// program with SIGTERM and wait for it.
//
//   startup_ratio RUNS BARE_PROGRAM BARE_TITLE PROGRAM TITLE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string titleOf(Display* d, Window w)
{
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success && data) {
        title.assign(reinterpret_cast<char*>(data), n);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}  // windows come and go while watched

// Milliseconds from fork to the mapping of the window titled `title`, or -1.
double timeOneStart(Display* d, const std::string& program, const std::string& title)
{
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, True);
    const double t0 = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::vector<Window> watched;
    auto matches = [&](Window w) { return titleOf(d, w).rfind(title, 0) == 0; };
    double mapped = -1;
    while (mapped < 0) {
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            if (poll(&p, 1, 30000) <= 0)
                break;
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return -1;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
            const Window w = e.xcreatewindow.window;
            XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask);
            watched.push_back(w);
            XWindowAttributes a{};
            // Mapped before we listened: count it now.
            if (XGetWindowAttributes(d, w, &a) && a.map_state != IsUnmapped && matches(w))
                mapped = nowMs() - t0;
        } else if (e.type == MapNotify && std::count(watched.begin(), watched.end(), e.xmap.window)) {
            if (matches(e.xmap.window))
                mapped = nowMs() - t0;
        } else if (e.type == PropertyNotify && std::count(watched.begin(), watched.end(), e.xproperty.window)) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, e.xproperty.window, &a) && a.map_state != IsUnmapped
                && matches(e.xproperty.window))
                mapped = nowMs() - t0;
        }
    }
    XSelectInput(d, root, NoEventMask);
    for (Window w : watched)
        XSelectInput(d, w, NoEventMask);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return mapped;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s RUNS BARE_PROGRAM BARE_TITLE PROGRAM TITLE\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no X display (set DISPLAY)\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    std::vector<double> bare, program;
    // One start of each first, unmeasured, so both meet warm file caches.
    timeOneStart(d, argv[2], argv[3]);
    timeOneStart(d, argv[4], argv[5]);
    for (int i = 0; i < runs; ++i) {
        const double b = timeOneStart(d, argv[2], argv[3]);
        const double p = timeOneStart(d, argv[4], argv[5]);
        if (b < 0 || p < 0) {
            std::fprintf(stderr, "run %d: a window did not appear\n", i + 1);
            return 1;
        }
        bare.push_back(b);
        program.push_back(p);
        std::printf("run %2d  bare %7.1f ms  program %7.1f ms\n", i + 1, b, p);
    }
    const double mb = median(bare), mp = median(program);
    std::printf("median  bare %7.1f ms  program %7.1f ms  ratio %.2f\n", mb, mp, mp / mb);
    XCloseDisplay(d);
    return 0;
}
