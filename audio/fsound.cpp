// The game's sound library over SDL_mixer: decoded samples, plays named by serial-tagged handles.
#include "audio/fsound.h"
#include "audio/mixerlib.h"
#include "audio/soundlength.h"
#include "platform/filebytes.h"
#include "platform/sdllibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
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
// Mix_PlayChannelTimed's time limit for a play that runs its course.
constexpr int NO_TIME_LIMIT = -1;

constexpr int OUTPUT_CHANNELS = 2; // stereo
// Frames per mixing buffer: about 12 ms at 44.1 kHz, so a sound starts within the frame.
constexpr int BUFFER_FRAMES = 512;
// SDL's output that plays to nowhere, for machines where no real device opens.
constexpr const char* SILENT_DRIVER = "dummy";
// SDL's output that writes to a file, for tests; like the silent one, only used when named.
constexpr const char* FILE_DRIVER = "disk";
// A sound file is read into memory whole, then decoded whole: larger files are refused, and so
// are sounds whose headers say they play longer (ten minutes decode to about 100 MB), before
// any decoding, since a small file can claim a long sound.
constexpr std::size_t LARGEST_SOUND_FILE = std::size_t{64} << 20; // bytes
constexpr double LONGEST_SOUND = 600.0;                           // seconds
// What a sound may take decoded, told from its headers too: ten minutes of the output's 44.1 kHz
// 16-bit stereo. The decoded sound at the output's rate is held to it, and so is what SDL
// converts it in, at the file's rate when that is higher and with all the file's channels.
constexpr double LARGEST_DECODED = 600.0 * 44100 * 4; // bytes, about 100 MB
// Rates outside what sound cards play are refused: 1 Hz would be stretched 44,100-fold.
constexpr unsigned LOWEST_RATE = 8000;    // samples a second
constexpr unsigned HIGHEST_RATE = 192000; // samples a second

// The soft limiter on the mixed output: sums up to LIMIT_THRESHOLD in size pass unchanged (every
// sound on its own stays below it); above it they bend smoothly towards LIMIT_CEILING, one step
// short of full scale, and never reach it.
constexpr int LIMIT_THRESHOLD = 23197; // -3 dBFS
constexpr int LIMIT_CEILING = 32766;
// Samples of the plays' sum per mixing buffer that the limiter can take; a device that asks for
// more in one go gets the rest of it mixed as SDL_mixer mixes, without the limiter.
constexpr int MAX_SUM_SAMPLES = 16 * BUFFER_FRAMES * OUTPUT_CHANNELS;
// SDL_mixer's full volume, of a channel, of a chunk and of everything.
constexpr int FULL_VOLUME = MIX_MAX_VOLUME;
// A mute or a pause fades the output out over this long, and back in after: a sound cut off or
// started at full strength is a click.
constexpr int FADE_MS = 10;
} // namespace

