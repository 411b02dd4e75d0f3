// fumora.com: the game for a console. cmd and PowerShell pick it before fumora.exe for "fumora";
// it starts fumora.exe beside it with the same arguments on the same console, waits for the
// game to end and ends with its exit status, as a console program does. fumora.exe itself is a
// window program (no console window of its own from the Start menu), which a console does not
// wait for.
#include "platform/modulepath_win32.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace {
constexpr UINT EXIT_CANNOT_START = 1;
// What a console program ended by Ctrl+C ends with.
constexpr UINT EXIT_CONTROL_C = 0xC000013Au;

HANDLE game = nullptr;

// The command line after the program's own name, as Windows' rules for argv[0] read it: up to
// the closing quote when it starts with one, else up to the first blank. Leading blanks are kept.
const wchar_t* argumentsOf(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"') {
            ++line;
        }
        return *line == L'"' ? line + 1 : line;
    }
    while (*line != L'\0' && *line != L' ' && *line != L'\t') {
        ++line;
    }
    return line;
}

// A handle for the game: a file or a pipe is handed on as it is; the console is not (a program
// not attached to it cannot write there), and the game attaches to this one instead.
HANDLE passOn(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode)) {
        return nullptr;
    }
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

// Ctrl+C, Ctrl+Break or the console closing end the game at once, as on Linux; this program
// then ends with the game's status.
BOOL WINAPI onConsoleEvent(DWORD) {
    if (game != nullptr) {
        TerminateProcess(game, EXIT_CONTROL_C);
    }
    return TRUE;
}

void say(const std::wstring& text) {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(err, &mode)) {
        WriteConsoleW(err, text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(),
                        length, nullptr, nullptr);
    WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}
} // namespace

int wmain() {
    // fumora.exe in this program's folder, by its full path.
    std::wstring path = runningProgramPath();
    if (path.empty()) {
        say(L"fumora: cannot tell where fumora.com is\n");
        return EXIT_CANNOT_START;
    }
    const std::size_t dot = path.find_last_of(L".\\/");
    if (dot != std::wstring::npos && path[dot] == L'.') {
        path.resize(dot);
    }
    path += L".exe";
    std::wstring line = L"\"" + path + L"\"" + argumentsOf(GetCommandLineW());

    // The game writes UTF-8; the console shows it as such while the game runs, whatever code
    // page it had, and has that again afterwards.
    const UINT oldOutputPage = GetConsoleOutputCP();
    if (oldOutputPage != 0) {
        SetConsoleOutputCP(CP_UTF8);
    }
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = passOn(STD_INPUT_HANDLE);
    startup.hStdOutput = passOn(STD_OUTPUT_HANDLE);
    startup.hStdError = passOn(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &started)) {
        const DWORD error = GetLastError();
        if (oldOutputPage != 0) {
            SetConsoleOutputCP(oldOutputPage);
        }
        say(L"fumora: cannot start " + path + L" (error " + std::to_wstring(error) + L")\n");
        return EXIT_CANNOT_START;
    }
    game = started.hProcess;
    CloseHandle(started.hThread);
    WaitForSingleObject(game, INFINITE);
    DWORD status = EXIT_CANNOT_START;
    GetExitCodeProcess(game, &status);
    if (oldOutputPage != 0) {
        SetConsoleOutputCP(oldOutputPage);
    }
    return static_cast<int>(status);
}
