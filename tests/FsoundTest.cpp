// The sound library layer on real SDL: loading, what play handles name, the silent fallback,
// closing, and sound that really reaches the output.
#include "audio/fsound.h"
#include "support/CraftedFiles.h"
#include "support/GlWindow.h"
#include "support/SpecialFiles.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Fixtures, made once with sox and lame:
//   tone.wav    0.1 s of 440 Hz at half scale, 8 kHz 16-bit mono
//   tone.mp3    0.43 s of 660 Hz at half scale, 8 kbit/s mono
//   broken.wav  a line of text under a .wav name

// Stands in front of SDL's own SDL_QuitSubSystem for the whole process (the sound layer looks
// its calls up by name), so the layer's shut-downs of SDL's audio can be counted.
int audioShutdowns = 0;
extern "C" void SDL_QuitSubSystem(Uint32 flags) {
    if ((flags & SDL_INIT_AUDIO) != 0) {
        ++audioShutdowns;
    }
    static const auto real =
        reinterpret_cast<void (*)(Uint32)>(dlsym(RTLD_NEXT, "SDL_QuitSubSystem"));
    real(flags);
}

namespace {

const std::string TONE = fixturePath("audio/tone.wav");
const std::string TONE_MP3 = fixturePath("audio/tone.mp3");
const std::string BROKEN = fixturePath("audio/broken.wav");

// Longer than tone.wav lasts, so a one-shot play of it is over by then.
constexpr int TONE_OVER_MS = 300;

bool sounding(int handle) {
    const int channel = fsoundMixerChannel(handle);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

std::vector<char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void putLittleEndian(Bytes& bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// A PCM WAV of `rate` and `bits`, mono, whose data chunk claims `claimed` bytes and holds 512.
Bytes pcmWav(std::uint32_t rate, unsigned bits, std::uint32_t claimed) {
    Bytes bytes = {'R', 'I', 'F', 'F'};
    putLittleEndian(bytes, 36 + claimed, 4);
    bytes = bytes + Bytes{'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0};
    putLittleEndian(bytes, rate, 4);
    putLittleEndian(bytes, rate * bits / 8, 4);
    putLittleEndian(bytes, bits / 8, 2);
    putLittleEndian(bytes, bits, 2);
    bytes = bytes + Bytes{'d', 'a', 't', 'a'};
    putLittleEndian(bytes, claimed, 4);
    return bytes + Bytes(512, 0x80);
}

// MPEG-1 layer III at 128 kbit/s and 44.1 kHz, silent: 26 ms in 417 bytes.
Bytes mp3Frames(int count) {
    Bytes frames;
    for (int i = 0; i < count; ++i) {
        frames = frames + Bytes{0xff, 0xfb, 0x90, 0x00} + Bytes(413, 0);
    }
    return frames;
}

// An ID3v2.4 tag holding one album frame (Latin-1 text) that claims 40000 bytes and has 40.
const Bytes LYING_ID3_TAG =
    Bytes{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 50, 'T', 'A', 'L', 'B', 0, 2, 0x38, 0x40, 0, 0, 0} +
    Bytes(39, 'a');

// A four-channel tracker module of one pattern and one short looped sample, whose title starts
// with an MPEG-1 layer II frame header.
Bytes moduleBehindLayer2() {
    Bytes module = Bytes{0xff, 0xfd, 0x80, 0x00} + Bytes(16, 0);
    module = module + Bytes(22, 0) + Bytes{0, 32, 0, 64, 0, 0, 0, 32};
    for (int i = 1; i < 31; ++i) {
        module = module + Bytes(22, 0) + Bytes{0, 0, 0, 0, 0, 0, 0, 1};
    }
    module = module + Bytes{1, 127} + Bytes(128, 0) + Bytes{'M', '.', 'K', '.'};
    module = module + Bytes{0x01, 0xac, 0x10, 0x00} + Bytes(1020, 0);
    for (int i = 0; i < 32; ++i) {
        module = module + Bytes{64, 192};
    }
    return module;
}

// The library opened on SDL's silent driver, closed after each test.
class FsoundTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    }
    void TearDown() override { FSOUND_Close(); }

    FSOUND_SAMPLE* loop() {
        return FSOUND_Sample_Load(FSOUND_FREE, TONE.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    }
    FSOUND_SAMPLE* oneShot() {
        return FSOUND_Sample_Load(FSOUND_FREE, TONE.c_str(), FSOUND_LOOP_OFF, 0, 0);
    }
};

// --- Loading ---

TEST_F(FsoundTest, LoadsWholeFilesAndByteRangesAndRefusesWhatIsNoSound) {
    // A WAV tucked inside a bigger file, as a byte range.
    const std::vector<char> wav = readBytes(TONE);
    const std::string packed =
        testing::TempDir() + "/fsound-packed-" + std::to_string(getpid()) + ".bin";
    const std::string padding(100, 'x');
    {
        std::ofstream out(packed, std::ios::binary);
        out << padding;
        out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
        out << padding;
    }
    const int wavSize = static_cast<int>(wav.size());
    const int padSize = static_cast<int>(padding.size());

    // tone.wav's data chunk claiming 3 GiB, in a file of its own size and in one as long as the
    // claim (sparse, so it takes no room on disk).
    Bytes lying(wav.begin(), wav.end());
    const std::string dataChunk = "data";
    const auto data = std::search(lying.begin(), lying.end(), dataChunk.begin(), dataChunk.end());
    ASSERT_NE(data, lying.end());
    const std::uint32_t claimed = 3u << 30;
    for (int i = 0; i < 4; ++i) {
        *(data + 4 + i) = static_cast<unsigned char>(claimed >> (8 * i));
    }
    const std::string lyingShort = writeTempFile(lying);
    const std::string lyingLong = writeTempFile(lying);
    ASSERT_EQ(truncate(lyingLong.c_str(), static_cast<off_t>(data - lying.begin()) + 8 + claimed),
              0);
    // An hour of silent 72-byte frames of 72 ms each: 3.6 MB that would decode to 635 MB.
    const Bytes frame = Bytes{0xff, 0xe3, 0x18, 0xc4} + Bytes(68, 0);
    Bytes hour;
    for (int i = 0; i < 50000; ++i) {
        hour.insert(hour.end(), frame.begin(), frame.end());
    }
    const std::string longMp3 = writeTempFile(hour);
    const std::string shortMp3 = writeTempFile(Bytes(hour.begin(), hour.begin() + 72 * 100));
    const std::string id3Mp3 = writeTempFile(LYING_ID3_TAG + mp3Frames(3));
    const std::string module = writeTempFile(moduleBehindLayer2());
    const auto wavOf = [](const Bytes& bytes) { return writeTempFile(bytes); };

    struct Case {
        const char* label;
        std::string path;
        int offset;
        int length;
        bool loads;
    };
    const Case cases[] = {
        {"wav", TONE, 0, 0, true},
        {"mp3", TONE_MP3, 0, 0, true},
        {"missing file", fixturePath("audio/no-such-file.wav"), 0, 0, false},
        {"not a sound", BROKEN, 0, 0, false},
        {"range holding the wav", packed, padSize, wavSize, true},
        {"range from the wav to the end", packed, padSize, 0, true},
        {"range starting in the padding", packed, 0, wavSize, false},
        {"range past the end", packed, padSize, wavSize + padSize + 1, false},
        {"negative offset", TONE, -1, 0, false},
        // Never opened: a FIFO would block for good, /dev/zero would be decoded without end.
        {"folder", specialFiles().folder, 0, 0, false},
        {"fifo", specialFiles().fifo, 0, 0, false},
        {"link to /dev/zero", specialFiles().linkToZero, 0, 0, false},
        {"fifo as a range", specialFiles().fifo, 4, 100, false},
        // Refused before decoding: the first would take 3 GiB, the others hold minutes of work.
        {"wav claiming 3 GiB", lyingShort, 0, 0, false},
        {"wav of 3 GiB", lyingLong, 0, 0, false},
        {"mp3 of an hour", longMp3, 0, 0, false},
        {"seven seconds of the same frames", shortMp3, 0, 0, true},
        // SDL_mixer's tag reader copied the album frame's claimed size out of a small buffer.
        {"mp3 behind an ID3 tag that lies", id3Mp3, 0, 0, true},
        // Only WAV and layer III MP3 are loaded: SDL_mixer would guess at anything else, and
        // give what is not layer III to its tracker module decoder.
        {"tracker module behind a layer II header", module, 0, 0, false},
        // Rates sound cards play, and what the sound takes once decoded and converted.
        {"wav at 1 Hz", wavOf(pcmWav(1, 8, 600)), 0, 0, false},
        {"wav at 7999 Hz", wavOf(pcmWav(7999, 16, 1000)), 0, 0, false},
        {"wav at 192 kHz", wavOf(pcmWav(192000, 16, 1000)), 0, 0, true},
        {"wav at 192001 Hz", wavOf(pcmWav(192001, 16, 1000)), 0, 0, false},
        {"ten minutes of 8-bit wav at 111849 Hz", wavOf(pcmWav(111849, 8, 64u << 20)), 0, 0, false},
        {"ten minutes of 16-bit wav at 44.1 kHz", wavOf(pcmWav(44100, 16, 52920000)), 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FSOUND_SAMPLE* sample =
            FSOUND_Sample_Load(FSOUND_FREE, c.path.c_str(), FSOUND_LOOP_OFF, c.offset, c.length);
        EXPECT_EQ(sample != nullptr, c.loads);
        if (sample != nullptr) {
            const int handle = FSOUND_PlaySound(FSOUND_FREE, sample);
            EXPECT_TRUE(sounding(handle));
            FSOUND_StopSound(handle);
        }
    }
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, nullptr, FSOUND_LOOP_OFF, 0, 0), nullptr);
    std::remove(packed.c_str());
}

TEST_F(FsoundTest, LoopModeDecidesWhetherAPlayOutlivesItsSample) {
    const int looping = FSOUND_PlaySound(FSOUND_FREE, loop());
    const int once = FSOUND_PlaySound(FSOUND_FREE, oneShot());
    ASSERT_TRUE(sounding(looping));
    ASSERT_TRUE(sounding(once));
    SDL_Delay(TONE_OVER_MS);
    EXPECT_TRUE(sounding(looping));
    EXPECT_FALSE(sounding(once));
}

TEST(FsoundBeforeInit, NothingLoadsOrPlays) {
    FSOUND_Close();
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, TONE.c_str(), FSOUND_LOOP_OFF, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, nullptr), -1);
    EXPECT_FALSE(FSOUND_StopSound(1 << 12));
}

