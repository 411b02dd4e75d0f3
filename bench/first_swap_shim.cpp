// Preloaded into a program to report when its first frame is on screen, then end it there.
//
// Wraps glutSwapBuffers: after the first real swap it waits for the renderer (glFinish) and for
// the X server to take the picture (XSync), writes the monotonic clock in nanoseconds to the
// descriptor named by FUMORA_FIRST_SWAP_FD and exits at once. Nothing is linked in: every call
// is looked up at run time, so the shim costs the measured program the same, whichever it is.
#include <GL/glx.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

namespace {
using SwapBuffers = void (*)();
using Finish = void (*)();
using CurrentDisplay = Display* (*)();
using Sync = int (*)(Display*, Bool);
} // namespace

extern "C" void glutSwapBuffers() {
    const auto realSwap = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    if (realSwap != nullptr) {
        realSwap();
    }
    if (const auto finish = reinterpret_cast<Finish>(dlsym(RTLD_DEFAULT, "glFinish"))) {
        finish();
    }
    const auto display =
        reinterpret_cast<CurrentDisplay>(dlsym(RTLD_DEFAULT, "glXGetCurrentDisplay"));
    const auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "XSync"));
    if (display != nullptr && sync != nullptr && display() != nullptr) {
        sync(display(), False);
    }
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const char* fd = std::getenv("FUMORA_FIRST_SWAP_FD");
    if (fd != nullptr) {
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%lld\n",
                                    static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
        if (write(std::atoi(fd), line, static_cast<size_t>(n)) != n) {
            _exit(3);
        }
    }
    _exit(0);
}
