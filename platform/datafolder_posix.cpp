// The data folder's platform half on POSIX systems: the running binary and folder ownership.
#include "platform/datafolder.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// From the executable's folder (<prefix>/games) to the data (<prefix>/share/games/fumora).
constexpr char DATA_FROM_EXECUTABLE[] = "../share/games/fumora";
} // namespace

std::string runningExecutable() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

std::string dataFolderBeside(const std::string& exePath) {
    return (fs::path(exePath).parent_path() / DATA_FROM_EXECUTABLE).lexically_normal().string();
}

namespace {
// What makes the open folder `fd` at `path` unsafe to load from; "" when nothing does.
std::string faultOf(int fd, const std::string& path) {
    struct stat status;
    if (fstat(fd, &status) != 0) {
        return path + " cannot be examined";
    }
    if (status.st_uid != 0 && status.st_uid != geteuid()) {
        return path + " belongs to another user";
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return path + " is writable by other users";
    }
    return std::string();
}

// Opens the folder at the resolved path `real` from the root down, judging each folder on the
// way; the fault named is the one nearest the folder. -1, with the fault, where a step fails.
int openJudged(const fs::path& real, std::string& fault) {
    fault.clear();
    int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fault = "/ cannot be examined";
        return -1;
    }
    std::string nearest = faultOf(fd, "/");
    fs::path at = real.root_path();
    for (const fs::path& name : real.relative_path()) {
        at /= name;
        const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        if (next < 0) {
            fault = at.string() + " cannot be examined";
            return -1;
        }
        fd = next;
        const std::string here = faultOf(fd, at.string());
        nearest = here.empty() ? nearest : here;
    }
    fault = nearest;
    return fd;
}

// The fault with the folder `name` inside the open data folder, judged where it really leads;
// "" also where there is no such folder.
std::string faultInside(const fs::path& real, const char* name) {
    std::error_code error;
    const fs::path inside = real / name;
    if (!fs::exists(fs::symlink_status(inside, error))) {
        return std::string();
    }
    const fs::path leads = fs::canonical(inside, error);
    if (error) {
        return inside.string() + " cannot be found";
    }
    std::string fault;
    const int fd = openJudged(leads, fault);
    if (fd >= 0) {
        close(fd);
    }
    return fault;
}
} // namespace

OpenedFolder openDataFolder(const std::string& folder) {
    OpenedFolder opened;
    std::error_code error;
    const fs::path real = fs::canonical(folder, error);
    if (error) {
        opened.fault = folder + " cannot be found";
        return opened;
    }
    opened.path = real.string();
    opened.descriptor = openJudged(real, opened.fault);
    for (const char* inside : {"img", "sounds"}) {
        if (opened.fault.empty()) {
            opened.fault = faultInside(real, inside);
        }
    }
    return opened;
}

bool enterOpenedFolder(OpenedFolder& folder) {
    const bool entered = folder.descriptor >= 0 && fchdir(folder.descriptor) == 0;
    closeOpenedFolder(folder);
    return entered;
}

void closeOpenedFolder(OpenedFolder& folder) {
    if (folder.descriptor >= 0) {
        close(folder.descriptor);
        folder.descriptor = -1;
    }
}

std::string distrustOf(const std::string& folder) {
    OpenedFolder opened = openDataFolder(folder);
    closeOpenedFolder(opened);
    return opened.fault;
}
