// Preloaded into the game by the redraw test: every buffer swap appends the monotonic clock's
// nanoseconds as one line to the file FUMORA_TEST_SWAPS names, so the test can count the frames
// the game draws and how fast it draws them without changing the game.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

extern "C" void glutSwapBuffers() {
    using Swap = void (*)();
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    static const int file = [] {
        const char* path = std::getenv("FUMORA_TEST_SWAPS");
        return path != nullptr ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    real();
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int length =
        std::snprintf(line, sizeof line, "%lld\n",
                      static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (file >= 0 && length > 0) {
        // One write per line, appended whole, so a reader never sees half a line.
        if (write(file, line, static_cast<size_t>(length)) != length) {
            std::abort();
        }
    }
}