// --- Decoding ahead ---

// A copy of a fixture in the test's own temporary file, which a case may rewrite.
class PreparedSound : public FsoundTest {
protected:
    void SetUp() override {
        FsoundTest::SetUp();
        path = testing::TempDir() + "/fsound-ahead-" + std::to_string(getpid()) + ".mp3";
        write(readBytes(TONE_MP3));
    }
    void TearDown() override {
        FsoundTest::TearDown();
        std::remove(path.c_str());
    }
    void write(const std::vector<char>& bytes) const {
        std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
    }
    const int16_t* kept() const {
        const int16_t* samples = nullptr;
        std::size_t frames = 0;
        return fsoundPreparedSamples(samples, frames) ? samples : nullptr;
    }
    static const int16_t* samplesOf(const FSOUND_SAMPLE* sample, std::size_t& frames) {
        const int16_t* samples = nullptr;
        return fsoundSamples(sample, samples, frames) ? samples : nullptr;
    }

    std::string path;
};

// The game's start opens the output again and loads the file: the sound decoded ahead is the
// one it gets, once; a later load decodes the file to the same samples.
TEST_F(PreparedSound, TheNextLoadOfTheFileTakesItAcrossAReopening) {
    ASSERT_TRUE(fsoundPrepare(path.c_str()));
    const int16_t* ahead = kept();
    ASSERT_NE(ahead, nullptr);
    EXPECT_TRUE(fsoundPrepare(path.c_str())) << "prepared again";
    EXPECT_EQ(kept(), ahead) << "the same file prepared again is decoded again";

    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    ASSERT_EQ(kept(), ahead) << "the reopening freed the sound decoded ahead";
    std::size_t takenFrames = 0;
    const FSOUND_SAMPLE* taken =
        FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    EXPECT_EQ(samplesOf(taken, takenFrames), ahead);
    EXPECT_EQ(kept(), nullptr) << "still kept after it was taken";
    EXPECT_TRUE(sounding(FSOUND_PlaySound(FSOUND_FREE, const_cast<FSOUND_SAMPLE*>(taken))));

    std::size_t frames = 0;
    const FSOUND_SAMPLE* again =
        FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_LOOP_OFF, 0, 0);
    const int16_t* decoded = samplesOf(again, frames);
    ASSERT_NE(decoded, nullptr);
    EXPECT_NE(decoded, ahead);
    ASSERT_EQ(frames, takenFrames);
    EXPECT_EQ(std::memcmp(decoded, ahead, frames * 2 * sizeof(int16_t)), 0);
}

