// The music as the game's sound layer decodes it, on whichever platform this runs: the tune the
// LAME tag records and nothing more, so that looped it turns without a gap or a click.
#include "audio/fsound.h"
#include "audio/soundlength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr int RATE = 44100;
const std::string MUSIC = std::string(FUMORA_SOURCE_DIR) + "/sounds/happydays.mp3";

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MusicLoop : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(FSOUND_Init(RATE, 32, 0));
        music = FSOUND_Sample_Load(FSOUND_FREE, MUSIC.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        ASSERT_NE(music, nullptr);
        const int16_t* samples = nullptr;
        std::size_t frames = 0;
        ASSERT_TRUE(fsoundSamples(music, samples, frames));
        decoded.assign(samples, samples + 2 * frames);
    }
    void TearDown() override { FSOUND_Close(); }

    FSOUND_SAMPLE* music = nullptr;
    std::vector<int16_t> decoded; // interleaved stereo
};

// Exactly the tune: the frames of the file less the encoder's delay and padding. The tune is a
// whole number of 4/4 bars at 120 beats a minute (assets/sound/synth.py), so a frame more or
// less would also make the beat stumble at every turn.
TEST_F(MusicLoop, HoldsTheTuneTheLameTagRecords) {
    const std::vector<unsigned char> bytes = fileBytes(MUSIC);
    Mp3Gapless gapless;
    ASSERT_TRUE(readMp3Gapless(bytes.data(), bytes.size(), gapless));
    const std::size_t tune =
        gapless.frames * gapless.samplesPerFrame - gapless.delay - gapless.padding;
    EXPECT_EQ(decoded.size() / 2, tune);
    EXPECT_EQ(decoded.size() / 2 % (2 * RATE), 0u) << "not whole bars";
}

// Looped, the last milliseconds run straight on into the first: the step across the join is no
// larger than the steps on either side of it, and neither side fades or falls silent. The
// figures are printed for the record.
TEST_F(MusicLoop, TurnsWithoutAGapOrAClick) {
    const std::size_t side = RATE / 200; // 5 ms each side of the join
    ASSERT_GT(decoded.size(), 4 * side);
    for (int channel = 0; channel < 2; ++channel) {
        std::vector<double> joined;
        for (std::size_t i = decoded.size() / 2 - side; i < decoded.size() / 2; ++i) {
            joined.push_back(decoded[2 * i + channel]);
        }
        for (std::size_t i = 0; i < side; ++i) {
            joined.push_back(decoded[2 * i + channel]);
        }
        double largestStep = 0;
        for (std::size_t i = 1; i < joined.size(); ++i) {
            if (i != side) {
                largestStep = std::max(largestStep, std::fabs(joined[i] - joined[i - 1]));
            }
        }
        const double joinStep = std::fabs(joined[side] - joined[side - 1]);
        const auto rms = [&](std::size_t from, std::size_t count) {
            double energy = 0;
            for (std::size_t i = from; i < from + count; ++i) {
                energy += joined[i] * joined[i];
            }
            return std::sqrt(energy / static_cast<double>(count));
        };
        const std::size_t ms = RATE / 1000;
        const double whole = rms(0, joined.size());
        std::printf("channel %d: step across the join %.0f, largest step within 5 ms of it %.0f, "
                    "last ms %.0f, first ms %.0f, 10 ms %.0f (RMS)\n",
                    channel, joinStep, largestStep, rms(side - ms, ms), rms(side, ms), whole);
        EXPECT_LE(joinStep, largestStep) << "channel " << channel;
        EXPECT_GT(rms(side - ms, ms), whole / 3) << "the end fades out, channel " << channel;
        EXPECT_GT(rms(side, ms), whole / 3) << "the start fades in, channel " << channel;
    }
}

