// The window guard on Windows: the end of the session ends the game like a closed window.
#include "platform/windowguard.h"

#include <windows.h>

#include <cstdlib>

namespace {
WNDPROC glutWindowProcedure = nullptr;
// Whether freeglut's window takes wide characters; the replacement keeps its character set, so
// the keys typed arrive as before.
bool wideWindow = false;

// Logging off or shutting down ends the process once this message returns, without the clean-up
// of a normal exit; the game makes that exit itself. Everything else goes on to freeglut, which
// ends the game through exit() when the window is closed (WM_CLOSE, from the title bar, Alt+F4
// or another program).
LRESULT CALLBACK guardedWindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_ENDSESSION && w != FALSE) {
        std::exit(0);
    }
    return wideWindow ? CallWindowProcW(glutWindowProcedure, window, message, w, l)
                      : CallWindowProcA(glutWindowProcedure, window, message, w, l);
}
} // namespace

void guardWindow() {
    const HDC context = wglGetCurrentDC();
    const HWND window = context != nullptr ? WindowFromDC(context) : nullptr;
    if (window == nullptr || glutWindowProcedure != nullptr) {
        return;
    }
    wideWindow = IsWindowUnicode(window) != FALSE;
    const auto replacement = reinterpret_cast<LONG_PTR>(guardedWindowProcedure);
    glutWindowProcedure = reinterpret_cast<WNDPROC>(
        wideWindow ? SetWindowLongPtrW(window, GWLP_WNDPROC, replacement)
                   : SetWindowLongPtrA(window, GWLP_WNDPROC, replacement));
}