// Any other load decodes for itself and leaves the sound decoded ahead where it is, but for a
// close, which frees it.
TEST_F(PreparedSound, IsNotTakenByAnyOtherLoad) {
    const std::vector<char> mp3 = readBytes(TONE_MP3);
    const struct {
        const char* label;
        std::function<void(const std::string&)> before;
        std::function<FSOUND_SAMPLE*(const std::string&)> load;
        bool keptAfter;
    } cases[] = {
        {"another file", [](const std::string&) {},
         [](const std::string&) {
             return FSOUND_Sample_Load(FSOUND_FREE, TONE.c_str(), FSOUND_LOOP_OFF, 0, 0);
         },
         true},
        {"the file's bytes as a range", [](const std::string&) {},
         [&](const std::string& file) {
             return FSOUND_Sample_Load(FSOUND_FREE, file.c_str(), FSOUND_LOOP_OFF, 0,
                                       static_cast<int>(mp3.size()));
         },
         true},
        {"the file rewritten since", [&](const std::string&) { write(readBytes(TONE)); },
         [](const std::string& file) {
             return FSOUND_Sample_Load(FSOUND_FREE, file.c_str(), FSOUND_LOOP_OFF, 0, 0);
         },
         true},
        {"after a close",
         [](const std::string&) {
             FSOUND_Close();
             FSOUND_Init(44100, 32, 0);
         },
         [](const std::string& file) {
             return FSOUND_Sample_Load(FSOUND_FREE, file.c_str(), FSOUND_LOOP_OFF, 0, 0);
         },
         false},
    };
    for (const auto& c : cases) {
        write(mp3);
        ASSERT_TRUE(fsoundPrepare(path.c_str())) << c.label;
        const int16_t* ahead = kept();
        c.before(path);
        std::size_t frames = 0;
        const int16_t* loaded = samplesOf(c.load(path), frames);
        EXPECT_NE(loaded, nullptr) << c.label;
        EXPECT_NE(loaded, ahead) << c.label;
        EXPECT_EQ(kept() != nullptr, c.keptAfter) << c.label;
    }
}

// Nothing is kept where a load would fail: before the output opens, for no path, a missing
// file, or one that is no sound.
TEST(FsoundPrepare, RefusesWhatALoadWouldRefuse) {
    FSOUND_Close();
    EXPECT_FALSE(fsoundPrepare(TONE_MP3.c_str())) << "before init";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    const std::string missing = testing::TempDir() + "/fsound-no-such-file.mp3";
    for (const char* path : {static_cast<const char*>(nullptr), missing.c_str(), BROKEN.c_str()}) {
        EXPECT_FALSE(fsoundPrepare(path)) << (path != nullptr ? path : "null");
        const int16_t* samples = nullptr;
        std::size_t frames = 0;
        EXPECT_FALSE(fsoundPreparedSamples(samples, frames));
    }
    FSOUND_Close();
}

