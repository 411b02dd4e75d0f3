// Test support: the test window's Windows side.
#include "support/GlWindow.h"

#include <windows.h>

#include <GL/freeglut.h>

namespace {
// Reaches the test window through the thread's current WGL context, which openTestWindow() sets
// up; with none current, the handle is null and waiting goes on.
HWND testWindow() {
    const HDC context = wglGetCurrentDC();
    return context != nullptr ? WindowFromDC(context) : nullptr;
}
} // namespace

void waitUntilShown() {
    pumpEventsUntil([] { return testWindow() != nullptr && IsWindowVisible(testWindow()); });
}

int currentSwapInterval() {
    typedef int(WINAPI * GetSwapInterval)();
    const auto get = reinterpret_cast<GetSwapInterval>(
        reinterpret_cast<void (*)()>(wglGetProcAddress("wglGetSwapIntervalEXT")));
    return get != nullptr ? get() : -1;
}

unsigned long testWindowId() {
    // Windows keeps window handles within 32 significant bits, so the narrowing loses nothing.
    return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(testWindow()));
}
