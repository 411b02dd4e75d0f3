// Sound lengths told from headers alone: WAV chunks that claim what is not there, and MP3 frame
// headers counted wherever they are.
#include "audio/soundlength.h"
#include "support/CraftedFiles.h"
#include "support/GlWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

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
// MPEG-1 layer II at 128 kbit/s and 44.1 kHz: 1152 samples in 417 bytes.
const Bytes MPEG1_LAYER2_FRAME = Bytes{0xff, 0xfd, 0x80, 0x00} + Bytes(413, 0);

// An ID3v2.4 tag of `body` bytes, with a footer when asked for.
Bytes id3Tag(const Bytes& body, bool footer = false) {
    const auto size = static_cast<std::uint32_t>(body.size());
    Bytes tag = {'I', 'D', '3', 4, 0, static_cast<unsigned char>(footer ? 0x10 : 0)};
    for (int shift = 21; shift >= 0; shift -= 7) {
        tag.push_back(static_cast<unsigned char>((size >> shift) & 0x7f));
    }
    tag = tag + body;
    if (footer) {
        tag = tag + Bytes{'3', 'D', 'I', 4, 0, 0x10} + Bytes(tag.begin() + 6, tag.begin() + 10);
    }
    return tag;
}

// The frame with its last bytes replaced by `tail`.
Bytes withTail(Bytes frame, const char* tail) {
    const std::string text = tail;
    std::copy(text.begin(), text.end(), frame.end() - static_cast<long>(text.size()) - 24);
    return frame;
}

// A frame of the tag claiming 40000 bytes, of which it holds 40.
const Bytes LYING_ID3_FRAME = Bytes{'T', 'A', 'L', 'B', 0, 2, 0x38, 0x40, 0, 0, 0} + Bytes(39, 'a');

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
        // The walk goes from frame to frame (five whole ones here), then a byte at a time over
        // the 40 bytes left, where each of ten headers counts as a frame cut short.
        {"mp3: a frame header every four bytes", repeated(Bytes{0xff, 0xe3, 0x18, 0xc4}, 100),
         15 * 0.072},
        {"mp3: junk between frames is stepped over",
         MPEG25_FRAME + Bytes(7, 0x55) + MPEG25_FRAME + Bytes(3, 0) + MPEG25_FRAME, 3 * 0.072},
        {"mp3: layer II frames after a layer III one count as well",
         MPEG1_FRAME + repeated(MPEG1_LAYER2_FRAME, 2), 3 * 1152 / 44100.0},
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
        // SDL_mixer counts only layer III as MP3, and gives anything else to other decoders.
        {"mp3: layer II", repeated(MPEG1_LAYER2_FRAME, 3)},
        {"mp3: an ID3 tag, then layer II", id3Tag({}) + MPEG1_LAYER2_FRAME},
        {"mp3: an ID3 tag alone", id3Tag(LYING_ID3_FRAME)},
        {"mp3: an ID3 tag whose size is no 7-bit number",
         withByte(id3Tag({}), 9, 0x80) + MPEG1_FRAME},
        {"mp3: an ID3 tag, then junk", id3Tag({}) + Bytes(40, 0) + MPEG1_FRAME},
        // SDL_mixer would read a tag at the end out of the last frame's body.
        {"mp3: a frame whose body ends as an APE tag",
         MPEG1_FRAME + withTail(MPEG1_FRAME, "APETAGEX")},
        {"mp3: a frame whose body holds a Lyrics3 tag",
         withTail(MPEG1_FRAME, "LYRICSBEGIN") + MPEG1_FRAME},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(longestPlay(c.bytes.data(), c.bytes.size()), -1) << c.label;
    }
}

TEST(SoundLengthTest, TheDecoderIsGivenTheKindAndOnlyTheBytesTheCheckRead) {
    const Bytes wave = wav(format(PCM, 2, 22050, 16) + chunk("data", 88200, {}));
    const Bytes tag = id3Tag(LYING_ID3_FRAME);
    const Bytes tagWithFooter = id3Tag(LYING_ID3_FRAME, true);
    const Bytes id3v1 = Bytes{'T', 'A', 'G'} + Bytes(125, 'x');
    const struct {
        const char* label;
        Bytes bytes;
        SoundKind kind;
        std::size_t first, end;
        unsigned rate, channels;
    } cases[] = {
        {"wav: all of it", wave, SoundKind::Wav, 0, wave.size(), 22050, 2},
        {"mp3: frames alone", repeated(MPEG1_FRAME, 2), SoundKind::Mp3, 0, 834, 44100, 2},
        {"mp3: after an ID3 tag whose frame lies about its size", tag + MPEG1_FRAME, SoundKind::Mp3,
         tag.size(), tag.size() + 417, 44100, 2},
        {"mp3: after the tag's footer", tagWithFooter + MPEG1_FRAME, SoundKind::Mp3,
         tagWithFooter.size(), tagWithFooter.size() + 417, 44100, 2},
        {"mp3: up to the end of the last whole frame, not the ID3v1 tag after it",
         repeated(MPEG25_FRAME, 3) + id3v1, SoundKind::Mp3, 0, 216, 8000, 1},
        {"mp3: a frame cut short left out",
         MPEG1_FRAME + Bytes(MPEG1_FRAME.begin(), MPEG1_FRAME.begin() + 200), SoundKind::Mp3, 0,
         417, 44100, 2},
    };
    for (const auto& c : cases) {
        const SoundCheck check = checkSound(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(check.kind, c.kind) << c.label;
        EXPECT_EQ(check.first, c.first) << c.label;
        EXPECT_EQ(check.end, c.end) << c.label;
        EXPECT_EQ(check.rate, c.rate) << c.label;
        EXPECT_EQ(check.channels, c.channels) << c.label;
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