// --- Play handles ---

TEST_F(FsoundTest, EachPlayGetsItsOwnChannelAndAHandleNamingIt) {
    FSOUND_SAMPLE* sample = loop();
    std::vector<int> handles;
    std::vector<int> channelsUsed;
    for (int i = 0; i < 3; ++i) {
        const int handle = FSOUND_PlaySound(FSOUND_FREE, sample);
        ASSERT_GT(handle, 0);
        handles.push_back(handle);
        channelsUsed.push_back(fsoundMixerChannel(handle));
    }
    std::sort(channelsUsed.begin(), channelsUsed.end());
    EXPECT_EQ(std::unique(channelsUsed.begin(), channelsUsed.end()), channelsUsed.end());
    for (const int handle : handles) {
        EXPECT_TRUE(sounding(handle));
    }

    EXPECT_TRUE(FSOUND_StopSound(handles[1]));
    EXPECT_TRUE(sounding(handles[0]));
    EXPECT_FALSE(sounding(handles[1]));
    EXPECT_TRUE(sounding(handles[2]));
    EXPECT_FALSE(FSOUND_StopSound(handles[1])) << "a second stop has nothing left to stop";
}

TEST_F(FsoundTest, AStaleHandleNeverStopsALaterPlayOnTheSameChannel) {
    enum class FirstPlayEnds { Stopped, RanOut, Replaced, LibraryRestarted };
    const struct {
        const char* label;
        FirstPlayEnds end;
    } cases[] = {
        {"stopped", FirstPlayEnds::Stopped},
        {"ran out by itself", FirstPlayEnds::RanOut},
        {"replaced on its channel", FirstPlayEnds::Replaced},
        {"library closed and opened again", FirstPlayEnds::LibraryRestarted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FSOUND_Close();
        ASSERT_TRUE(FSOUND_Init(44100, 32, 0));

        const int first = FSOUND_PlaySound(FSOUND_FREE, oneShot());
        ASSERT_TRUE(sounding(first));
        const int channel = fsoundMixerChannel(first);
        switch (c.end) {
        case FirstPlayEnds::Stopped:
            ASSERT_TRUE(FSOUND_StopSound(first));
            break;
        case FirstPlayEnds::RanOut:
            SDL_Delay(TONE_OVER_MS);
            break;
        case FirstPlayEnds::Replaced:
            break;
        case FirstPlayEnds::LibraryRestarted:
            FSOUND_Close();
            ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
            break;
        }
        const int later = c.end == FirstPlayEnds::Replaced ? FSOUND_PlaySound(channel, loop())
                                                           : FSOUND_PlaySound(FSOUND_FREE, loop());
        ASSERT_EQ(fsoundMixerChannel(later), channel) << "the later play must reuse the channel";
        EXPECT_NE(later, first);

        EXPECT_FALSE(FSOUND_StopSound(first));
        EXPECT_TRUE(sounding(later));
        EXPECT_TRUE(FSOUND_StopSound(later));
        EXPECT_FALSE(sounding(later));
    }
}

TEST(FsoundHandles, ValuesNoPlayReturnedStopNothing) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(FSOUND_Init(44100, 2, 0));
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, TONE.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    const int playing = FSOUND_PlaySound(FSOUND_FREE, sample);
    const int alsoPlaying = FSOUND_PlaySound(FSOUND_FREE, sample);
    ASSERT_TRUE(sounding(playing));
    ASSERT_TRUE(sounding(alsoPlaying));
    const int bareChannel = fsoundMixerChannel(alsoPlaying);
    ASSERT_GT(bareChannel, 0);

    const struct {
        const char* label;
        int handle;
    } cases[] = {
        {"never played", 0},
        {"no free channel", FSOUND_PlaySound(FSOUND_FREE, sample)},
        {"no sample", FSOUND_PlaySound(FSOUND_FREE, nullptr)},
        {"channel out of range", FSOUND_PlaySound(2, sample)},
        {"a playing channel without a serial", bareChannel},
        {"another serial on a playing channel", playing + (7 << 12)},
        {"a channel that is not open", (1 << 12) | 5},
        {"negative", -12345},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(FSOUND_StopSound(c.handle));
    }
    EXPECT_EQ(cases[1].handle, -1);
    EXPECT_EQ(cases[2].handle, -1);
    EXPECT_EQ(cases[3].handle, -1);
    EXPECT_TRUE(sounding(playing));
    EXPECT_TRUE(sounding(alsoPlaying));
    FSOUND_Close();
}

// --- Opening and closing ---

