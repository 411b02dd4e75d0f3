// Sound lengths told from headers alone: WAV chunks that claim what is not there, and MP3 frame
// headers counted wherever they are.
#include "audio/soundlength.h"
#include "support/CraftedFiles.h"
#include "support/GlWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

void putLittleEndian(Bytes& bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

Bytes chunk(const char* name, std::uint32_t claimed, const Bytes& data) {
    Bytes bytes(name, name + 4);
    putLittleEndian(bytes, claimed, 4);
    return bytes + data;
}

Bytes format(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits) {
    Bytes data;
    putLittleEndian(data, tag, 2);
    putLittleEndian(data, channels, 2);
    putLittleEndian(data, rate, 4);
    putLittleEndian(data, rate * channels * bits / 8, 4);
    putLittleEndian(data, channels * bits / 8, 2);
    putLittleEndian(data, bits, 2);
    return chunk("fmt ", 16, data);
}

// A WAV of the given chunks, with 100 bytes of samples after them whatever the data chunk claims.
Bytes wav(const Bytes& chunks) {
    Bytes bytes = {'R', 'I', 'F', 'F'};
    putLittleEndian(bytes, static_cast<std::uint32_t>(chunks.size() + 4), 4);
    return bytes + Bytes{'W', 'A', 'V', 'E'} + chunks + Bytes(100, 0);
}

constexpr unsigned PCM = 1;
constexpr unsigned IMA_ADPCM = 0x11;

// MPEG-1 layer III at 128 kbit/s and 44.1 kHz: 1152 samples in 417 bytes.
const Bytes MPEG1_FRAME = Bytes{0xff, 0xfb, 0x90, 0x00} + Bytes(413, 0);
// MPEG-2.5 layer III at 8 kbit/s and 8 kHz: 576 samples in 72 bytes.
const Bytes MPEG25_FRAME = Bytes{0xff, 0xe3, 0x18, 0xc4} + Bytes(68, 0);

Bytes repeated(const Bytes& bytes, int count) {
    Bytes all;
    for (int i = 0; i < count; ++i) {
        all = all + bytes;
    }
    return all;
}

TEST(SoundLengthTest, LongestPlayOfWavsAndMp3s) {
    const Bytes id3 = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* label;
        Bytes bytes;
        double seconds;
    } cases[] = {
        {"wav: 16000 bytes of 8 kHz 16-bit mono",
         wav(format(PCM, 1, 8000, 16) + chunk("data", 16000, {})), 1.0},
        {"wav: a data chunk claiming 3 GiB of 44.1 kHz 16-bit mono",
         wav(format(PCM, 1, 44100, 16) + chunk("data", 3u << 30, {})), (3u << 30) / 2 / 44100.0},
        {"wav: other chunks first, one of odd length",
         wav(chunk("LIST", 3, {1, 2, 3, 0}) + format(PCM, 2, 8000, 8) +
             chunk("fact", 4, {0, 0, 0, 0}) + chunk("data", 32000, {})),
         2.0},
        {"wav: 4-bit ADPCM, stereo", wav(format(IMA_ADPCM, 2, 8000, 4) + chunk("data", 8000, {})),
         1.0},
        {"wav: no bits a sample counted as four",
         wav(format(IMA_ADPCM, 1, 8000, 0) + chunk("data", 8000, {})), 2.0},
        {"mp3: 100 frames of MPEG-1", repeated(MPEG1_FRAME, 100), 100 * 1152 / 44100.0},
        {"mp3: an ID3 tag, then 10 frames of MPEG-2.5", id3 + repeated(MPEG25_FRAME, 10),
         10 * 0.072},
        {"mp3: an ID3 tag alone", id3, 0.0},
        // A decoder resyncing on each could find a frame at every one of them.
        {"mp3: a frame header every four bytes", repeated(Bytes{0xff, 0xe3, 0x18, 0xc4}, 100),
         100 * 0.072},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(longestPlay(c.bytes.data(), c.bytes.size()), c.seconds, 1e-6) << c.label;
    }
}

TEST(SoundLengthTest, NoLengthForWhatIsNeitherAWavNorAnMp3) {
    const Bytes pcm = format(PCM, 1, 8000, 16);
    const struct {
        const char* label;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", Bytes(40, 'x')},
        {"ogg", Bytes{'O', 'g', 'g', 'S'} + Bytes(40, 0)},
        {"riff but no wave", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '} + pcm},
        {"wav without data", wav(pcm)},
        {"wav with its data before its format", wav(chunk("data", 16000, Bytes(16000, 0)) + pcm)},
        {"wav with a chunk running past the end", wav(chunk("LIST", 1000000, {}) + pcm)},
        {"wav with a format chunk cut short", wav(chunk("fmt ", 8, Bytes(8, 0)))},
        {"wav without channels", wav(format(PCM, 0, 8000, 16) + chunk("data", 16000, {}))},
        {"wav without a rate", wav(format(PCM, 1, 0, 16) + chunk("data", 16000, {}))},
        {"mpeg header with a reserved version", Bytes{0xff, 0xeb, 0x90, 0x00} + Bytes(40, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(longestPlay(c.bytes.data(), c.bytes.size()), -1) << c.label;
    }
}

TEST(SoundLengthTest, FixturesPlayAboutAsLongAsTheyDo) {
    const struct {
        const char* name;
        double seconds;
    } cases[] = {
        {"audio/tone.wav", 0.1},
        {"audio/tone.mp3", 0.43},
    };
    for (const auto& c : cases) {
        std::ifstream file(fixturePath(c.name), std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(file), {}};
        const double seconds = longestPlay(bytes.data(), bytes.size());
        EXPECT_GE(seconds, c.seconds - 0.01) << c.name;
        EXPECT_LT(seconds, c.seconds * 1.5) << c.name;
    }
}

} // namespace