// Where the tune sits among what a decoder gave, for the counts decoders give, at the file's
// rate exactly and resampled to 48 kHz within a resampler's few samples; any other count is left
// alone.
TEST(MusicTrim, FindsTheTuneInEachDecodersCount) {
    Mp3Gapless gapless;
    gapless.frames = 100;
    gapless.samplesPerFrame = 1152;
    gapless.rate = 44100;
    gapless.delay = 576;
    gapless.padding = 1152;
    const std::size_t all = 115200;
    const std::size_t tune = all - 576 - 1152;
    // The same counts at 48 kHz: 48000 / 44100 = 160 / 147.
    const auto at48k = [](std::size_t samples) {
        return static_cast<std::size_t>(std::llround(samples * 160.0 / 147.0));
    };
    const struct {
        const char* label;
        unsigned rate;
        std::size_t decoded;
        bool found;
        std::size_t first;
        std::size_t count;
    } cases[] = {
        {"trimmed by the decoder (mpg123)", 44100, tune, true, 0, tune},
        {"every frame", 44100, all, true, 576 + 529, tune},
        {"every frame and the Info frame as silence (minimp3)", 44100, all + 1152, true,
         1152 + 576 + 529, tune},
        {"one sample more", 44100, tune + 1, false, 0, 0},
        {"a frame short", 44100, all - 1152, false, 0, 0},
        {"trimmed, resampled", 48000, at48k(tune), true, 0, at48k(tune)},
        {"trimmed, resampled a few samples short", 48000, at48k(tune) - 3, true, 0,
         at48k(tune) - 3},
        {"every frame, resampled", 48000, at48k(all), true, at48k(576 + 529), at48k(tune)},
        {"every frame and the Info frame, resampled a few samples long", 48000,
         at48k(all + 1152) + 4, true, at48k(1152 + 576 + 529), at48k(tune)},
        {"resampled, counted as at the file's rate", 48000, all, false, 0, 0},
        {"resampled, a frame short", 48000, at48k(all - 1152), false, 0, 0},
    };
    for (const auto& c : cases) {
        std::size_t first = 99, count = 0;
        EXPECT_EQ(tuneWithin(gapless, c.decoded, c.rate, first, count), c.found) << c.label;
        if (c.found) {
            EXPECT_EQ(first, c.first) << c.label;
            EXPECT_EQ(count, c.count) << c.label;
            EXPECT_LE(first + count, c.decoded) << c.label;
        }
    }
    Mp3Gapless empty;
    std::size_t first = 0, count = 0;
    EXPECT_FALSE(tuneWithin(empty, 0, 44100, first, count)) << "no tag";
    EXPECT_FALSE(tuneWithin(gapless, tune, 0, first, count)) << "no rate";
}

// The tag is read from the file's first frame, behind an ID3 tag or without one; files whose
// first frame is no Info frame with a LAME tag give nothing to trim.
TEST(MusicTrim, ReadsTheLameTagOrNothing) {
    const std::vector<unsigned char> music = fileBytes(MUSIC);
    Mp3Gapless gapless;
    ASSERT_TRUE(readMp3Gapless(music.data(), music.size(), gapless));
    EXPECT_EQ(gapless.samplesPerFrame, 1152u);
    EXPECT_EQ(gapless.rate, 44100u);
    EXPECT_EQ(gapless.delay, 576u);
    EXPECT_GT(gapless.frames, 0u);

    std::vector<unsigned char> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
    tagged.resize(30, 0);
    tagged.insert(tagged.end(), music.begin(), music.end());
    Mp3Gapless behindTag;
    ASSERT_TRUE(readMp3Gapless(tagged.data(), tagged.size(), behindTag)) << "behind an ID3 tag";
    EXPECT_EQ(behindTag.delay, gapless.delay);
    EXPECT_EQ(behindTag.padding, gapless.padding);

    std::vector<unsigned char> noLame = music;
    const auto lame = std::search(noLame.begin(), noLame.begin() + 400, "LAME", "LAME" + 4);
    ASSERT_NE(lame, noLame.begin() + 400);
    std::fill(lame, lame + 4, 'x');
    const std::vector<unsigned char> cut(music.begin(), music.begin() + 100);
    const std::string wav = std::string(FUMORA_SOURCE_DIR) + "/sounds/hurt.wav";
    const std::vector<unsigned char> other = fileBytes(wav);
    const struct {
        const char* label;
        const std::vector<unsigned char>& bytes;
    } cases[] = {{"no LAME tag", noLame}, {"cut inside the tag", cut}, {"a WAV", other}};
    for (const auto& c : cases) {
        EXPECT_FALSE(readMp3Gapless(c.bytes.data(), c.bytes.size(), gapless)) << c.label;
    }
}
} // namespace
