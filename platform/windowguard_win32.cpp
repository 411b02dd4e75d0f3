// The window guard on Windows: the end of the session ends the game like a closed window.
#include "platform/windowguard.h"
#include "platform/windowhook_win32.h"

#include <cstdlib>

namespace {
WindowHook hook;

// Logging off or shutting down ends the process once this message returns, without the clean-up
// of a normal exit; the game makes that exit itself. Everything else goes on to freeglut, which
// ends the game through exit() when the window is closed (WM_CLOSE, from the title bar, Alt+F4
// or another program).
LRESULT CALLBACK guardedWindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_ENDSESSION && w != FALSE) {
        std::exit(0);
    }
    return passOn(hook, window, message, w, l);
}
} // namespace

void guardWindow() {
    hookGameWindow(hook, guardedWindowProcedure);
}
