// The refresh rate on Windows: the current display settings of the monitor the window is on.
#include "platform/refreshrate.h"

#include <windows.h>

namespace {
// Windows reports 0 or 1 for the hardware's own default rate, which it does not name.
constexpr DWORD LOWEST_NAMED_RATE = 2;
} // namespace

int displayRefreshRate() {
    const HDC deviceContext = wglGetCurrentDC();
    const HWND window = deviceContext != nullptr ? WindowFromDC(deviceContext) : nullptr;
    MONITORINFOEXW monitor{};
    monitor.cbSize = sizeof monitor;
    const wchar_t* device = nullptr;
    if (window != nullptr &&
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        device = monitor.szDevice;
    }
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(device, ENUM_CURRENT_SETTINGS, &mode) ||
        mode.dmDisplayFrequency < LOWEST_NAMED_RATE) {
        return 0;
    }
    return static_cast<int>(mode.dmDisplayFrequency);
}
