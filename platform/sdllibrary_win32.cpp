// SDL on Windows: SDL2.dll, beside fumora.exe, where the zip and the installer put it.
#include "platform/sdllibrary.h"

#include "platform/dllbeside_win32.h"

namespace {
constexpr const wchar_t* SDL_LIBRARY = L"SDL2.dll";
} // namespace

void* sdlFunction(const char* name) {
    // A DLL is loaded once per process, so the sound layer's SDL_mixer.dll shares this copy.
    static const HMODULE sdl = loadDllBeside(SDL_LIBRARY);
    return sdl != nullptr ? reinterpret_cast<void*>(GetProcAddress(sdl, name)) : nullptr;
}
