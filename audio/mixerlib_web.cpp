// SDL_mixer in a page: linked in, and the browser's Web Audio is the one output.
#include "audio/mixerlib.h"

#include "platform/sdllibrary.h"

bool openMixerLibrary() {
    return true;
}

void* mixerCall(const char* name) {
    return sdlFunction(name);
}

void quietenSoundSystem() {}

bool outputWorthTrying(const std::string&) {
    return true;
}
