// SDL, opened when first needed rather than linked: with its dependencies it would otherwise be
// loaded and relocated before the game's first picture.
#pragma once

#include <mutex>

// A function of SDL's, by name; opens SDL on the first call. Null where SDL or the function is
// missing. The same copy of SDL serves the sound layer, which opens it with SDL_mixer.
void* sdlFunction(const char* name);

// SDL starts and stops its subsystems without locks of its own, so only one thread at a time may
// do so: the pads' start, which runs on a thread of its own, and the sound's start hold this.
std::mutex& sdlStartLock();

// Runs SDL's start beside the frames, so that none waits on it: on a thread of its own on the
// desktop; at once in a page, which has no threads (SDL's start is quick there: nothing to load).
void startBesideFrames(void (*start)());
