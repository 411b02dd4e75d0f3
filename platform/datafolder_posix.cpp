// The data folder's platform half on POSIX systems: the running binary and folder ownership.
#include "platform/datafolder.h"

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

std::string distrustOf(const std::string& folder) {
    // The folder itself, where links lead; the folders a link passed through lead there too.
    std::error_code error;
    const fs::path real = fs::canonical(folder, error);
    if (error) {
        return folder + " cannot be found";
    }
    const uid_t self = geteuid();
    for (fs::path at = real;; at = at.parent_path()) {
        struct stat status;
        if (stat(at.c_str(), &status) != 0) {
            return at.string() + " cannot be examined";
        }
        if (status.st_uid != 0 && status.st_uid != self) {
            return at.string() + " belongs to another user";
        }
        if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
            return at.string() + " is writable by other users";
        }
        if (at == at.root_path()) {
            return std::string();
        }
    }
}
