// Opening SDL2_mixer.dll with LoadLibrary on Windows.
#include "audio/mixerlib.h"

#include <windows.h>

namespace {
// Searched for beside fumora.exe first, where the zip and the installer put it.
constexpr const char* MIXER_LIBRARY = "SDL2_mixer.dll";
// Loaded by SDL2_mixer.dll; SDL's own calls are looked up there.
constexpr const char* SDL_LIBRARY = "SDL2.dll";
HMODULE mixer = nullptr;
HMODULE sdl = nullptr;
} // namespace

bool openMixerLibrary() {
    mixer = LoadLibraryA(MIXER_LIBRARY);
    sdl = GetModuleHandleA(SDL_LIBRARY);
    return mixer != nullptr && sdl != nullptr;
}

void* mixerCall(const char* name) {
    FARPROC call = GetProcAddress(mixer, name);
    if (call == nullptr) {
        call = GetProcAddress(sdl, name);
    }
    return reinterpret_cast<void*>(call);
}

// Windows' outputs say nothing on the way.
void quietenSoundSystem() {}

// Each of Windows' outputs (WASAPI, DirectSound, waveOut) fails quickly at the open where there
// is no device, so all are tried in SDL's order before the silent one.
bool outputWorthTrying(const std::string&) {
    return true;
}
