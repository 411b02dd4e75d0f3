// The data folder: the working directory when it has img/, else the install's or the source's.
#include "app/datadir.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr char PICTURE_FOLDER[] = "img";
// From the executable's folder (<prefix>/games) to the data (<prefix>/share/games/fumora).
constexpr char DATA_FROM_EXECUTABLE[] = "../share/games/fumora";

bool hasPictures(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder / PICTURE_FOLDER, error);
}
} // namespace

std::string dataFolderBeside(const std::string& exePath) {
    return (fs::path(exePath).parent_path() / DATA_FROM_EXECUTABLE).lexically_normal().string();
}

std::string installedDataFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : dataFolderBeside(exe.string());
}

bool isBuildFolderBinary(const std::string& exePath, const std::string& buildDir) {
    // Folders compared as real paths, without a trailing separator.
    const auto real = [](const fs::path& folder) {
        std::error_code error;
        const fs::path path = fs::weakly_canonical(folder, error);
        return error ? fs::path() : path.has_filename() ? path : path.parent_path();
    };
    const fs::path folder = real(fs::path(exePath).parent_path());
    return !buildDir.empty() && !folder.empty() && folder == real(buildDir);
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

std::string chooseDataFolder(const std::string& installed, const std::string& source,
                             std::string& skipped) {
    skipped.clear();
    if (!installed.empty() && hasPictures(installed)) {
        // Where it really is: the path that was checked, which no link can be turned away from.
        const std::string fault = distrustOf(installed);
        std::error_code error;
        const fs::path real = fs::canonical(installed, error);
        if (fault.empty() && !error) {
            return real.string();
        }
        skipped = "not using the data folder " + installed + ": " + fault;
    }
    if (!source.empty() && hasPictures(source)) {
        return source;
    }
    return std::string();
}

void enterDataFolder() {
    if (hasPictures(".")) {
        return;
    }
    // The build folder's binary belongs with its source tree: beside a build folder, the
    // installed layout's share/ is nothing the build made.
    std::error_code exeError;
    const fs::path exe = fs::read_symlink("/proc/self/exe", exeError);
    const bool buildBinary = !exeError && isBuildFolderBinary(exe.string(), buildFolder());
    const std::string installed = buildBinary ? std::string() : installedDataFolder();
    const std::string source = sourceDataFolder();
    std::string skipped;
    const std::string chosen = chooseDataFolder(installed, source, skipped);
    if (!skipped.empty()) {
        std::fprintf(stderr, "fumora: %s\n", skipped.c_str());
    }
    std::error_code error;
    if (!chosen.empty()) {
        fs::current_path(chosen, error);
    }
    if (chosen.empty() || error) {
        // "here, in A or in B", "here or in A", or "here" alone.
        std::string places;
        if (!installed.empty() && !source.empty()) {
            places = ", in " + installed + " or in " + source;
        } else if (!installed.empty() || !source.empty()) {
            places = " or in " + installed + source;
        }
        std::fprintf(stderr,
                     "fumora: no img/ folder here%s; going on without pictures and sounds\n",
                     places.c_str());
    }
}
