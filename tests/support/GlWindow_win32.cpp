// Test support: the test window's Windows side.
#include "support/GlWindow.h"

#include <windows.h>

#include <GL/freeglut.h>

namespace {
HWND testWindow() {
    const HDC context = wglGetCurrentDC();
    return context != nullptr ? WindowFromDC(context) : nullptr;
}
} // namespace

void waitUntilShown() {
    for (int i = 0; i < 400 && (testWindow() == nullptr || !IsWindowVisible(testWindow())); ++i) {
        glutMainLoopEvent();
        Sleep(5);
    }
}

unsigned long testWindowId() {
    return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(testWindow()));
}
