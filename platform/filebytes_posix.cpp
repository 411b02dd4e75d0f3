// Whole-file reads on POSIX systems: the file is opened once and judged by what was opened.
#include "platform/filebytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

bool onlyTrusted = false;

// Whether a file of this status passes readOnlyTrustedFiles' rule.
bool trusted(const struct stat& status) {
    return (status.st_uid == 0 || status.st_uid == geteuid()) &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
} // namespace

bool readWholeFile(const char* path, std::size_t largest, std::vector<unsigned char>& bytes) {
    bytes.clear();
    // Without O_NONBLOCK the open of a FIFO waits for a writer that may never come. What the
    // name points to is judged from the open descriptor, so a link retargeted after a check
    // cannot slip anything else in.
    const Descriptor file{open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat status;
    if (file.fd < 0 || fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > largest ||
        (onlyTrusted && !trusted(status))) {
        return false;
    }
    // One byte more than fstat counted is room for, so a file that grew since is refused.
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        const ssize_t count = read(file.fd, bytes.data() + got, bytes.size() - got);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count == 0) {
            break;
        }
        got += count > 0 ? static_cast<std::size_t>(count) : 0;
        if (count < 0 || got == bytes.size()) {
            bytes.clear();
            return false;
        }
    }
    bytes.resize(got);
    return true;
}

void readOnlyTrustedFiles() {
    onlyTrusted = true;
}