TEST(FsoundOpen, FallsBackToSilentOutputWhenNoDeviceOpens) {
    const struct {
        const char* label;
        const char* driver;
    } cases[] = {
        {"no such driver", "no-such-driver"},
        // The disk driver starts but cannot open its file: the same failure as ALSA's on a
        // machine without a sound card.
        {"driver starts, device does not open", "disk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv("SDL_DISKAUDIOFILE", "/no-such-directory/out.raw", 1);
        testing::internal::CaptureStdout();
        const bool opened = FSOUND_Init(44100, 32, 0);
        const std::string driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
        FSOUND_SAMPLE* sample =
            FSOUND_Sample_Load(FSOUND_FREE, TONE_MP3.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        const bool played = sounding(FSOUND_PlaySound(FSOUND_FREE, sample));
        FSOUND_Close();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(opened);
        EXPECT_EQ(driver, "dummy");
        EXPECT_NE(sample, nullptr);
        EXPECT_TRUE(played);
    }
    unsetenv("SDL_DISKAUDIOFILE");

    // The fallback is not sticky: the next init goes by the environment again.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    const std::string stickyPath =
        testing::TempDir() + "/fsound-sticky-" + std::to_string(getpid()) + ".raw";
    setenv("SDL_DISKAUDIOFILE", stickyPath.c_str(), 1);
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    FSOUND_Close();
    std::remove(stickyPath.c_str());
    unsetenv("SDL_DISKAUDIOFILE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// With no output named, a real device is taken when one opens; where none does, the silent
// output is reached without starting SDL's audio and shutting it down again on the way (which
// stalls the frame that enters the game), without a word on either stream, and it plays.
TEST(FsoundOpen, DefaultChoiceOpensAnOutputThatPlays) {
    unsetenv("SDL_AUDIODRIVER");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    audioShutdowns = 0;
    const bool opened = FSOUND_Init(44100, 32, 0);
    const int shutdowns = audioShutdowns;
    const std::string driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, TONE.c_str(), FSOUND_LOOP_OFF, 0, 0);
    const bool played = sounding(FSOUND_PlaySound(FSOUND_FREE, sample));
    FSOUND_Close();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(played) << driver;
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    if (driver == "dummy") {
        EXPECT_EQ(shutdowns, 0);
    }
}

// On a machine without a sound card ALSA's device does not open and the game falls back to
// silence; alsa-lib must not print its errors on the way. With a card, it opens: quietly too.
TEST(FsoundOpen, AlsaOutputSaysNothingWhetherOrNotACardIsThere) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool opened = FSOUND_Init(44100, 32, 0);
    FSOUND_Close();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(opened);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

TEST(FsoundClose, IsSafeWithoutInitTwiceAndEndsEveryPlay) {
    FSOUND_Close();
    FSOUND_Close();

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    const int handle = FSOUND_PlaySound(
        FSOUND_FREE, FSOUND_Sample_Load(FSOUND_FREE, TONE.c_str(), FSOUND_LOOP_NORMAL, 0, 0));
    ASSERT_TRUE(sounding(handle));
    FSOUND_Close();
    EXPECT_FALSE(FSOUND_StopSound(handle));
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "audio is still open";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    FSOUND_Close();
}

// Closes the library from a static destructor, as the game's screens do at exit.
struct ClosesAtExit {
    ~ClosesAtExit() { FSOUND_Close(); }
};

TEST(FsoundCloseDeathTest, WorksFromAStaticDestructorWhileSoundsPlay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static ClosesAtExit closer;
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            FSOUND_Init(44100, 32, 0);
            FSOUND_PlaySound(FSOUND_FREE, FSOUND_Sample_Load(FSOUND_FREE, TONE.c_str(),
                                                             FSOUND_LOOP_NORMAL, 0, 0));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// --- The limiter on the mixed output ---

TEST(FsoundLimit, PassesQuietSumsAndBendsLoudOnesBelowFullScale) {
    struct Case {
        int32_t sum;
        int lowest, highest; // what may come out
    };
    const Case cases[] = {
        // At and below -3 dBFS: exactly the sum, so a sound on its own plays as decoded.
        {0, 0, 0},
        {1, 1, 1},
        {-1, -1, -1},
        {16384, 16384, 16384},
        {-16384, -16384, -16384},
        {23197, 23197, 23197},
        {-23197, -23197, -23197},
        // Just above: still nearly the sum (the curve leaves the line with its slope).
        {23198, 23197, 23198},
        {24000, 23950, 24000},
        // What a plain 16-bit mix would clip or wrap: under full scale, yet clearly loud.
        {32767, 28000, 32766},
        {-32768, -32766, -28000},
        {40000, 30000, 32766},
        {65535, 32000, 32766},
        {-65536, -32766, -32000},
        {INT32_MAX, 32766, 32766},
        {INT32_MIN, -32766, -32766},
    };
    for (const Case& c : cases) {
        const int out = fsoundLimit(c.sum);
        EXPECT_GE(out, c.lowest) << "sum " << c.sum;
        EXPECT_LE(out, c.highest) << "sum " << c.sum;
    }
}

TEST(FsoundLimit, IsMonotonicSymmetricAndWithoutSteps) {
    int previous = fsoundLimit(-300000);
    for (int32_t sum = -300000; sum <= 300000; ++sum) {
        const int out = fsoundLimit(sum);
        ASSERT_GE(out, previous) << "falls at " << sum;
        ASSERT_LE(out - previous, 1) << "jumps at " << sum;
        ASSERT_EQ(out, -fsoundLimit(-sum)) << "not symmetric at " << sum;
        previous = out;
    }
}

// --- Real output, through SDL's disk driver ---

// The library opened on SDL's disk driver, which writes the mixed output to a file in real
// time, as signed 16-bit samples.
class DiskOutputTest : public testing::Test {
protected:
    void SetUp() override {
        // One file per test and process: ctest runs the tests side by side.
        outputPath = testing::TempDir() + "/fsound-" +
                     testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                     std::to_string(getpid()) + ".raw";
        std::remove(outputPath.c_str());
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", outputPath.c_str(), 1);
        ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
        Uint16 format = 0;
        Mix_QuerySpec(nullptr, &format, nullptr);
        ASSERT_EQ(format, AUDIO_S16SYS);
    }
    void TearDown() override {
        FSOUND_Close();
        unsetenv("SDL_DISKAUDIOFILE");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::remove(outputPath.c_str());
    }

    // Bytes written so far; lets the output run for `ms` first.
    long writtenAfter(int ms) const {
        SDL_Delay(ms);
        struct stat status {};
        return stat(outputPath.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : 0;
    }

    // The largest sample magnitude in bytes [from, to) of the output.
    int loudestBetween(long from, long to) const {
        const std::vector<char> bytes = readBytes(outputPath);
        to = std::min<long>(to, static_cast<long>(bytes.size())) & ~1L;
        int loudest = 0;
        for (long i = from & ~1L; i < to; i += 2) {
            int16_t sample;
            std::memcpy(&sample, &bytes[static_cast<size_t>(i)], sizeof sample);
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        }
        return loudest;
    }

    std::string outputPath;
};

// The tones are at half scale; a play that reaches the output peaks far above this.
constexpr int AUDIBLE = 8000;
// Long enough for a change in what plays to be written out past SDL's and stdio's buffers.
constexpr int SETTLE_MS = 150;
// At 44.1 kHz stereo 16-bit, 100 ms is about 17 KB of output.
constexpr long SOME_OUTPUT = 4000;

TEST_F(DiskOutputTest, APlayedOneShotReachesTheOutputOnce) {
    for (const std::string& path : {TONE, TONE_MP3}) {
        SCOPED_TRACE(path);
        FSOUND_SAMPLE* sample =
            FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_LOOP_OFF, 0, 0);
        ASSERT_NE(sample, nullptr);
        const long quietFrom = writtenAfter(0);
        const long before = writtenAfter(SETTLE_MS);
        ASSERT_GT(before - quietFrom, SOME_OUTPUT) << "the disk driver writes nothing";
        EXPECT_EQ(loudestBetween(quietFrom, before), 0) << "output before the play is not silent";

        ASSERT_GT(FSOUND_PlaySound(FSOUND_FREE, sample), 0);
        const long after = writtenAfter(TONE_OVER_MS);
        EXPECT_GT(loudestBetween(before, after), AUDIBLE);

        // tone.mp3, the longer of the two, is over by now.
        const long overFrom = writtenAfter(TONE_OVER_MS);
        const long overTo = writtenAfter(SETTLE_MS);
        EXPECT_EQ(loudestBetween(overFrom, overTo), 0) << "a one-shot play went on";
    }
}

// The output from byte `from` on, as 16-bit samples, once at least `count` of them are written.
std::vector<int16_t> samplesOnceWritten(const std::string& path, long from, long count) {
    for (int tries = 0; tries < 2000; ++tries) { // 20 s
        const std::vector<char> bytes = readBytes(path);
        if (static_cast<long>(bytes.size()) >= from + 2 * count) {
            std::vector<int16_t> out(static_cast<size_t>(count));
            std::memcpy(out.data(), &bytes[static_cast<size_t>(from)], out.size() * 2);
            return out;
        }
        SDL_Delay(10);
    }
    ADD_FAILURE() << "the disk driver did not write " << count << " more samples";
    return {};
}

TEST_F(DiskOutputTest, ALoneSoundComesOutSampleForSampleAsDecoded) {
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, TONE.c_str(), FSOUND_LOOP_OFF, 0, 0);
    ASSERT_NE(sample, nullptr);
    // The same file decoded by the same mixer: what the play must add to the silence.
    Mix_Chunk* chunk = Mix_LoadWAV(TONE.c_str());
    ASSERT_NE(chunk, nullptr);
    const auto* decodedStart = reinterpret_cast<const int16_t*>(chunk->abuf);
    const std::vector<int16_t> decoded(decodedStart, decodedStart + chunk->alen / 2);
    Mix_FreeChunk(chunk);

    const long before = writtenAfter(0) & ~3L;
    ASSERT_GT(FSOUND_PlaySound(FSOUND_FREE, sample), 0);
    const long room = static_cast<long>(decoded.size()) + 44100; // and a second's margin
    const std::vector<int16_t> out = samplesOnceWritten(outputPath, before, room);
    ASSERT_FALSE(out.empty());
    auto firstSound = [](const std::vector<int16_t>& v) {
        return std::find_if(v.begin(), v.end(), [](int16_t x) { return x != 0; }) - v.begin();
    };
    const long shift = firstSound(out) - firstSound(decoded);
    ASSERT_GE(shift, 0) << "the play never reached the output";
    ASSERT_LE(shift + static_cast<long>(decoded.size()), room);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), out.begin() + shift))
        << "the output is not the decoded sound";
    EXPECT_TRUE(std::all_of(out.begin() + shift + static_cast<long>(decoded.size()), out.end(),
                            [](int16_t x) { return x == 0; }));
}

