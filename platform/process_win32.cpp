// Start-up guards on Windows: where the console lines go, and Ctrl+C from a console.
#include "platform/process.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {
// Whether the handle leads anywhere: a program of the window subsystem started from Explorer,
// or from a console without redirection, gets no standard handles at all.
bool leadsSomewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}
} // namespace

void guardProcess() {
    // Output that is redirected (a file, a pipe, or the terminal Wine runs the game from) is
    // kept as it is. Otherwise the lines go to the console the game was started from, if any;
    // started from the Start menu there is none, and they go nowhere, as on a desktop.
    const bool out = leadsSomewhere(STD_OUTPUT_HANDLE);
    const bool err = leadsSomewhere(STD_ERROR_HANDLE);
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out) {
            std::freopen("CONOUT$", "w", stdout);
        }
        if (!err) {
            std::freopen("CONOUT$", "w", stderr);
        }
    }
    // The same bytes as on Linux: a line ends in \n, not \r\n.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // A parent may hand Ctrl+C over ignored; it must still end the game at once.
    SetConsoleCtrlHandler(nullptr, FALSE);
}
