// The extension-string test that every window system's swap control shares.
#include "platform/swapcontrol.h"

#include <cstring>

bool swapControlAvailable = false;

bool hasExtension(const char* extensions, const char* name) {
    if (extensions == nullptr) {
        return false;
    }
    const size_t length = std::strlen(name);
    for (const char* p = extensions; (p = std::strstr(p, name)) != nullptr; p += length) {
        // Both ends are checked because one name can begin another: GLX_EXT_swap_control inside
        // GLX_EXT_swap_control_tear is followed by '_', so the search moves on past it.
        const bool startsToken = p == extensions || p[-1] == ' ';
        const bool endsToken = p[length] == ' ' || p[length] == '\0';
        if (startsToken && endsToken) {
            return true;
        }
    }
    return false;
}
