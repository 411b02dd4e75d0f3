// Opening SDL_mixer with dlopen, and ALSA's noise and missing cards, on Linux.
#include "audio/mixerlib.h"

#include <dlfcn.h>

namespace {
constexpr const char* MIXER_LIBRARY = "libSDL2_mixer-2.0.so.0";

// alsa-lib's error printer, which writes to stderr.
typedef void (*AlsaErrorHandler)(const char* file, int line, const char* function, int err,
                                 const char* format, ...);
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// alsa-lib, loaded once; null where it is not installed (SDL's ALSA output then cannot start).
void* alsaLibrary() {
    static void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    return alsa;
}

// Whether ALSA has a sound card it could open. Without alsa-lib the answer does not matter:
// SDL's ALSA output then fails to start, which costs nothing.
bool alsaHasCard() {
    if (alsaLibrary() == nullptr) {
        return true;
    }
    typedef int (*CardNext)(int*);
    auto cardNext = reinterpret_cast<CardNext>(dlsym(alsaLibrary(), "snd_card_next"));
    int card = -1;
    return cardNext == nullptr || (cardNext(&card) == 0 && card >= 0);
}
} // namespace

bool openMixerLibrary() {
    return dlopen(MIXER_LIBRARY, RTLD_NOW | RTLD_GLOBAL) != nullptr;
}

void* mixerCall(const char* name) {
    // Looked up in the whole process, so a program that links SDL shares its copy.
    return dlsym(RTLD_DEFAULT, name);
}

// Without a sound card, SDL's ALSA output fails to open its device, and alsa-lib prints a page
// of errors to stderr on the way, although the game then carries on silently as it should.
// SDL loads alsa-lib itself when it tries that output; loading it first lets its printer be
// silenced. Where there is no alsa-lib, there is nothing to silence.
void quietenSoundSystem() {
    static bool done = false;
    if (done || alsaLibrary() == nullptr) {
        return;
    }
    done = true;
    typedef int (*SetHandler)(AlsaErrorHandler);
    auto setHandler =
        reinterpret_cast<SetHandler>(dlsym(alsaLibrary(), "snd_lib_error_set_handler"));
    if (setHandler != nullptr) {
        setHandler(ignoreAlsaError);
    }
}

// ALSA starts even without a sound card and fails only at the open, so SDL by itself never goes
// past it; without a card the list ends before it, which spares shutting ALSA down again, a
// stall of up to a tenth of a second while SDL's device watcher wakes up to end.
bool outputWorthTrying(const std::string& name) {
    return name != "alsa" || alsaHasCard();
}
