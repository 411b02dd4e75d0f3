// Start-up guards for the standard descriptors and the signals a desktop sends.
#include "platform/process.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int LAST_STANDARD_FD = 2; // stderr

// A closed standard descriptor would be taken by the next file anyone opens, and the console
// lines would then be written into that file.
void openClosedStandardDescriptors() {
    for (int fd = 0; fd <= LAST_STANDARD_FD; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) {
            continue;
        }
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

// A parent may hand the signals over blocked; the desktop's way of ending the game
// (logout, Ctrl+C, kill) must still end it at once, with the status of that signal.
void unblockEndingSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGHUP);
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}
} // namespace

void guardProcess() {
    openClosedStandardDescriptors();
    // Writes to a pipe whose reader has gone then fail with EPIPE and the line is dropped.
    std::signal(SIGPIPE, SIG_IGN);
    unblockEndingSignals();
}
