// The sound bank: the game's samples by name, and the channel each one last played on.
#pragma once

#include "audio/fsound.h"

// Up to 32 named samples, played and stopped by name, with the handle of each one's last play.
class SoundBank {
public:
    static constexpr int CAPACITY = 32;

    FSOUND_SAMPLE* samples[CAPACITY]; // null when the entry has none
    const char* names[CAPACITY];      // not owned; "" for unused entries
    int channels[CAPACITY];           // handle of the entry's latest play; 0 for never played
    int count;                        // entries in use; the next one added goes at `count`

    // An empty bank; the sound library is left alone until init.
    SoundBank();

    // Starts the sound library and empties the table. The last plays' handles are kept, and
    // samples loaded before are not freed.
    void init();
    // Add a sample that repeats until stopped, or one that plays once. A file that does not
    // load still takes an entry, with no sample. A full bank loads nothing and says so.
    void loadLooping(const char* path, const char* name);
    void loadOneShot(const char* path, const char* name);
    // Plays the first entry called `name` that has a sample; returns its handle, or 0.
    int play(const char* name);
    // Stops the latest play of the first entry called `name` that has a sample.
    void stop(const char* name);
    // Stops the latest play of every entry.
    void stopAll();
    // Pauses every play where it is, or resumes them.
    void pause(bool on);
    // Stops every entry's latest play and closes the sound library.
    void close();

private:
    void load(const char* path, const char* name, unsigned int mode, const char* loadedLine);
    // The index of the first entry called `name` that has a sample, or CAPACITY for none.
    // Entries of that name without a sample are reported on the way.
    int findPlayable(const char* name) const;
};

// Starts the sound library as a bank's init does and decodes the file at `path` ahead (see
// fsoundPrepare), so that a bank's load of it after its own init takes the sound at once.
// Returns whether the sound is ready.
bool prepareSoundAhead(const char* path);
