// SDL on Windows: SDL2.dll, found beside fumora.exe, where the zip and the installer put it.
#include "platform/sdllibrary.h"

#include <windows.h>

namespace {
constexpr const char* SDL_LIBRARY = "SDL2.dll";
} // namespace

void* sdlFunction(const char* name) {
    // A DLL is loaded once per process, so the sound layer's SDL_mixer.dll shares this copy.
    static const HMODULE sdl = LoadLibraryA(SDL_LIBRARY);
    return sdl != nullptr ? reinterpret_cast<void*>(GetProcAddress(sdl, name)) : nullptr;
}
