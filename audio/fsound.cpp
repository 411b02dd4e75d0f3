// The game's sound library over SDL_mixer: decoded samples, plays named by serial-tagged handles.
#include "audio/fsound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <dlfcn.h>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace {
// Low bits of a play handle that hold the mixer channel; the serial sits above them.
constexpr int CHANNEL_BITS = 12;
constexpr int CHANNEL_MASK = (1 << CHANNEL_BITS) - 1;
// As many mixer channels as a handle can name.
constexpr int MAX_CHANNELS = 1 << CHANNEL_BITS;
// Largest serial that keeps a handle a positive int; the next play after it takes serial 1.
constexpr int MAX_SERIAL = (1 << (31 - CHANNEL_BITS)) - 1;
// What a failed play returns; also what no play ever returns.
constexpr int NO_PLAY = -1;
// Mix_PlayChannel's repeat counts.
constexpr int LOOP_FOREVER = -1;
constexpr int PLAY_ONCE = 0;

constexpr int OUTPUT_CHANNELS = 2; // stereo
// Frames per mixing buffer: about 12 ms at 44.1 kHz, so a sound starts within the frame.
constexpr int BUFFER_FRAMES = 512;
// SDL's output that plays to nowhere, for machines where no real device opens.
constexpr const char* SILENT_DRIVER = "dummy";
} // namespace

// A decoded sound; every sample is on the loaded list until FSOUND_Close frees it.
struct FSOUND_SAMPLE {
    Mix_Chunk* chunk;
    int loops; // repeat count for Mix_PlayChannel
    FSOUND_SAMPLE* next;
};

namespace {
// All of this state is trivially destructible, so FSOUND_Close still works when another
// file's static destructors call it at exit, after this file's statics would have gone.
bool audioOpen = false;
int channelCount = 0;
int nextSerial = 1; // never reset, so handles from before a re-init stay stale after it
int playSerials[MAX_CHANNELS] = {}; // serial of each channel's latest play; 0 for none
FSOUND_SAMPLE* loadedSamples = nullptr;

// alsa-lib's error printer, which writes to stderr.
typedef void (*AlsaErrorHandler)(const char* file, int line, const char* function, int err,
                                 const char* format, ...);
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, SDL's ALSA output fails to open its device, and alsa-lib prints a page
// of errors to stderr on the way, although the game then carries on silently as it should.
// SDL loads alsa-lib itself when it tries that output; loading it first lets its printer be
// silenced. Where there is no alsa-lib, there is nothing to silence.
void silenceAlsa() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (alsa == nullptr) {
        return;
    }
    typedef int (*SetHandler)(AlsaErrorHandler);
    auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) {
        setHandler(ignoreAlsaError);
    }
}

bool openOutput(int mixrate) {
    silenceAlsa();
    // SDL would otherwise turn SIGINT and SIGTERM into quit events the game never reads, and
    // a logout or Ctrl+C would no longer end it.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    // With no sound card, ALSA still initialises; only opening the device fails.
    if (Mix_OpenAudio(mixrate, AUDIO_S16SYS, OUTPUT_CHANNELS, BUFFER_FRAMES) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Only regular files are read: a FIFO would block the open for good, and a device such as
// /dev/zero would feed the decoder without end.
bool isRegularFile(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// Decodes a sound stored in bytes [offset, offset + length) of a file; length 0 runs to the end.
Mix_Chunk* decodeRange(const char* path, int offset, int length) {
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file == nullptr) {
        return nullptr;
    }
    const Sint64 size = SDL_RWsize(file);
    const Sint64 end = length == 0 ? size : static_cast<Sint64>(offset) + length;
    if (size < 0 || end > size || offset >= end) {
        SDL_RWclose(file);
        return nullptr;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(end - offset));
    const bool read = SDL_RWseek(file, offset, RW_SEEK_SET) == offset &&
                      SDL_RWread(file, bytes.data(), 1, bytes.size()) == bytes.size();
    SDL_RWclose(file);
    if (!read) {
        return nullptr;
    }
    // Mix_LoadWAV_RW reads everything before it returns, so the bytes may go after it.
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
}
} // namespace

void FSOUND_SetMinHardwareChannels(int) {}

bool FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int) {
    FSOUND_Close();
    bool opened = openOutput(mixrate);
    if (!opened) {
        // The override beats SDL_AUDIODRIVER from the environment; reset it so the next
        // init tries the real devices again.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, SILENT_DRIVER, SDL_HINT_OVERRIDE);
        opened = openOutput(mixrate);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!opened) {
        return false;
    }
    audioOpen = true;
    channelCount = Mix_AllocateChannels(std::clamp(maxsoftwarechannels, 0, MAX_CHANNELS));
    return true;
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* path, unsigned int mode, int offset,
                                  int length) {
    if (!audioOpen || path == nullptr || offset < 0 || length < 0 || !isRegularFile(path)) {
        return nullptr;
    }
    Mix_Chunk* chunk =
        offset == 0 && length == 0 ? Mix_LoadWAV(path) : decodeRange(path, offset, length);
    if (chunk == nullptr) {
        return nullptr;
    }
    const int loops = (mode & FSOUND_LOOP_NORMAL) != 0 ? LOOP_FOREVER : PLAY_ONCE;
    loadedSamples = new FSOUND_SAMPLE{chunk, loops, loadedSamples};
    return loadedSamples;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) {
    if (!audioOpen || sample == nullptr) {
        return NO_PLAY;
    }
    if (channel != FSOUND_FREE && (channel < 0 || channel >= channelCount)) {
        return NO_PLAY;
    }
    const int started = Mix_PlayChannel(channel, sample->chunk, sample->loops);
    if (started < 0) {
        return NO_PLAY; // no free channel
    }
    const int serial = nextSerial;
    nextSerial = serial == MAX_SERIAL ? 1 : serial + 1;
    playSerials[started] = serial;
    return (serial << CHANNEL_BITS) | started;
}

bool FSOUND_StopSound(int handle) {
    const int channel = fsoundMixerChannel(handle);
    if (channel < 0 || playSerials[channel] != handle >> CHANNEL_BITS || !Mix_Playing(channel)) {
        return false;
    }
    Mix_HaltChannel(channel);
    playSerials[channel] = 0;
    return true;
}

void FSOUND_Close() {
    // Freeing a chunk halts the channels playing it.
    while (loadedSamples != nullptr) {
        FSOUND_SAMPLE* sample = loadedSamples;
        loadedSamples = sample->next;
        Mix_FreeChunk(sample->chunk);
        delete sample;
    }
    if (audioOpen) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioOpen = false;
    }
    channelCount = 0;
    std::fill(std::begin(playSerials), std::end(playSerials), 0);
}

int fsoundMixerChannel(int handle) {
    if (handle <= 0 || handle >> CHANNEL_BITS == 0) {
        return -1;
    }
    const int channel = handle & CHANNEL_MASK;
    return channel < channelCount ? channel : -1;
}