TEST_F(DiskOutputTest, LoudPlaysAtOnceStayBelowFullScale) {
    // Three half-scale tones at once add up to one and a half times full scale.
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, TONE.c_str(), FSOUND_LOOP_OFF, 0, 0);
    ASSERT_NE(sample, nullptr);
    const long before = writtenAfter(0) & ~3L;
    for (int i = 0; i < 3; ++i) {
        ASSERT_GT(FSOUND_PlaySound(FSOUND_FREE, sample), 0);
    }
    const std::vector<int16_t> out = samplesOnceWritten(outputPath, before, 44100);
    ASSERT_FALSE(out.empty());
    int loudest = 0, atFullScale = 0;
    for (const int16_t x : out) {
        loudest = std::max(loudest, std::abs(static_cast<int>(x)));
        atFullScale += x == INT16_MAX || x == INT16_MIN;
    }
    EXPECT_EQ(atFullScale, 0);
    EXPECT_GT(loudest, 28000) << "the plays did not add up";
}

// The plays' samples are summed outside SDL_mixer's own mixing, at the volumes it would give
// them: a channel's, a chunk's and the master volume (a mute through any of them must hold).
TEST_F(DiskOutputTest, MixerVolumesStillApply) {
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, TONE.c_str(), FSOUND_LOOP_OFF, 0, 0);
    ASSERT_NE(sample, nullptr);
    struct Case {
        int master, channel;
        int lowest, highest; // the tone's peak is about 16384
    };
    for (const Case& c : {Case{128, 64, 7800, 8400}, Case{64, 128, 7800, 8400},
                          Case{64, 64, 3800, 4300}, Case{0, 128, 0, 0}}) {
        Mix_MasterVolume(c.master);
        Mix_Volume(-1, c.channel);
        const long before = writtenAfter(0) & ~3L;
        ASSERT_GT(FSOUND_PlaySound(FSOUND_FREE, sample), 0);
        const std::vector<int16_t> out = samplesOnceWritten(outputPath, before, 44100);
        int loudest = 0;
        for (const int16_t x : out)
            loudest = std::max(loudest, std::abs(static_cast<int>(x)));
        EXPECT_GE(loudest, c.lowest) << "master " << c.master << ", channel " << c.channel;
        EXPECT_LE(loudest, c.highest) << "master " << c.master << ", channel " << c.channel;
    }
    Mix_MasterVolume(MIX_MAX_VOLUME);
}

