// The window system's offer on Windows: GLUT's geometry option, and the scale of the screen the
// window is on. The game declares itself aware of each screen's scale (its manifest), so Windows
// draws it sharp and leaves the sizing to it.
#include "platform/display.h"
#include "platform/windowhook_win32.h"

namespace {
// The pixels of a logical inch at 100 %.
constexpr double BASE_DPI = 96.0;

WindowHook hook;

// Moved to a screen of another scale, the window takes the size Windows suggests for it there:
// the same size to the eye. freeglut then reshapes, and the view fills what it gets.
LRESULT CALLBACK followScale(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DPICHANGED) {
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    return passOn(hook, window, message, wParam, lParam);
}
} // namespace

const char* windowSystemOptions() {
    return "-geometry WxH";
}

double displayScale() {
    // Before the window exists: the primary screen's, where it opens. For a program aware of
    // each screen's scale the screen's device context reports it in pixels per inch.
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return 1.0;
    }
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi / BASE_DPI : 1.0;
}

void followDisplayScale() {
    hookGameWindow(hook, followScale);
}
