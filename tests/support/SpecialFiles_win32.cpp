// Test support: a folder, a named pipe with a server and no writer, and the NUL device.
#include "support/SpecialFiles.h"

#include <windows.h>

#include <filesystem>
#include <string>

namespace {
struct MadeFiles {
    std::filesystem::path root;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    SpecialFiles files;

    MadeFiles() {
        const std::string id = std::to_string(GetCurrentProcessId());
        root = std::filesystem::temp_directory_path() / ("fumora-special-" + id);
        std::filesystem::create_directories(root / "folder");
        files.folder = (root / "folder").u8string();
        // A pipe that can be opened at once: the loader must refuse it for what it is.
        files.fifo = "\\\\.\\pipe\\fumora-special-" + id;
        pipe = CreateNamedPipeA(files.fifo.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE,
                                PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
        files.linkToZero = "NUL";
    }
    ~MadeFiles() {
        if (pipe != INVALID_HANDLE_VALUE) {
            CloseHandle(pipe);
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};
} // namespace

const SpecialFiles& specialFiles() {
    static const MadeFiles made;
    return made.files;
}
