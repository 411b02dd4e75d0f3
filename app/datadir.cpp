// The data folder: the working directory when it has img/, else the install's or the source's.
#include "app/datadir.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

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

std::string sourceDataFolder() {
    return FUMORA_SOURCE_DATA_DIR;
}

std::string chooseDataFolder(const std::string& installed, const std::string& source) {
    for (const std::string& folder : {installed, source}) {
        if (!folder.empty() && hasPictures(folder)) {
            return folder;
        }
    }
    return std::string();
}

void enterDataFolder() {
    if (hasPictures(".")) {
        return;
    }
    const std::string installed = installedDataFolder();
    const std::string source = sourceDataFolder();
    const std::string chosen = chooseDataFolder(installed, source);
    std::error_code error;
    if (!chosen.empty()) {
        fs::current_path(chosen, error);
    }
    if (chosen.empty() || error) {
        std::fprintf(stderr,
                     "fumora: no img/ folder here, in %s or in %s; going on without "
                     "pictures and sounds\n",
                     installed.c_str(), source.c_str());
    }
}
