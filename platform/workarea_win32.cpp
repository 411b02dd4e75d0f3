// The window's place on Windows: the work area of the monitor the window is on (the monitor less
// the taskbar), the outer window rectangle, which freeglut positions, and the client area.
#include "platform/workarea.h"

#include <windows.h>

#include <GL/gl.h>

namespace {
DesktopRect fromRect(const RECT& r) {
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
            static_cast<int>(r.bottom - r.top)};
}
} // namespace

bool windowPlace(WindowPlace& place) {
    const HDC context = wglGetCurrentDC();
    const HWND window = context != nullptr ? WindowFromDC(context) : nullptr;
    if (window == nullptr) {
        return false;
    }
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    RECT outer, client;
    POINT origin = {0, 0};
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) == 0 ||
        GetWindowRect(window, &outer) == 0 || GetClientRect(window, &client) == 0 ||
        ClientToScreen(window, &origin) == 0) {
        return false;
    }
    place.workArea = fromRect(monitor.rcWork);
    place.frame = fromRect(outer);
    place.client = {static_cast<int>(origin.x), static_cast<int>(origin.y),
                    static_cast<int>(client.right), static_cast<int>(client.bottom)};
    place.maximised = IsZoomed(window) != 0;
    return true;
}

// Windows has no such hint for a window's frame: a dragged shape gets the letterbox.
void hintWindowAspect(int, int) {}
