// The swap interval on Windows: WGL_EXT_swap_control, reached through wglGetProcAddress.
#include "platform/swapcontrol.h"

#include <windows.h>

#include <GL/gl.h>

namespace {
typedef BOOL(WINAPI* SwapIntervalEXT)(int);
SwapIntervalEXT swapIntervalWgl = nullptr;
} // namespace

bool haveCurrentContext() {
    return wglGetCurrentContext() != nullptr;
}

void initSwapControl() {
    // WGL's extensions are listed by wglGetExtensionsStringEXT where that exists, and by many
    // drivers in the GL extension string as well.
    typedef const char*(WINAPI * ExtensionsStringEXT)();
    const auto asCall = [](const char* name) {
        return reinterpret_cast<void (*)()>(wglGetProcAddress(name));
    };
    const auto wglExtensions =
        reinterpret_cast<ExtensionsStringEXT>(asCall("wglGetExtensionsStringEXT"));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (hasExtension(extensions, "WGL_EXT_swap_control") ||
        (wglExtensions != nullptr && hasExtension(wglExtensions(), "WGL_EXT_swap_control"))) {
        swapIntervalWgl = reinterpret_cast<SwapIntervalEXT>(asCall("wglSwapIntervalEXT"));
        swapControlAvailable = swapIntervalWgl != nullptr;
    }
}

void setSwapInterval(bool on) {
    if (swapControlAvailable) {
        swapIntervalWgl(on ? 1 : 0);
    }
}
