// The data folder's platform half on Windows: the pictures and sounds beside fumora.exe.
#include "platform/datafolder.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string runningExecutable() {
    // Long paths (up to 32767 characters) are possible; the buffer grows until the name fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return std::string();
        }
        if (length < name.size()) {
            name.resize(length);
            return fs::path(name).u8string();
        }
        name.resize(name.size() * 2);
    }
}

std::string dataFolderBeside(const std::string& exePath) {
    return fs::u8path(exePath).parent_path().u8string();
}

OpenedFolder openDataFolder(const std::string& folder) {
    // The executable's own folder: whoever can change the pictures there can change the program.
    OpenedFolder opened;
    std::error_code error;
    const fs::path real = fs::canonical(fs::u8path(folder), error);
    if (error || !fs::is_directory(real, error)) {
        opened.fault = folder + " cannot be found";
        return opened;
    }
    opened.path = real.u8string();
    return opened;
}

bool enterOpenedFolder(OpenedFolder& folder) {
    std::error_code error;
    fs::current_path(fs::u8path(folder.path), error);
    return !error;
}

void closeOpenedFolder(OpenedFolder&) {}

std::string distrustOf(const std::string& folder) {
    return openDataFolder(folder).fault;
}
