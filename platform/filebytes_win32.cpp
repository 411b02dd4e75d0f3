// Whole-file reads on Windows: the file is opened once and judged by what was opened.
#include "platform/filebytes.h"

#include <windows.h>

#include <string>

namespace {
// Closes the handle on every way out.
struct Handle {
    HANDLE handle;
    ~Handle() {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
};

// The UTF-8 path as Windows' wide characters; empty when it is not UTF-8.
std::wstring widePath(const char* path) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (length <= 0) {
        return std::wstring();
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length) - 1);
    return wide;
}
} // namespace

bool readWholeFile(const char* path, std::size_t largest, std::vector<unsigned char>& bytes) {
    bytes.clear();
    const std::wstring wide = widePath(path);
    if (wide.empty()) {
        return false;
    }
    // A folder does not open without backup semantics; a pipe or a device (CON, NUL, a named
    // pipe) opens but is no disk file, and is refused before anything is read from it.
    const Handle file{CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    LARGE_INTEGER size;
    if (file.handle == INVALID_HANDLE_VALUE || GetFileType(file.handle) != FILE_TYPE_DISK ||
        !GetFileSizeEx(file.handle, &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > largest) {
        return false;
    }
    // One byte more than the size is room for, so a file that grew since is refused.
    bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);
    std::size_t got = 0;
    for (;;) {
        const std::size_t room = bytes.size() - got;
        const DWORD ask = room > 0x40000000u ? 0x40000000u : static_cast<DWORD>(room);
        DWORD count = 0;
        if (!ReadFile(file.handle, bytes.data() + got, ask, &count, nullptr)) {
            bytes.clear();
            return false;
        }
        if (count == 0) {
            break;
        }
        got += count;
        if (got == bytes.size()) {
            bytes.clear();
            return false;
        }
    }
    bytes.resize(got);
    return true;
}

void readOnlyTrustedFiles() {}
