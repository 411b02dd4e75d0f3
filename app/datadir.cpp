// The data folder: the working directory when it has img/, else the install's or the source's.
#include "app/datadir.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr char PICTURE_FOLDER[] = "img";

bool hasPictures(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder / PICTURE_FOLDER, error);
}
} // namespace

std::string installedDataFolder() {
    const std::string exe = runningExecutable();
    return exe.empty() ? std::string() : dataFolderBeside(exe);
}

bool isBuildFolderBinary(const std::string& exePath, const std::string& buildDir) {
    // Folders compared as real paths, without a trailing separator.
    const auto real = [](const fs::path& folder) {
        std::error_code error;
        const fs::path path = fs::weakly_canonical(folder, error);
        return error ? fs::path() : path.has_filename() ? path : path.parent_path();
    };
    const fs::path folder = real(fs::u8path(exePath).parent_path());
    return !buildDir.empty() && !folder.empty() && folder == real(fs::u8path(buildDir));
}

std::string chooseDataFolder(const std::string& installed, const std::string& source,
                             std::string& skipped) {
    skipped.clear();
    if (!installed.empty() && hasPictures(fs::u8path(installed))) {
        // Where it really is: the path that was checked, which no link can be turned away from.
        const std::string fault = distrustOf(installed);
        std::error_code error;
        const fs::path real = fs::canonical(fs::u8path(installed), error);
        if (fault.empty() && !error) {
            return real.u8string();
        }
        skipped = "not using the data folder " + installed + ": " + fault;
    }
    if (!source.empty() && hasPictures(fs::u8path(source))) {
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
    const std::string exe = runningExecutable();
    const bool buildBinary = !exe.empty() && isBuildFolderBinary(exe, buildFolder());
    const std::string installed = buildBinary ? std::string() : installedDataFolder();
    const std::string source = sourceDataFolder();
    std::string skipped;
    const std::string chosen = chooseDataFolder(installed, source, skipped);
    if (!skipped.empty()) {
        std::fprintf(stderr, "fumora: %s\n", skipped.c_str());
    }
    std::error_code error;
    if (!chosen.empty()) {
        fs::current_path(fs::u8path(chosen), error);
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
