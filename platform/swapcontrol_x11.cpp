// The swap interval on X11: GLX_EXT_swap_control, else GLX_MESA_swap_control.
#include "platform/swapcontrol.h"

#include <GL/glx.h>

namespace {
// The EXT call sets the interval of a given drawable; the MESA call takes only the interval and
// applies to the current context.
typedef void (*SwapIntervalEXT)(Display*, GLXDrawable, int);
typedef int (*SwapIntervalMESA)(unsigned int);
SwapIntervalEXT swapIntervalExt = nullptr;
SwapIntervalMESA swapIntervalMesa = nullptr;
} // namespace

bool haveCurrentContext() {
    return glXGetCurrentContext() != nullptr;
}

void initSwapControl() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return;
    }
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    // The extension string decides, not the pointer alone: glXGetProcAddressARB may return a
    // non-null address even for a function the driver does not support.
    if (hasExtension(extensions, "GLX_EXT_swap_control")) {
        swapIntervalExt = reinterpret_cast<SwapIntervalEXT>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
    } else if (hasExtension(extensions, "GLX_MESA_swap_control")) {
        swapIntervalMesa = reinterpret_cast<SwapIntervalMESA>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
    }
    // setSwapInterval relies on this: when the flag is set and the EXT pointer is null, the MESA
    // pointer is known to be usable.
    swapControlAvailable = swapIntervalExt != nullptr || swapIntervalMesa != nullptr;
}

void setSwapInterval(bool on) {
    if (!swapControlAvailable) {
        return;
    }
    const int interval = on ? 1 : 0;
    if (swapIntervalExt != nullptr) {
        swapIntervalExt(glXGetCurrentDisplay(), glXGetCurrentDrawable(), interval);
    } else {
        swapIntervalMesa(static_cast<unsigned int>(interval));
    }
}
