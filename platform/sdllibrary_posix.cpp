// SDL on POSIX systems: the shared object by its soname, its functions looked up process-wide.
#include "platform/sdllibrary.h"

#include <dlfcn.h>

namespace {
constexpr const char* SDL_LIBRARY = "libSDL2-2.0.so.0";
} // namespace

void* sdlFunction(const char* name) {
    static const bool opened = dlopen(SDL_LIBRARY, RTLD_NOW | RTLD_GLOBAL) != nullptr;
    // Looked up in the whole process, so a program that links SDL itself (the tests do), or a
    // test's stand-in for one of its functions, is the one used.
    return opened ? dlsym(RTLD_DEFAULT, name) : nullptr;
}
