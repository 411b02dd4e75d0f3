// The platform half of the sound layer: opening SDL_mixer (and SDL with it) when sound first
// starts, and what the system's sound outputs need before SDL tries them.
#pragma once

#include <string>

// Opens SDL_mixer, which brings SDL with it; false where it is missing or does not load.
bool openMixerLibrary();

// The address of one of SDL's or SDL_mixer's calls, once openMixerLibrary has succeeded; null
// when neither has it. A program that links SDL itself (the tests do) gets its one copy.
void* mixerCall(const char* name);

// Run before SDL tries the outputs: keeps the system's sound library from printing its own
// errors about devices that are not there.
void quietenSoundSystem();

// Whether SDL's output `name`, next in SDL's own order, is worth trying here. The outputs tried
// end before the first that is not, sparing SDL the start and stop of an output that can only
// fail, which costs a stall.
bool outputWorthTrying(const std::string& name);
