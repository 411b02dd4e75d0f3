// Start-up guards on Windows: where DLLs come from, where the console lines go (a console, or a
// log file when there is none), and Ctrl+C from a console.
#include "platform/process.h"

#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {
// The log keeps the first megabyte of a run's lines; a run that says more is cut there, so a
// game left running for days does not fill the disk.
constexpr DWORD LOG_LIMIT = 1u << 20;
constexpr char LOG_CUT[] = "fumora: the log ends here; it keeps the first megabyte of a run\n";
constexpr DWORD LOG_FLUSH_WAIT = 5000; // milliseconds

UINT consoleOutputPage = 0;
HANDLE logFile = INVALID_HANDLE_VALUE;
HANDLE logPipe = nullptr;
HANDLE logThread = nullptr;

// Whether the handle leads anywhere: a program of the window subsystem started from Explorer,
// or from a console without redirection, gets no standard handles at all.
bool leadsSomewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A program started with no handle for a standard stream has, in some C runtimes (Wine's), a
// stream with no descriptor, which freopen refuses; it gets its usual one, 1 or 2, first.
void giveDescriptor(FILE* stream, int descriptor) {
    if (_fileno(stream) < 0) {
        stream->_file = descriptor;
    }
}

void restoreConsolePage() {
    SetConsoleOutputCP(consoleOutputPage);
}

// Copies what the game writes to the log, up to the limit.
DWORD WINAPI copyToLog(void*) {
    char buffer[4096];
    DWORD got = 0;
    DWORD total = 0;
    while (ReadFile(logPipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        if (total >= LOG_LIMIT) {
            continue;
        }
        const DWORD take = got < LOG_LIMIT - total ? got : LOG_LIMIT - total;
        DWORD written = 0;
        WriteFile(logFile, buffer, take, &written, nullptr);
        total += take;
        if (total >= LOG_LIMIT) {
            WriteFile(logFile, LOG_CUT, sizeof LOG_CUT - 1, &written, nullptr);
        }
    }
    CloseHandle(logFile);
    return 0;
}

// At the end of the process: the last lines reach the file before it closes.
void closeLog() {
    std::fflush(stdout);
    std::fflush(stderr);
    // Every handle of the pipe's writing end closed, the copy sees the end and finishes.
    _close(1);
    _close(2);
    WaitForSingleObject(logThread, LOG_FLUSH_WAIT);
}

// %LOCALAPPDATA%\Fumora\fumora.log, made anew; empty when the folder cannot be had.
std::wstring logPath() {
    PWSTR base = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &base))) {
        return std::wstring();
    }
    std::wstring folder = std::wstring(base) + L"\\Fumora";
    CoTaskMemFree(base);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        return std::wstring();
    }
    return folder + L"\\fumora.log";
}

// Started with no console (the Start menu, Explorer), the lines of the run go to the log, which
// a player can read while the game runs.
void writeToLog() {
    const std::wstring path = logPath();
    if (path.empty()) {
        return;
    }
    logFile = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (logFile == INVALID_HANDLE_VALUE) {
        return;
    }
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&logPipe, &writeEnd, nullptr, 0)) {
        CloseHandle(logFile);
        return;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    if (fd < 0 || _dup2(fd, 1) != 0 || _dup2(fd, 2) != 0) {
        CloseHandle(logFile);
        return;
    }
    _close(fd);
    giveDescriptor(stdout, 1);
    giveDescriptor(stderr, 2);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    logThread = CreateThread(nullptr, 0, copyToLog, nullptr, 0, nullptr);
    std::atexit(closeLog);
}
} // namespace

void guardProcess() {
    // Whatever a library opens by a bare name later (SDL its helpers, a driver its parts) comes
    // from the program's folder and System32, never from the working folder or PATH, where a
    // planted DLL of that name would run with the game.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    // Output that is redirected (a file, a pipe, or the terminal Wine runs the game from) is
    // kept as it is. Otherwise the lines go to the console the game was started from, if any
    // (fumora.com's, or the one of a console it was started from directly), shown as the UTF-8
    // they are; with none they go to the log.
    const bool out = leadsSomewhere(STD_OUTPUT_HANDLE);
    const bool err = leadsSomewhere(STD_ERROR_HANDLE);
    if (!out || !err) {
        if (AttachConsole(ATTACH_PARENT_PROCESS)) {
            if (!out) {
                giveDescriptor(stdout, 1);
                std::freopen("CONOUT$", "w", stdout);
            }
            if (!err) {
                giveDescriptor(stderr, 2);
                std::freopen("CONOUT$", "w", stderr);
            }
            consoleOutputPage = GetConsoleOutputCP();
            if (consoleOutputPage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
                std::atexit(restoreConsolePage);
            }
        } else if (!out && !err) {
            writeToLog();
        }
    }
    // The same bytes as on Linux: a line ends in \n, not \r\n.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // A parent may hand Ctrl+C over ignored; it must still end the game at once.
    SetConsoleCtrlHandler(nullptr, FALSE);
}
