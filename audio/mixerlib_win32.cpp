// Opening SDL2_mixer.dll with LoadLibrary on Windows.
#include "audio/mixerlib.h"

#include "platform/dllbeside_win32.h"

namespace {
// Beside fumora.exe, where the zip and the installer put it.
constexpr const wchar_t* MIXER_LIBRARY = L"SDL2_mixer.dll";
// Loaded by SDL2_mixer.dll from the same folder; SDL's own calls are looked up there.
constexpr const wchar_t* SDL_LIBRARY = L"SDL2.dll";
HMODULE mixer = nullptr;
HMODULE sdl = nullptr;
} // namespace

bool openMixerLibrary() {
    mixer = loadDllBeside(MIXER_LIBRARY);
    sdl = mixer != nullptr ? GetModuleHandleW(SDL_LIBRARY) : nullptr;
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