namespace {
// SDL and SDL_mixer are opened when the library is first started, not linked: with their
// dependencies they are some forty shared objects, which would otherwise all be loaded and
// relocated before the game's first picture, though sound is needed only once play begins.
#define FSOUND_SDL_CALLS(X)                                                                        \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_SetHintWithPriority)                                                                     \
    X(SDL_ResetHint)                                                                               \
    X(SDL_GetHint)                                                                                 \
    X(SDL_GetNumAudioDrivers)                                                                      \
    X(SDL_GetAudioDriver)                                                                          \
    X(SDL_RWFromConstMem)                                                                          \
    X(Mix_OpenAudioDevice)                                                                         \
    X(Mix_QuerySpec)                                                                               \
    X(Mix_AllocateChannels)                                                                        \
    X(Mix_LoadWAV_RW)                                                                              \
    X(Mix_PlayChannelTimed)                                                                        \
    X(Mix_HaltChannel)                                                                             \
    X(Mix_Playing)                                                                                 \
    X(Mix_FreeChunk)                                                                               \
    X(Mix_CloseAudio)                                                                              \
    X(Mix_SetPostMix)                                                                              \
    X(Mix_RegisterEffect)                                                                          \
    X(Mix_UnregisterEffect)                                                                        \
    X(Mix_GetChunk)                                                                                \
    X(Mix_Volume)                                                                                  \
    X(Mix_MasterVolume)                                                                            \
    X(Mix_Pause)                                                                                   \
    X(Mix_Resume)                                                                                  \
    X(Mix_Paused)                                                                                  \
    X(Mix_PauseMusic)                                                                              \
    X(Mix_ResumeMusic)

struct SdlCalls {
#define FSOUND_DECLARE(name) decltype(&::name) name;
    FSOUND_SDL_CALLS(FSOUND_DECLARE)
#undef FSOUND_DECLARE
};
SdlCalls sdl;

// Whether SDL and SDL_mixer are there; opens them on the first call. Without them there is no
// sound, as with any other start-up failure of the library.
bool sdlReady() {
    static const bool ready = [] {
        if (!openMixerLibrary()) {
            return false;
        }
        bool all = true;
#define FSOUND_LOOK_UP(name)                                                                       \
    sdl.name = reinterpret_cast<decltype(sdl.name)>(mixerCall(#name));                             \
    all = all && sdl.name != nullptr;
        FSOUND_SDL_CALLS(FSOUND_LOOK_UP)
#undef FSOUND_LOOK_UP
        return all;
    }();
    return ready;
}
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
int openRate = 0; // samples a second of the open output, which every sample is decoded to
int channelCount = 0;
int nextSerial = 1; // never reset, so handles from before a re-init stay stale after it
int playSerials[MAX_CHANNELS] = {}; // serial of each channel's latest play; 0 for none
FSOUND_SAMPLE* loadedSamples = nullptr;
// A sound fsoundPrepare decoded ahead, until a load of the same file takes it: the file's bytes
// as they were decoded, and the rate they were decoded to. Kept across the close that
// FSOUND_Init starts with; FSOUND_Close frees it.
struct Prepared {
    std::string path;
    std::vector<unsigned char> bytes;
    int rate;
    Mix_Chunk* chunk;
};
Prepared* prepared = nullptr;
// Kept across FSOUND_Close and FSOUND_Init: a game muted on the title screen starts muted. Read
// by the audio thread.
std::atomic<bool> muted{false};
bool paused = false;
// What fsoundPause last asked, for the audio thread: it holds the plays itself, once the output
// has faded out (see limitMix).
std::atomic<bool> pauseWanted{false};

// The outputs SDL would try by itself, in its order, as a list for its driver hint, without the
// ones that play to nowhere (chosen only by name), and ending before one the system says cannot
// open (see outputWorthTrying).
std::string realOutputs() {
    std::string outputs;
    for (int i = 0; i < sdl.SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = sdl.SDL_GetAudioDriver(i);
        if (!outputWorthTrying(name)) {
            break;
        }
        if (name != SILENT_DRIVER && name != FILE_DRIVER) {
            outputs += (outputs.empty() ? "" : ",") + name;
        }
    }
    return outputs;
}

// Starts SDL's audio and opens the mixer on the output SDL picks (the first of the driver hint's
// list that starts, by default every output in SDL's order); shuts SDL's audio down again when
// no device opens.
bool openOutput(int mixrate) {
    quietenSoundSystem();
    // SDL would otherwise turn SIGINT and SIGTERM into quit events the game never reads, and
    // a logout or Ctrl+C would no longer end it.
    sdl.SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    // With no sound card, ALSA still initialises; only opening the device fails. The mixer runs
    // at the rate and channels asked for whatever the device's own (a browser's audio often runs
    // at 48 kHz): SDL converts the mix on its way out, so every sound is decoded at the rate it
    // was made at, where an MP3's trim counts are exact, and is not resampled as it is loaded.
    if (sdl.Mix_OpenAudioDevice(mixrate, AUDIO_S16SYS, OUTPUT_CHANNELS, BUFFER_FRAMES, nullptr,
                                0) != 0) {
        sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// openOutput on the given outputs only. The override beats SDL_AUDIODRIVER from the
// environment; it is reset after, so the next init goes by the environment again.
bool openOutputOn(const char* outputs, int mixrate) {
    sdl.SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, outputs, SDL_HINT_OVERRIDE);
    const bool opened = openOutput(mixrate);
    sdl.SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return opened;
}

// The mixer adds each channel's samples to its output with a clamp to 16 bits, so two loud plays
// at once would be cut flat before anything after the mix sees them. Instead, each play's samples
// are taken on their way into the mix and added up here at full size; the post-mix hook then adds
// what reached the output directly (only a play's first buffer, before its capture starts) and
// sends the sum through the limiter. All of this runs on the audio thread, inside the mixer's
// callback.
int32_t playSum[MAX_SUM_SAMPLES] = {};
// Samples of this buffer each channel has added to playSum so far: a channel's pieces (a one-shot
// that ends, a loop that starts over) come one after the other from the start of the buffer.
int sumFilled[MAX_CHANNELS] = {};
int sumUsed = 0; // the largest of sumFilled

// The mixer's effect hook on a playing channel: adds the channel's next piece to playSum at the
// volume the mixer would give it, and leaves silence for the mixer to add.
void capturePlay(int channel, void* stream, int bytes, void*) {
    const int count = bytes / static_cast<int>(sizeof(int16_t));
    if (channel < 0 || channel >= MAX_CHANNELS) {
        return;
    }
    if (sumFilled[channel] + count > MAX_SUM_SAMPLES) {
        // The rest of this channel's buffer goes straight into the mix, where it belongs.
        sumFilled[channel] = MAX_SUM_SAMPLES;
        return;
    }
    const int from = sumFilled[channel];
    const Mix_Chunk* chunk = sdl.Mix_GetChunk(channel);
    const int volume = chunk == nullptr ? FULL_VOLUME
                                        : sdl.Mix_MasterVolume(-1) *
                                              (sdl.Mix_Volume(channel, -1) * chunk->volume) /
                                              (FULL_VOLUME * FULL_VOLUME);
    auto* samples = static_cast<int16_t*>(stream);
    for (int i = 0; i < count; ++i) {
        playSum[from + i] += samples[i] * volume / FULL_VOLUME;
    }
    std::memset(stream, 0, static_cast<size_t>(count) * sizeof(int16_t));
    sumFilled[channel] = from + count;
    sumUsed = std::max(sumUsed, from + count);
}

// The output's gain at the edges of a mute or a pause, owned by the audio thread: a step from 0
// (silent) to fadeFrames (full), one a frame, shaped as a raised cosine so that the fade starts
// and ends without a corner.
int fadeFrames = 1;
int fadeStep = 0;
// Whether the audio thread has paused the plays; fsoundPause(false) resumes them itself.
bool playsHeld = false;

// Where the fades start: a full output, or a silent one for a library muted before it opened.
void resetFade() {
    fadeFrames = std::max(1, openRate * FADE_MS / 1000);
    fadeStep = muted.load(std::memory_order_relaxed) ? 0 : fadeFrames;
    playsHeld = false;
}

double fadeGain(int step) {
    constexpr double pi = 3.14159265358979323846;
    return 0.5 - 0.5 * std::cos(pi * step / fadeFrames);
}

// The mixer's post-mix hook: the whole sum through the limiter, into the output, faded at the
// edges of a mute and a pause. Muted, the plays go on and only what reaches the output is
// silence, so they keep their places. Paused, this buffer plays on to its end, fading out over
// its last frames, and then the plays are held, so that they go on after the pause from exactly
// where the silence began; the buffer after the resume fades in from its first frame.
void limitMix(void*, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int samples = bytes / static_cast<int>(sizeof(int16_t));
    const int count = std::min(samples, MAX_SUM_SAMPLES);
    for (int i = 0; i < count; ++i) {
        out[i] = fsoundLimit(static_cast<int32_t>(out[i]) + playSum[i]);
    }
    std::fill(playSum, playSum + sumUsed, 0);
    std::fill(sumFilled, sumFilled + MAX_CHANNELS, 0);
    sumUsed = 0;

    const bool pausing = pauseWanted.load(std::memory_order_relaxed);
    const bool silent = pausing || muted.load(std::memory_order_relaxed);
    if (playsHeld) {
        // fsoundPause(false) clears the wish first and then resumes the plays; between the two,
        // nothing of the plays was mixed into this buffer, and the fade waits for the next.
        if (pausing || sdl.Mix_Paused(-1) > 0) {
            std::memset(stream, 0, static_cast<size_t>(bytes));
            return;
        }
        playsHeld = false;
    }
    if (silent && fadeStep == 0) {
        std::memset(stream, 0, static_cast<size_t>(bytes));
        return;
    }
    const int frames = samples / OUTPUT_CHANNELS;
    const int fadeFrom = pausing ? std::max(0, frames - fadeStep) : 0;
    for (int f = fadeFrom; f < frames && (silent || fadeStep < fadeFrames); ++f) {
        fadeStep = std::clamp(fadeStep + (silent ? -1 : 1), 0, fadeFrames);
        const double gain = fadeGain(fadeStep);
        for (int c = 0; c < OUTPUT_CHANNELS; ++c) {
            int16_t& sample = out[f * OUTPUT_CHANNELS + c];
            sample = static_cast<int16_t>(std::lround(sample * gain));
        }
    }
    // Called on the audio thread, inside the mixer's callback: its lock is held already and
    // taken again (SDL's locks can be), and the plays stand still from the next buffer on.
    if (pausing && fadeStep == 0) {
        sdl.Mix_Pause(-1);
        sdl.Mix_PauseMusic();
        playsHeld = true;
    }
}

// An MP3 decoded with the encoder's delay and padding left in (SDL_mixer's own decoder, on
// Windows, leaves them; mpg123 on Linux does not) would have a gap at every turn of a loop:
// the chunk is cut to the tune the LAME tag records, its counts scaled to the output's rate.
void keepTheTune(Mix_Chunk* chunk, const Mp3Gapless& gapless) {
    constexpr std::size_t frameBytes = OUTPUT_CHANNELS * sizeof(int16_t);
    std::size_t first = 0;
    std::size_t count = 0;
    if (!tuneWithin(gapless, chunk->alen / frameBytes, static_cast<unsigned>(openRate), first,
                    count)) {
        return;
    }
    // A tune that starts at the start (mpg123 trims it already) is left where it is.
    if (first != 0) {
        std::memmove(chunk->abuf, chunk->abuf + first * frameBytes, count * frameBytes);
    }
    chunk->alen = static_cast<Uint32>(count * frameBytes);
}

// Whether a sound the check has passed fits: a rate sound cards play, and what it decodes to
// (see LARGEST_DECODED) within bounds.
bool fitsInMemory(const SoundCheck& check) {
    if (check.seconds > LONGEST_SOUND || check.rate < LOWEST_RATE || check.rate > HIGHEST_RATE) {
        return false;
    }
    const double output = check.seconds * openRate * OUTPUT_CHANNELS * sizeof(int16_t);
    const double working = check.seconds * std::max<double>(check.rate, openRate) *
                           std::max<unsigned>(check.channels, OUTPUT_CHANNELS) * sizeof(int16_t);
    return output <= LARGEST_DECODED && working <= LARGEST_DECODED;
}

// Decodes a sound stored in bytes [offset, offset + length) of a file read whole; length 0 runs
// to the end. Only a WAV or an MP3 whose headers keep it within bounds (fitsInMemory) is decoded,
// by the decoder of its kind: SDL_mixer picks the WAV reader for bytes that start "RIFF" and its
// MP3 decoder for ones that start with a Layer III frame header, which is what it is given.
Mix_Chunk* decodeRange(const std::vector<unsigned char>& bytes, int offset, int length) {
    const std::size_t end =
        length == 0 ? bytes.size()
                    : static_cast<std::size_t>(offset) + static_cast<std::size_t>(length);
    const auto start = static_cast<std::size_t>(offset);
    if (end > bytes.size() || start >= end) {
        return nullptr;
    }
    const unsigned char* sound = bytes.data() + start;
    const SoundCheck check = checkSound(sound, end - start);
    if (check.kind == SoundKind::None || !fitsInMemory(check)) {
        return nullptr;
    }
    // Mix_LoadWAV_RW reads everything before it returns, so the bytes may go after it. An MP3's
    // ID3v2 tag and whatever follows its last frame stay out of reach of SDL_mixer's tag readers.
    Mix_Chunk* chunk = sdl.Mix_LoadWAV_RW(
        sdl.SDL_RWFromConstMem(sound + check.first, static_cast<int>(check.end - check.first)), 1);
    if (check.kind == SoundKind::Wav) {
        return chunk;
    }
    if (chunk == nullptr) {
        return nullptr;
    }
    // A decoder that finds frames the walk did not (resyncing inside one) stops at its length.
    constexpr std::size_t frameBytes = OUTPUT_CHANNELS * sizeof(int16_t);
    const auto most = static_cast<std::size_t>(std::ceil(check.seconds * openRate)) * frameBytes;
    if (chunk->alen > most) {
        chunk->alen = static_cast<Uint32>(most);
    }
    Mp3Gapless gapless;
    if (readMp3Gapless(sound, end - start, gapless)) {
        keepTheTune(chunk, gapless);
    }
    return chunk;
}
void freePrepared() {
    if (prepared != nullptr) {
        sdl.Mix_FreeChunk(prepared->chunk);
        delete prepared;
        prepared = nullptr;
    }
}

// The sound fsoundPrepare decoded from these very bytes of the whole file at `path`, at the rate
// the output has now, handed over; null for any other load.
Mix_Chunk* takePrepared(const char* path, const std::vector<unsigned char>& bytes, int offset,
                        int length) {
    if (prepared == nullptr || offset != 0 || length != 0 || prepared->path != path ||
        prepared->rate != openRate || prepared->bytes != bytes) {
        return nullptr;
    }
    Mix_Chunk* chunk = prepared->chunk;
    prepared->chunk = nullptr;
    freePrepared();
    return chunk;
}

enum KeepPrepared : bool { FREE_PREPARED = false, KEEP_PREPARED = true };

// Stops every play, frees every sample and closes audio; a sound decoded ahead stays if asked.
void closeLibrary(KeepPrepared keep) {
    // Freeing a chunk halts the channels playing it.
    while (loadedSamples != nullptr) {
        FSOUND_SAMPLE* sample = loadedSamples;
        loadedSamples = sample->next;
        sdl.Mix_FreeChunk(sample->chunk);
        delete sample;
    }
    if (keep == FREE_PREPARED) {
        freePrepared();
    }
    paused = false;
    if (audioOpen) {
        sdl.Mix_SetPostMix(nullptr, nullptr);
        sdl.Mix_CloseAudio();
        sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioOpen = false;
    }
    pauseWanted.store(false, std::memory_order_relaxed);
    channelCount = 0;
    std::fill(std::begin(playSerials), std::end(playSerials), 0);
}
} // namespace

void FSOUND_SetMinHardwareChannels(int) {}

bool FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int) {
    // The pads' start may be under way on its own thread.
    const std::lock_guard<std::mutex> starting(sdlStartLock());
    closeLibrary(KEEP_PREPARED);
    if (!sdlReady()) {
        return false;
    }
    bool opened;
    const char* named = sdl.SDL_GetHint(SDL_HINT_AUDIODRIVER);
    if (named != nullptr && *named != '\0') {
        // The output the environment names comes first, whatever it costs to leave it again.
        opened = openOutput(mixrate);
    } else {
        quietenSoundSystem();
        const std::string outputs = realOutputs();
        opened = !outputs.empty() && openOutputOn(outputs.c_str(), mixrate);
    }
    if (!opened) {
        opened = openOutputOn(SILENT_DRIVER, mixrate);
    }
    if (!opened) {
        return false;
    }
    audioOpen = true;
    // Every sound is decoded to the rate the mixer really has, should it differ from the asked.
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    openRate = sdl.Mix_QuerySpec(&frequency, &format, &channels) != 0 && frequency > 0 ? frequency
                                                                                       : mixrate;
    channelCount = sdl.Mix_AllocateChannels(std::clamp(maxsoftwarechannels, 0, MAX_CHANNELS));
    resetFade();
    sdl.Mix_SetPostMix(limitMix, nullptr);
    return true;
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* path, unsigned int mode, int offset,
                                  int length) {
    // Only regular files are read: a FIFO would block the open for good, and a device such as
    // /dev/zero would feed the decoder without end.
    std::vector<unsigned char> bytes;
    if (!audioOpen || path == nullptr || offset < 0 || length < 0 ||
        !readWholeFile(path, LARGEST_SOUND_FILE, bytes)) {
        return nullptr;
    }
    Mix_Chunk* chunk = takePrepared(path, bytes, offset, length);
    if (chunk == nullptr) {
        chunk = decodeRange(bytes, offset, length);
    }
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
    const int started =
        sdl.Mix_PlayChannelTimed(channel, sample->chunk, sample->loops, NO_TIME_LIMIT);
    if (started < 0) {
        return NO_PLAY; // no free channel
    }
    // A play started during a pause waits for the others.
    if (paused) {
        sdl.Mix_Pause(started);
    }
    // The mixer drops a channel's effects when its play ends, so each play is captured anew.
    sdl.Mix_UnregisterEffect(started, capturePlay);
    sdl.Mix_RegisterEffect(started, capturePlay, nullptr, nullptr);
    const int serial = nextSerial;
    nextSerial = serial == MAX_SERIAL ? 1 : serial + 1;
    playSerials[started] = serial;
    return (serial << CHANNEL_BITS) | started;
}

bool FSOUND_StopSound(int handle) {
    const int channel = fsoundMixerChannel(handle);
    if (channel < 0 || playSerials[channel] != handle >> CHANNEL_BITS ||
        !sdl.Mix_Playing(channel)) {
        return false;
    }
    sdl.Mix_HaltChannel(channel);
    playSerials[channel] = 0;
    return true;
}

void FSOUND_Close() {
    closeLibrary(FREE_PREPARED);
}

bool fsoundPrepare(const char* path) {
    std::vector<unsigned char> bytes;
    if (!audioOpen || path == nullptr || !readWholeFile(path, LARGEST_SOUND_FILE, bytes)) {
        return false;
    }
    if (prepared != nullptr && prepared->path == path && prepared->rate == openRate &&
        prepared->bytes == bytes) {
        return true;
    }
    Mix_Chunk* chunk = decodeRange(bytes, 0, 0);
    if (chunk == nullptr) {
        return false;
    }
    freePrepared();
    prepared = new Prepared{path, std::move(bytes), openRate, chunk};
    return true;
}

namespace {
bool chunkSamples(const Mix_Chunk* chunk, const int16_t*& samples, std::size_t& frames) {
    if (chunk == nullptr) {
        return false;
    }
    samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    frames = chunk->alen / (OUTPUT_CHANNELS * sizeof(int16_t));
    return true;
}
} // namespace

bool fsoundSamples(const FSOUND_SAMPLE* sample, const int16_t*& samples, std::size_t& frames) {
    return sample != nullptr && chunkSamples(sample->chunk, samples, frames);
}

bool fsoundPreparedSamples(const int16_t*& samples, std::size_t& frames) {
    return prepared != nullptr && chunkSamples(prepared->chunk, samples, frames);
}

int fsoundMixerChannel(int handle) {
    if (handle <= 0 || handle >> CHANNEL_BITS == 0) {
        return -1;
    }
    const int channel = handle & CHANNEL_MASK;
    return channel < channelCount ? channel : -1;
}

int16_t fsoundLimit(int32_t sum) {
    const int64_t size = std::abs(static_cast<int64_t>(sum));
    if (size <= LIMIT_THRESHOLD) {
        return static_cast<int16_t>(sum);
    }
    // tanh starts with slope 1, so the curve leaves the straight line without a corner.
    constexpr double room = LIMIT_CEILING - LIMIT_THRESHOLD;
    const double bent = LIMIT_THRESHOLD + room * std::tanh((size - LIMIT_THRESHOLD) / room);
    const auto limited = static_cast<int16_t>(std::min<double>(std::floor(bent), LIMIT_CEILING));
    return sum < 0 ? static_cast<int16_t>(-limited) : limited;
}

void fsoundPause(bool on) {
    if (!audioOpen || paused == on) {
        return;
    }
    paused = on;
    pauseWanted.store(on, std::memory_order_relaxed);
    // The audio thread holds the plays once it has faded the output out. A resume releases them
    // here, also the ones started during the pause, should the pause end before they were held.
    if (!on) {
        sdl.Mix_Resume(-1);
        sdl.Mix_ResumeMusic();
    }
}

bool fsoundPaused() {
    return paused;
}

void fsoundMute(bool on) {
    muted.store(on, std::memory_order_relaxed);
}

bool fsoundMuted() {
    return muted.load(std::memory_order_relaxed);
}