TEST_F(DiskOutputTest, AStoppedLoopStopsReachingTheOutput) {
    const int handle = FSOUND_PlaySound(
        FSOUND_FREE, FSOUND_Sample_Load(FSOUND_FREE, TONE.c_str(), FSOUND_LOOP_NORMAL, 0, 0));
    const long start = writtenAfter(0);
    const long looped = writtenAfter(TONE_OVER_MS);
    ASSERT_GT(loudestBetween(start, looped), AUDIBLE);
    const long stillLooping = writtenAfter(TONE_OVER_MS);
    EXPECT_GT(loudestBetween(looped, stillLooping), AUDIBLE) << "the loop did not go on";

    ASSERT_TRUE(FSOUND_StopSound(handle));
    const long settled = writtenAfter(SETTLE_MS);
    const long end = writtenAfter(TONE_OVER_MS);
    EXPECT_GT(end - settled, SOME_OUTPUT) << "the output stopped being written";
    EXPECT_EQ(loudestBetween(settled, end), 0);
}

// A pause that ends before the output has had time to fade out holds nothing: a play started in
// it sounds, as do the plays before it.
TEST_F(DiskOutputTest, APauseEndedAtOnceHoldsNothing) {
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, TONE.c_str(), FSOUND_LOOP_OFF, 0, 0);
    ASSERT_NE(sample, nullptr);
    const long before = writtenAfter(0) & ~3L;
    fsoundPause(true);
    ASSERT_GT(FSOUND_PlaySound(FSOUND_FREE, sample), 0);
    fsoundPause(false);
    const std::vector<int16_t> out = samplesOnceWritten(outputPath, before, 44100 * 2);
    ASSERT_FALSE(out.empty());
    EXPECT_GT(*std::max_element(out.begin(), out.end()), AUDIBLE) << "the play was held";
}

// The largest step from one sample to the next of the same channel in interleaved stereo.
int largestStep(const std::vector<int16_t>& v) {
    int largest = 0;
    for (size_t i = 2; i < v.size(); ++i) {
        largest = std::max(largest, std::abs(v[i] - v[i - 2]));
    }
    return largest;
}

