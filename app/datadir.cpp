// The data folder: the working directory when it has img/, else the install's or the source's.
#include "app/datadir.h"
#include "platform/filebytes.h"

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

namespace {
// chooseDataFolder, with the installed folder, where it is chosen, held open in `opened` to be
// entered as it was judged.
std::string chooseAndOpen(const std::string& installed, const std::string& source,
                          std::string& skipped, OpenedFolder& opened) {
    skipped.clear();
    if (!installed.empty() && hasPictures(fs::u8path(installed))) {
        opened = openDataFolder(installed);
        if (opened.fault.empty()) {
            return opened.path;
        }
        closeOpenedFolder(opened);
        skipped = "not using the data folder " + installed + ": " + opened.fault;
    }
    if (!source.empty() && hasPictures(fs::u8path(source))) {
        return source;
    }
    return std::string();
}
} // namespace

std::string chooseDataFolder(const std::string& installed, const std::string& source,
                             std::string& skipped) {
    OpenedFolder opened;
    const std::string chosen = chooseAndOpen(installed, source, skipped, opened);
    closeOpenedFolder(opened);
    return chosen;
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
    OpenedFolder opened;
    const std::string chosen = chooseAndOpen(installed, source, skipped, opened);
    if (!skipped.empty()) {
        std::fprintf(stderr, "fumora: %s\n", skipped.c_str());
    }
    // The installed folder is entered as it was judged, and every file read from it is judged
    // as it is opened; the source tree is the developer's own.
    bool entered = false;
    if (!chosen.empty() && chosen == opened.path) {
        entered = enterOpenedFolder(opened);
        if (entered) {
            readOnlyTrustedFiles();
        }
    } else if (!chosen.empty()) {
        std::error_code error;
        fs::current_path(fs::u8path(chosen), error);
        entered = !error;
    }
    if (!entered) {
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
