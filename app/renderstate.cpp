// Render-state set-up, including the platform's way of switching vertical sync off.
#include "app/renderstate.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <GL/glx.h>
#endif

#include <GL/gl.h>
#include <cstring>

bool swapControlAvailable = false;

namespace {
constexpr float ALPHA_THRESHOLD = 0.001f;

#ifdef _WIN32
typedef BOOL(WINAPI* SwapIntervalEXT)(int);
SwapIntervalEXT swapIntervalWgl = nullptr;
#else
typedef void (*SwapIntervalEXT)(Display*, GLXDrawable, int);
typedef int (*SwapIntervalMESA)(unsigned int);
SwapIntervalEXT swapIntervalExt = nullptr;
SwapIntervalMESA swapIntervalMesa = nullptr;
#endif
} // namespace

bool haveCurrentContext() {
#ifdef _WIN32
    return wglGetCurrentContext() != nullptr;
#else
    return glXGetCurrentContext() != nullptr;
#endif
}

bool hasExtension(const char* extensions, const char* name) {
    if (extensions == nullptr) {
        return false;
    }
    const size_t length = std::strlen(name);
    for (const char* p = extensions; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool startsToken = p == extensions || p[-1] == ' ';
        const bool endsToken = p[length] == ' ' || p[length] == '\0';
        if (startsToken && endsToken) {
            return true;
        }
    }
    return false;
}

void initSwapControl() {
#ifdef _WIN32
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
#else
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return;
    }
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (hasExtension(extensions, "GLX_EXT_swap_control")) {
        swapIntervalExt = reinterpret_cast<SwapIntervalEXT>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
    } else if (hasExtension(extensions, "GLX_MESA_swap_control")) {
        swapIntervalMesa = reinterpret_cast<SwapIntervalMESA>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
    }
    swapControlAvailable = swapIntervalExt != nullptr || swapIntervalMesa != nullptr;
#endif
}

void setSwapInterval(bool on) {
    if (!swapControlAvailable) {
        return;
    }
    const int interval = on ? 1 : 0;
#ifdef _WIN32
    swapIntervalWgl(interval);
#else
    if (swapIntervalExt != nullptr) {
        swapIntervalExt(glXGetCurrentDisplay(), glXGetCurrentDrawable(), interval);
    } else {
        swapIntervalMesa(static_cast<unsigned int>(interval));
    }
#endif
}

void setCulling(bool on) {
    if (on) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

void setDepthTest(bool depth, bool alpha) {
    if (!depth) {
        glDisable(GL_DEPTH_TEST);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    if (alpha) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, ALPHA_THRESHOLD);
    }
}

void setFixedRenderState() {
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT, GL_FILL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    initSwapControl();
    setCulling(false);
    setDepthTest(false, false);
    setSwapInterval(false);
    glEnable(GL_NORMALIZE);
}
