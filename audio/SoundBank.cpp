// The sound bank: loading by path, playing and stopping by name, with console lines for each.
#include "audio/SoundBank.h"

#include <cstdio>
#include <cstring>

namespace {
// Asked of the library before it starts: more hardware channels than any card has.
constexpr int MIN_HARDWARE_CHANNELS = 1000000;
constexpr int MIX_RATE = 44100; // Hz
constexpr int SOFTWARE_CHANNELS = 32;
constexpr unsigned int INIT_FLAGS = 0;
// What play returns when no entry of the name has a sample.
constexpr int NOT_PLAYED = 0;
// The loaders' console lines. The looping one says "Sound" and the one-shot one "loop":
// players' logs have always read that way.
constexpr const char* LOOPING_LOADED = "Loaded Sound ";
constexpr const char* ONE_SHOT_LOADED = "Loaded loop ";

// Writes one console line at once, so it lands in order with whatever else the game prints.
void say(const char* before, const char* name, const char* after = "") {
    std::printf("%s%s%s\n", before, name, after);
    std::fflush(stdout);
}

void startLibrary() {
    FSOUND_SetMinHardwareChannels(MIN_HARDWARE_CHANNELS);
    FSOUND_Init(MIX_RATE, SOFTWARE_CHANNELS, INIT_FLAGS);
}
} // namespace

SoundBank::SoundBank() : samples(), names(), channels(), count(0) {
    for (const char*& name : names) {
        name = "";
    }
}

void SoundBank::init() {
    startLibrary();
    for (int i = 0; i < CAPACITY; ++i) {
        samples[i] = nullptr;
        names[i] = "";
    }
    count = 0;
}

bool prepareSoundAhead(const char* path) {
    startLibrary();
    return fsoundPrepare(path);
}

void SoundBank::loadLooping(const char* path, const char* name) {
    load(path, name, FSOUND_LOOP_NORMAL, LOOPING_LOADED);
}

void SoundBank::loadOneShot(const char* path, const char* name) {
    load(path, name, FSOUND_LOOP_OFF, ONE_SHOT_LOADED);
}

void SoundBank::load(const char* path, const char* name, unsigned int mode,
                     const char* loadedLine) {
    if (count == CAPACITY) {
        // Not even decoded: a sample the bank cannot hold could never be played or stopped.
        say(loadedLine, name);
        say("ERROR: Sound bank full, ", name, " not added");
        return;
    }
    samples[count] = FSOUND_Sample_Load(FSOUND_FREE, path, mode, 0, 0);
    names[count] = name;
    count += 1;
    say(loadedLine, name);
}

int SoundBank::findPlayable(const char* name) const {
    for (int i = 0; i < CAPACITY; ++i) {
        if (std::strcmp(names[i], name) != 0) {
            continue;
        }
        if (samples[i] != nullptr) {
            return i;
        }
        say("ERROR: No sample associated with ", names[i]);
    }
    return CAPACITY;
}

int SoundBank::play(const char* name) {
    const int i = findPlayable(name);
    if (i == CAPACITY) {
        say("ERROR: Sample ", name, " not found");
        return NOT_PLAYED;
    }
    channels[i] = FSOUND_PlaySound(FSOUND_FREE, samples[i]);
    return channels[i];
}

void SoundBank::stop(const char* name) {
    const int i = findPlayable(name);
    if (i == CAPACITY) {
        say("ERROR: Sample ", name, " not found");
        return;
    }
    FSOUND_StopSound(channels[i]);
    say("Stopping ", names[i]);
}

void SoundBank::stopAll() {
    for (const int channel : channels) {
        FSOUND_StopSound(channel);
    }
}

void SoundBank::pause(bool on) {
    fsoundPause(on);
}

void SoundBank::close() {
    stopAll();
    FSOUND_Close();
}
