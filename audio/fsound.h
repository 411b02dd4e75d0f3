// The game's sound library: six calls to load samples and start and stop plays, over SDL_mixer.
#pragma once

#include <cstddef>
#include <cstdint>

// One decoded sound and its loop mode; made by FSOUND_Sample_Load, freed by FSOUND_Close.
struct FSOUND_SAMPLE;

// Index for "any": any sample slot in FSOUND_Sample_Load, any free channel in FSOUND_PlaySound.
constexpr int FSOUND_FREE = -1;
// Loop modes for FSOUND_Sample_Load: play once, or repeat until stopped.
constexpr unsigned int FSOUND_LOOP_OFF = 1;
constexpr unsigned int FSOUND_LOOP_NORMAL = 2;

// Channel handles.
// A play's handle is (serial << 12) | channel: the mixer channel index in the low 12 bits
// and, above it, a serial from 1 to 2^19 - 1 that counts plays and wraps back to 1. The
// handle stays positive and is never 0, so 0 (a never-played sound) and -1 (a failed play)
// never name a play. Stopping with a handle whose serial is not the one of the channel's
// current play does nothing, so a stale handle cannot stop a later sound on the same
// channel (unless a multiple of 2^19 - 1 plays started in between, which a game never reaches).

// Kept for callers written against hardware mixing; this backend mixes everything itself.
void FSOUND_SetMinHardwareChannels(int channels);

// Opens audio output at `mixrate` Hz with `maxsoftwarechannels` channels (at most 4096).
// SDL_AUDIODRIVER, when set, names the output to try first; otherwise SDL's own order is tried,
// leaving out ALSA without a sound card. Falls back to a silent output when no sound device
// opens, so loads and plays still work. Everything played is mixed at full size and goes out
// through fsoundLimit below, so loud plays at once never clip.
// Calling it again closes the library first, freeing every sample (but for a sound decoded ahead
// by fsoundPrepare). `flags` is unused.
bool FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags);

// Decodes the whole of a WAV or MP3 file into memory, to play in `mode` (a loop mode above).
// `offset` and `length` pick a byte range of the file holding a complete sound; 0 and 0 for
// the whole file. `index` is accepted for FSOUND_FREE and otherwise ignored: samples are not
// kept in numbered slots. Returns null when the file is missing, not a regular file (after
// links are followed), larger than 64 MiB or not a sound, when its headers claim more than ten
// minutes of sound (refused before decoding), or before FSOUND_Init.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* path, unsigned int mode, int offset,
                                  int length);

// Starts `sample` at once, on a free channel for FSOUND_FREE or else on the given channel
// index (replacing what plays there). Returns the play's handle, or -1 when it cannot start.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);

// Stops the play the handle names if it still sounds; returns whether it stopped one.
bool FSOUND_StopSound(int handle);

// Stops every play, frees every sample and closes audio. Safe when FSOUND_Init never ran,
// when called twice, and from static destructors at exit.
void FSOUND_Close();

// The decoded sound of a loaded sample as the mixer plays it: `frames` stereo pairs of 16-bit
// samples at the output's rate. An MP3 holds only the tune its LAME tag records, without the
// encoder's delay and padding, whichever decoder SDL_mixer was built with. False for null.
bool fsoundSamples(const FSOUND_SAMPLE* sample, const int16_t*& samples, std::size_t& frames);
// The same for the sound fsoundPrepare keeps; false while none is kept.
bool fsoundPreparedSamples(const int16_t*& samples, std::size_t& frames);

// The mixer channel a play handle was started on, whether or not it still sounds; -1 for 0,
// -1 and any other value that no play returns on the channels open now.
int fsoundMixerChannel(int handle);

// The soft limiter every output sample goes through: `sum` is the full-size sum of what all the
// plays add at that sample. A sum of -3 dBFS (23197) or less in size comes out unchanged, so a
// sound on its own plays exactly as decoded; a larger one is bent smoothly and monotonically
// towards 32766 and never reaches full scale, however large.
int16_t fsoundLimit(int32_t sum);

// The layer's own calls beyond the six: a pause and a mute for the whole output, and a decode
// ahead of time.

// Decodes the whole file at `path` now, while nothing waits on it, for the output as it is open:
// the next FSOUND_Sample_Load of the whole of the same file, with the same bytes, at the same
// rate, takes that sound at once, even after FSOUND_Init opened the output again. One sound is
// kept so; preparing another frees it, and so does FSOUND_Close. False, and nothing kept, where
// FSOUND_Sample_Load would fail.
bool fsoundPrepare(const char* path);

// Pauses every play where it is, or resumes them all from there; a play started during a pause
// waits for the resume. The output fades out over 10 ms first, and the plays stop where the fade
// ends; a resume fades them back in from there. Does nothing before FSOUND_Init; FSOUND_Close
// ends a pause.
void fsoundPause(bool on);
bool fsoundPaused();

// Silences the output, or gives it back, with a 10 ms fade each way and exact silence between.
// The plays go on silently, so music and effects are where they would be when the sound comes
// back. Kept across FSOUND_Close and FSOUND_Init.
void fsoundMute(bool on);
bool fsoundMuted();