// A mute silences the output while the plays run on, so a one-shot muted all through its length
// is over when the sound comes back; a pause holds the plays, and a play started during it,
// where they are, and they go on from there after it. Neither cuts the sound: both fade at their
// edges, so no step from sample to sample is larger than the tone's own, and once faded out the
// silence is exact.
TEST_F(DiskOutputTest, MuteRunsThePlaysOnSilentlyAndPauseHoldsThem) {
    // The longer tone, so that the calls land in its middle on a loaded machine too.
    FSOUND_SAMPLE* sample =
        FSOUND_Sample_Load(FSOUND_FREE, TONE_MP3.c_str(), FSOUND_LOOP_OFF, 0, 0);
    ASSERT_NE(sample, nullptr);
    const int16_t* decoded = nullptr;
    size_t toneFrames = 0;
    ASSERT_TRUE(fsoundSamples(sample, decoded, toneFrames));
    const std::vector<int16_t> tone(decoded, decoded + 2 * toneFrames);
    // The tone's own largest step, with room for a fade's slope at its half-scale peak.
    const int toneStep = largestStep(tone) * 23 / 20;
    const struct {
        const char* what;
        void (*set)(bool);
        bool startInside; // the play starts after the call
        bool soundsAfter;
    } cases[] = {
        {"muted", fsoundMute, false, false},
        {"paused", fsoundPause, false, true},
        {"started while paused", fsoundPause, true, true},
    };
    // Longer than the tone, with room for what SDL had mixed before the call.
    constexpr long SPAN = 44100 * 2;
    // Samples after the call that may still sound: the buffer mixed next, which fades out.
    constexpr long EDGE = 2 * 2048;
    // The first and the last frame with sound, or -1 and -1 for none.
    auto soundFrom = [](const std::vector<int16_t>& v) {
        const auto first = std::find_if(v.begin(), v.end(), [](int16_t x) { return x != 0; });
        const auto last = std::find_if(v.rbegin(), v.rend(), [](int16_t x) { return x != 0; });
        return first == v.end()
                   ? std::pair{-1L, -1L}
                   : std::pair{(first - v.begin()) / 2,
                               (static_cast<long>(v.size()) - 1 - (last - v.rbegin())) / 2};
    };
    // Where the tone is in the output: the frame of the tone that plays at frame 0 of `v`, found
    // by matching 64 frames from frame `at` sample for sample; LONG_MIN where they are not in it.
    auto toneAt = [&](const std::vector<int16_t>& v, long at) {
        constexpr long RUN = 64;
        if (at < 0 || 2 * (at + RUN) > static_cast<long>(v.size()))
            return LONG_MIN;
        for (long k = 0; k + RUN <= static_cast<long>(toneFrames); ++k)
            if (std::equal(v.begin() + 2 * at, v.begin() + 2 * (at + RUN), tone.begin() + 2 * k))
                return k - at;
        return LONG_MIN;
    };
    // Frames of a fade that come out silent, where the gain is too small for the tone to reach
    // one step of the output.
    constexpr long ROUNDED = 16;
    // Frames after the resume by which any fade is over.
    constexpr long FADED = 44100 / 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const long before = writtenAfter(0) & ~3L;
        long called = before; // bytes written just after the call
        if (c.startInside) {
            c.set(true);
        }
        const int handle = FSOUND_PlaySound(FSOUND_FREE, sample);
        ASSERT_GT(handle, 0);
        if (!c.startInside) {
            // In the middle of the tone, where a cut would be a step of up to half scale.
            long written = before;
            for (int tries = 0; tries < 2000 && loudestBetween(before, written) <= AUDIBLE;
                 ++tries) {
                written = writtenAfter(1);
            }
            c.set(true);
            called = writtenAfter(0) & ~3L;
        }
        const std::vector<int16_t> held = samplesOnceWritten(outputPath, before, SPAN);
        ASSERT_FALSE(held.empty());
        EXPECT_TRUE(std::all_of(held.begin() + (called - before) / 2 + EDGE, held.end(),
                                [](int16_t x) { return x == 0; }))
            << "sound came out after the fade";

        // Still silent up to the resume, however long the machine took to get here.
        const long after = writtenAfter(0) & ~3L;
        EXPECT_EQ(loudestBetween(before + 2 * SPAN, after), 0) << "sound came out while held";
        c.set(false);
        const std::vector<int16_t> out = samplesOnceWritten(outputPath, after, SPAN);
        ASSERT_FALSE(out.empty());
        EXPECT_LE(largestStep(held), toneStep) << "a click going silent";
        EXPECT_LE(largestStep(out), toneStep) << "a click coming back";
        int loudest = 0;
        for (const int16_t x : out) {
            loudest = std::max(loudest, std::abs(static_cast<int>(x)));
        }
        if (c.soundsAfter) {
            EXPECT_GT(loudest, AUDIBLE) << "the play did not go on after the pause";
            // The play goes on from the frame of the tone where it was held: nothing skipped,
            // nothing played twice. The sound after the resume is the tone sample for sample
            // once faded in; before the pause, from its start.
            const auto [resumed, end] = soundFrom(out);
            const long outPlace = toneAt(out, resumed + FADED);
            ASSERT_NE(outPlace, LONG_MIN) << "the sound after the pause is not the tone";
            long heldAt = soundFrom(tone).first; // the tone's frame at the hold
            if (!c.startInside) {
                const auto [started, stopped] = soundFrom(held);
                const long heldPlace = toneAt(held, started);
                ASSERT_NE(heldPlace, LONG_MIN) << "the sound before the pause is not the tone";
                heldAt = stopped + 1 + heldPlace;
            }
            EXPECT_GE(resumed + outPlace - heldAt, 0) << "the play went back";
            EXPECT_LE(resumed + outPlace - heldAt, 2 * ROUNDED) << "the play skipped frames";
        } else {
            EXPECT_EQ(loudest, 0) << "the play did not run on while muted";
            EXPECT_FALSE(Mix_Playing(fsoundMixerChannel(handle)));
        }
    }
    EXPECT_FALSE(fsoundMuted());
    EXPECT_FALSE(fsoundPaused());
}

} // namespace
