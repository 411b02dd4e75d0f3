// The running program's path, asked of Windows with a buffer that grows until the name fits.
#include "platform/modulepath_win32.h"

#include <windows.h>

std::wstring runningProgramPath() {
    // Long paths (up to 32767 characters) are possible.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::wstring();
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}
