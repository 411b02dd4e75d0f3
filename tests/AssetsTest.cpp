// The shipped pictures and sounds, loaded the way the game loads them (DevIL,
// SDL_mixer) and held to the rules the renderer and the mixer rely on.
#include <IL/il.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string assetPath(const std::string& relative) {
    return std::string(FUMORA_SOURCE_DIR) + "/" + relative;
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool startsWith(const std::vector<unsigned char>& bytes,
                std::initializer_list<unsigned char> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// ---------------------------------------------------------------------------
// Pictures

enum class Kind { FullView, Sprite, Tile };

struct PictureCase {
    const char* file;
    Kind kind;
    int largestOnScreen; // pixels, at the default 800x600 window
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.file;
}

const PictureCase kPictures[] = {
    {"img/splash.jpg", Kind::FullView, 800},    {"img/instructions.jpg", Kind::FullView, 800},
    {"img/win.jpg", Kind::FullView, 800},       {"img/lose.jpg", Kind::FullView, 800},
    {"img/bg.jpg", Kind::FullView, 800},        {"img/bgclouds.png", Kind::Tile, 800},
    {"img/cloud_normal.png", Kind::Sprite, 50}, {"img/cloud_shoot.png", Kind::Sprite, 50},
    {"img/cloud_die.png", Kind::Sprite, 50},    {"img/evilcloud.png", Kind::Sprite, 85},
    {"img/shot.png", Kind::Sprite, 40},
};

// An image decoded by DevIL as 8-bit RGBA, row 0 at the top as the game draws it.
struct Rgba {
    int width = 0, height = 0;
    ILint loadedFormat = 0;
    std::vector<unsigned char> px;

    const unsigned char* at(int x, int y) const {
        return &px[(static_cast<size_t>(y) * width + x) * 4];
    }
    int alpha(int x, int y) const { return at(x, y)[3]; }
};

bool loadWithDevil(const std::string& path, Rgba& out) {
    static const bool initialised = [] {
        ilInit();
        ilEnable(IL_ORIGIN_SET);
        ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
        return true;
    }();
    (void)initialised;
    ILuint id = ilGenImage();
    ilBindImage(id);
    bool ok = ilLoadImage(path.c_str()) == IL_TRUE;
    if (ok) {
        out.loadedFormat = ilGetInteger(IL_IMAGE_FORMAT);
        ok = ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) == IL_TRUE;
    }
    if (ok) {
        out.width = ilGetInteger(IL_IMAGE_WIDTH);
        out.height = ilGetInteger(IL_IMAGE_HEIGHT);
        const ILubyte* data = ilGetData();
        out.px.assign(data, data + static_cast<size_t>(out.width) * out.height * 4);
    }
    ilDeleteImage(id);
    return ok;
}

class PictureTest : public ::testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(loadWithDevil(assetPath(GetParam().file), image)) << "DevIL cannot load it";
    }
    Rgba image;
};

TEST_P(PictureTest, FileFormatMatchesItsUse) {
    const auto bytes = readFile(assetPath(GetParam().file));
    if (GetParam().kind == Kind::FullView) {
        EXPECT_TRUE(startsWith(bytes, {0xFF, 0xD8, 0xFF})) << "full-view pictures are JPEGs";
        EXPECT_EQ(image.loadedFormat, IL_RGB);
    } else {
        ASSERT_TRUE(startsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}))
            << "sprites are PNGs";
        ASSERT_GT(bytes.size(), 25u);
        EXPECT_EQ(bytes[25], 6) << "PNG colour type must be RGBA";
        EXPECT_EQ(image.loadedFormat, IL_RGBA);
    }
}

TEST_P(PictureTest, SquarePowerOfTwoNearItsSizeOnScreen) {
    EXPECT_EQ(image.width, image.height);
    EXPECT_GT(image.width, 0);
    EXPECT_EQ(image.width & (image.width - 1), 0) << image.width << " is not a power of two";
    // Much larger than drawn shimmers without mipmaps; much smaller turns to mush.
    const int drawn = GetParam().largestOnScreen;
    EXPECT_LE(image.width, 2 * drawn);
    EXPECT_GE(image.width * 5, drawn * 3);
}

// The pictures drawn over others, with an alpha channel.
class TransparentPictureTest : public PictureTest {};

std::vector<PictureCase> transparentPictures() {
    std::vector<PictureCase> out;
    std::copy_if(std::begin(kPictures), std::end(kPictures), std::back_inserter(out),
                 [](const PictureCase& c) { return c.kind != Kind::FullView; });
    return out;
}

TEST_P(TransparentPictureTest, HasRealTransparency) {
    int clear = 0, solid = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            clear += image.alpha(x, y) < 8;
            solid += image.alpha(x, y) > 160;
        }
    EXPECT_GT(clear, 0);
    EXPECT_GT(solid, 0);
    if (GetParam().kind == Kind::Sprite) {
        // A sprite must not be cut off by its square, and textures repeat, so an
        // opaque border would also bleed in at the opposite side: it is see-through.
        int borderMax = 0;
        for (int i = 0; i < image.width; ++i)
            borderMax = std::max({borderMax, image.alpha(i, 0), image.alpha(i, image.height - 1),
                                  image.alpha(0, i), image.alpha(image.width - 1, i)});
        EXPECT_LT(borderMax, 24);
    }
}

// Linear filtering mixes a hidden texel's colour into its visible neighbour; if
// hidden texels were left black the sprite would get a dark rim. Between a hidden
// texel and its neighbour, the wrong colour that reaches the screen grows with
// how different their colours are and how visible the neighbour is.
TEST_P(TransparentPictureTest, HiddenPixelsCarryTheEdgeColour) {
    double worst = 0;
    int worstX = -1, worstY = -1, pairs = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.alpha(x, y) >= 8)
                continue;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int qx = x + dx, qy = y + dy;
                if (qx < 0 || qy < 0 || qx >= image.width || qy >= image.height)
                    continue;
                const int visibility = image.alpha(qx, qy);
                if (visibility < 8)
                    continue;
                ++pairs;
                for (int c = 0; c < 3; ++c) {
                    const double leak =
                        std::abs(image.at(x, y)[c] - image.at(qx, qy)[c]) * visibility / 255.0;
                    if (leak > worst)
                        worst = leak, worstX = x, worstY = y;
                }
            }
        }
    ASSERT_GT(pairs, 0) << "no edge between hidden and visible pixels";
    EXPECT_LE(worst, 24.0) << "hidden pixel at " << worstX << "," << worstY
                           << " has a colour far from the visible edge next to it";
}

// The cloud layer repeats across the screen: stepping over its edges must look
// like stepping between any two neighbouring pixels inside it.
TEST(BackgroundClouds, TileWrapsWithoutASeam) {
    Rgba image;
    ASSERT_TRUE(loadWithDevil(assetPath("img/bgclouds.png"), image));
    ASSERT_EQ(image.width, image.height);
    const int w = image.width, h = image.height;
    // Premultiplied, so the colour of almost invisible pixels does not count.
    auto value = [&](int x, int y, int c) {
        x = (x % w + w) % w;
        y = (y % h + h) % h;
        const unsigned char* p = image.at(x, y);
        return c == 3 ? p[3] : p[c] * p[3] / 255.0;
    };
    // Largest curvature across the line between pixel i-1 and i, along x or y.
    auto curvatureAt = [&](int i, bool alongX) {
        double worst = 0;
        for (int j = 0; j < (alongX ? h : w); ++j)
            for (int c = 0; c < 4; ++c) {
                auto v = [&](int k) { return alongX ? value(k, j, c) : value(j, k, c); };
                worst = std::max({worst, std::fabs(v(i - 2) - 2 * v(i - 1) + v(i)),
                                  std::fabs(v(i - 1) - 2 * v(i) + v(i + 1))});
            }
        return worst;
    };
    for (bool alongX : {true, false}) {
        double interior = 0;
        for (int i = 2; i < (alongX ? w : h) - 1; ++i)
            interior = std::max(interior, curvatureAt(i, alongX));
        EXPECT_LE(curvatureAt(0, alongX), std::max(4.0, 1.5 * interior))
            << (alongX ? "left/right" : "top/bottom") << " seam";
    }
}

template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.file;
    name = name.substr(name.find('/') + 1);
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Assets, PictureTest, ::testing::ValuesIn(kPictures),
                         caseName<PictureCase>);
INSTANTIATE_TEST_SUITE_P(Assets, TransparentPictureTest, ::testing::ValuesIn(transparentPictures()),
                         caseName<PictureCase>);

// ---------------------------------------------------------------------------
// Sounds

constexpr int kRate = 44100;

struct SoundCase {
    const char* file;
    bool music;
    double minSeconds, maxSeconds;
};

void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.file;
}

const SoundCase kSounds[] = {
    {"sounds/happydays.mp3", true, 90.0, 150.0}, {"sounds/blow2.wav", false, 0.1, 1.5},
    {"sounds/hurt.wav", false, 0.1, 1.5},        {"sounds/good.wav", false, 0.1, 1.5},
    {"sounds/levelstart.wav", false, 0.5, 3.0},
};

// The sample rate and sample size the file itself declares: WAV's fmt chunk, or
// the first MPEG audio frame header of an MP3.
struct Declared {
    int rate = 0;
    int bits = 0;
};

Declared declaredFormat(const std::vector<unsigned char>& b) {
    Declared d;
    auto le16 = [&](size_t i) { return b[i] | b[i + 1] << 8; };
    auto le32 = [&](size_t i) { return static_cast<int>(le16(i) | le16(i + 2) << 16); };
    if (startsWith(b, {'R', 'I', 'F', 'F'})) {
        for (size_t i = 12; i + 8 <= b.size();) {
            const size_t size = static_cast<size_t>(le32(i + 4));
            if (std::equal(b.begin() + i, b.begin() + i + 4, "fmt ") && i + 24 <= b.size()) {
                d.rate = le32(i + 12);
                d.bits = le16(i + 22);
                break;
            }
            i += 8 + size + (size & 1);
        }
        return d;
    }
    size_t i = 0;
    if (startsWith(b, {'I', 'D', '3'}) && b.size() > 10)
        i = 10 + (b[6] << 21 | b[7] << 14 | b[8] << 7 | b[9]);
    for (; i + 4 <= b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] & 0xE0) == 0xE0)
            break;
    if (i + 4 > b.size())
        return d;
    static const int kMpeg1Rates[] = {44100, 48000, 32000, 0};
    const int version = (b[i + 1] >> 3) & 3; // 3 = MPEG-1
    const int divisor = version == 3 ? 1 : version == 2 ? 2 : 4;
    d.rate = kMpeg1Rates[(b[i + 2] >> 2) & 3] / divisor;
    d.bits = 16;
    return d;
}

// The mixer opened the way the game opens it, once for the whole run.
class MixerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
        ASSERT_EQ(rate, kRate);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, 2);
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};
const auto* const kMixer = ::testing::AddGlobalTestEnvironment(new MixerEnvironment);

// Interleaved stereo 16-bit samples, as Mix_LoadWAV leaves them; empty on failure.
std::vector<Sint16> decodeWithMixer(const std::string& relative) {
    Mix_Chunk* chunk = Mix_LoadWAV(assetPath(relative).c_str());
    if (!chunk) {
        ADD_FAILURE() << relative << ": " << Mix_GetError();
        return {};
    }
    const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
    std::vector<Sint16> samples(s, s + chunk->alen / sizeof(Sint16));
    Mix_FreeChunk(chunk);
    return samples;
}

int peakOf(const std::vector<Sint16>& samples) {
    int p = 0;
    for (Sint16 v : samples)
        p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

class SoundTest : public ::testing::TestWithParam<SoundCase> {
protected:
    void SetUp() override {
        samples = decodeWithMixer(GetParam().file);
        ASSERT_GE(samples.size(), 4u);
    }
    size_t frames() const { return samples.size() / 2; }
    int peak() const { return peakOf(samples); }
    std::vector<Sint16> samples; // interleaved stereo
};

const int kMinus1dBFS = static_cast<int>(32767 * std::pow(10.0, -1.0 / 20.0));

TEST_P(SoundTest, DeclaresCdRateAndDecodesToTheExpectedLength) {
    const Declared d = declaredFormat(readFile(assetPath(GetParam().file)));
    EXPECT_EQ(d.rate, kRate);
    EXPECT_EQ(d.bits, 16);
    const double seconds = static_cast<double>(frames()) / kRate;
    EXPECT_GE(seconds, GetParam().minSeconds);
    EXPECT_LE(seconds, GetParam().maxSeconds);
}

TEST_P(SoundTest, PeaksBelowMinusOneDbfs) {
    EXPECT_LT(peak(), kMinus1dBFS);
}

TEST_P(SoundTest, EndsJoinWithoutAClick) {
    const size_t n = frames();
    ASSERT_GT(n, 128u);
    for (int ch = 0; ch < 2; ++ch) {
        auto at = [&](size_t frame) { return static_cast<int>(samples[2 * frame + ch]); };
        const int first = at(0), last = at(n - 1);
        if (GetParam().music) {
            // Looped: the step from the last sample to the first must be no
            // bigger than the steps the tune itself takes between neighbouring
            // samples, almost everywhere (a shaker makes a few of those large).
            std::vector<int> steps;
            steps.reserve(n);
            for (size_t i = 1; i < n; ++i)
                steps.push_back(std::abs(at(i) - at(i - 1)));
            auto p99 = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
            std::nth_element(steps.begin(), p99, steps.end());
            EXPECT_LE(std::abs(last - first), *p99) << "channel " << ch;
        } else {
            // Played once: starts and stops at silence.
            EXPECT_LE(std::abs(first), 330) << "channel " << ch;
            EXPECT_LE(std::abs(last), 330) << "channel " << ch;
        }
    }
}

// One channel of interleaved stereo samples.
std::vector<double> channelOf(const std::vector<Sint16>& samples, int ch) {
    std::vector<double> out(samples.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = samples[2 * i + ch];
    return out;
}

// What a spectrogram shows as a vertical line: a burst of energy right across
// the top of the spectrum that nothing around it has. The sound (silence before
// and after it, so a hard start or stop counts) goes through a high-pass above
// the notes' own partials; each millisecond of what passes is compared with the
// loudest millisecond around it, from 4 to 25 ms away. Returns the worst ratio
// and the time of that millisecond.
std::pair<double, double> worstHighBandBurst(const std::vector<double>& x) {
    constexpr int kTaps = 63;
    constexpr double kCutoff = 14000.0 / kRate; // cycles per sample
    constexpr double kPi = 3.14159265358979323846;
    double h[kTaps];
    for (int k = 0; k < kTaps; ++k) {
        const double m = k - (kTaps - 1) / 2.0;
        const double lowPass = m == 0 ? 2 * kCutoff : std::sin(2 * kPi * kCutoff * m) / (kPi * m);
        const double blackman = 0.42 - 0.5 * std::cos(2 * kPi * k / (kTaps - 1)) +
                                0.08 * std::cos(4 * kPi * k / (kTaps - 1));
        h[k] = ((m == 0 ? 1.0 : 0.0) - lowPass) * blackman;
    }
    const long n = static_cast<long>(x.size()) + 2 * kTaps;
    auto in = [&](long i) {
        i -= kTaps;
        return i < 0 || i >= static_cast<long>(x.size()) ? 0.0 : x[static_cast<size_t>(i)];
    };
    constexpr int kBlock = kRate / 1000;
    std::vector<double> blockRms;
    double energy = 0;
    for (long i = 0; i < n; ++i) {
        double y = 0;
        for (int k = 0; k < kTaps; ++k)
            y += h[k] * in(i - k);
        energy += y * y;
        if ((i + 1) % kBlock == 0 || i + 1 == n) {
            blockRms.push_back(std::sqrt(energy / kBlock));
            energy = 0;
        }
    }
    std::pair<double, double> worst{0.0, 0.0};
    const long blocks = static_cast<long>(blockRms.size());
    for (long b = 0; b < blocks; ++b) {
        double around = 0;
        for (long j = std::max(0L, b - 25); j <= std::min(blocks - 1, b + 25); ++j)
            if (std::labs(j - b) > 3)
                around = std::max(around, blockRms[static_cast<size_t>(j)]);
        // 1 is about the level of 16-bit rounding noise in that band
        const double ratio = blockRms[static_cast<size_t>(b)] / (around + 1.0);
        if (ratio > worst.first)
            worst = {ratio, (b * kBlock - kTaps - (kTaps - 1) / 2) * 1000.0 / kRate};
    }
    return worst;
}

// The effects, played once (the music's shaker is meant to be a burst of noise).
class EffectTest : public SoundTest {};

std::vector<SoundCase> effects() {
    std::vector<SoundCase> out;
    std::copy_if(std::begin(kSounds), std::end(kSounds), std::back_inserter(out),
                 [](const SoundCase& c) { return !c.music; });
    return out;
}

// Every note starts and stops on an envelope. A chirp cut off while it still
// sounds scores about 7, a bell struck at full strength about 18; notes that
// swell and fade, noise that swells and fades included, stay near 1.
TEST_P(EffectTest, NoClickWhereANoteStartsOrStops) {
    for (int ch = 0; ch < 2; ++ch) {
        const auto [ratio, ms] = worstHighBandBurst(channelOf(samples, ch));
        EXPECT_LT(ratio, 4.0) << "a click at " << ms << " ms, channel " << ch;
    }
}

// Encoder delay and padding show up as silence at the ends of the decoded
// music; looped, that is an audible hole in the tune.
TEST(Music, NoSilenceAtTheLoopPoint) {
    const std::vector<Sint16> samples = decodeWithMixer("sounds/happydays.mp3");
    // 10 ms of stereo: shorter than the delay an MP3 encoder puts in front.
    const size_t window = 2 * (kRate / 100);
    ASSERT_GT(samples.size(), 2 * window);
    EXPECT_GT(peakOf({samples.begin(), samples.begin() + window}), 300) << "silence at the start";
    EXPECT_GT(peakOf({samples.end() - window, samples.end()}), 300) << "silence at the end";
}

// The tune is a whole number of 4/4 bars at 120 beats a minute (see
// assets/sound/synth.py). A frame more or less in what the mixer decodes is
// encoder delay or padding left in, or tune cut away, and the beat stumbles
// at every turn of the loop even where the join happens not to click.
TEST(Music, DecodesToWholeBars) {
    constexpr size_t kBar = 2 * kRate; // frames
    const std::vector<Sint16> samples = decodeWithMixer("sounds/happydays.mp3");
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.size() / 2 % kBar, 0u) << samples.size() / 2 << " frames";
}

// Looped, the last few milliseconds of the decoded music run straight on into
// the first: the step across the join is no larger than the steps on either
// side of it, and neither side of the join fades or falls silent.
TEST(Music, LoopJoinContinuesTheTune) {
    const std::vector<Sint16> samples = decodeWithMixer("sounds/happydays.mp3");
    const size_t side = kRate / 200; // 5 ms each side of the join
    ASSERT_GT(samples.size(), 4 * side);
    for (int ch = 0; ch < 2; ++ch) {
        const std::vector<double> x = channelOf(samples, ch);
        std::vector<double> joined(x.end() - static_cast<std::ptrdiff_t>(side), x.end());
        joined.insert(joined.end(), x.begin(), x.begin() + static_cast<std::ptrdiff_t>(side));
        double largestStep = 0;
        for (size_t i = 1; i < joined.size(); ++i)
            if (i != side)
                largestStep = std::max(largestStep, std::fabs(joined[i] - joined[i - 1]));
        EXPECT_LE(std::fabs(joined[side] - joined[side - 1]), largestStep) << "channel " << ch;
        // Loudness of the last and first millisecond against the whole 10 ms.
        auto rms = [&](size_t from, size_t count) {
            double e = 0;
            for (size_t i = from; i < from + count; ++i)
                e += joined[i] * joined[i];
            return std::sqrt(e / count);
        };
        const size_t ms = kRate / 1000;
        const double whole = rms(0, joined.size());
        EXPECT_GT(rms(side - ms, ms), whole / 3) << "the end fades out, channel " << ch;
        EXPECT_GT(rms(side, ms), whole / 3) << "the start fades in, channel " << ch;
    }
}

// Instruments sit at different places across the field: what differs between
// the channels is a fair part of what they have in common (0 for mono).
TEST(Music, IsStereo) {
    const std::vector<Sint16> samples = decodeWithMixer("sounds/happydays.mp3");
    ASSERT_FALSE(samples.empty());
    double mid = 0, sideEnergy = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        const double l = samples[i], r = samples[i + 1];
        mid += (l + r) * (l + r);
        sideEnergy += (l - r) * (l - r);
    }
    EXPECT_GT(std::sqrt(sideEnergy / mid), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Assets, SoundTest, ::testing::ValuesIn(kSounds), caseName<SoundCase>);
INSTANTIATE_TEST_SUITE_P(Assets, EffectTest, ::testing::ValuesIn(effects()), caseName<SoundCase>);

// A second-order filter section (direct form I), coefficients normalised to a0 = 1.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

constexpr double kPi = 3.14159265358979323846;

// Butterworth-tuned high- and low-pass sections (the audio EQ cookbook's), for band energies.
Biquad highPass(double hz) {
    const double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * std::sqrt(0.5));
    const double c = std::cos(w), a0 = 1 + alpha;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}
Biquad lowPass(double hz) {
    const double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * std::sqrt(0.5));
    const double c = std::cos(w), a0 = 1 + alpha;
    return {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

// The K-weighting of loudness meters (ITU-R BS.1770): a +4 dB shelf above about 1.7 kHz and a
// high-pass near 38 Hz, designed for this rate (the standard gives them for 48 kHz).
std::vector<Biquad> kWeighting() {
    double k = std::tan(kPi * 1681.974450955533 / kRate);
    const double q = 0.7071752369554196, vh = std::pow(10.0, 3.999843853973347 / 20);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    const Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                       (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0,
                       (1 - k / q + k * k) / a0};
    k = std::tan(kPi * 38.13547087602444 / kRate);
    const double q2 = 0.5003270373238773;
    a0 = 1 + k / q2 + k * k;
    const Biquad highPass38{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q2 + k * k) / a0};
    return {shelf, highPass38};
}

// Interleaved stereo through filter sections in turn, each channel on its own; returns the
// filtered signal's power per frame, summed over the channels (full scale = 1).
std::vector<double> powerThrough(const std::vector<Sint16>& samples,
                                 const std::vector<Biquad>& sections) {
    std::vector<double> power(samples.size() / 2, 0.0);
    for (int ch = 0; ch < 2; ++ch) {
        std::vector<Biquad> chain = sections;
        for (size_t i = 0; i < power.size(); ++i) {
            double y = samples[2 * i + ch] / 32768.0;
            for (Biquad& b : chain)
                y = b.step(y);
            power[i] += y * y;
        }
    }
    return power;
}

double lufs(double meanPower) {
    return -0.691 + 10 * std::log10(std::max(meanPower, 1e-20));
}

// Loudness of blocks of `block` frames, one every `hop`, the signal taken as a loop.
std::vector<double> blockLoudness(const std::vector<double>& power, size_t block, size_t hop) {
    std::vector<double> out;
    double sum = 0;
    for (size_t i = 0; i < block; ++i)
        sum += power[i % power.size()];
    for (size_t start = 0; start < power.size(); start += hop) {
        out.push_back(lufs(sum / block));
        for (size_t i = start; i < start + hop; ++i)
            sum += power[(i + block) % power.size()] - power[i % power.size()];
    }
    return out;
}

// Gated integrated loudness (LUFS) of a stretch: 400 ms blocks every 100 ms, gated at -70 LUFS
// and 10 LU under the mean of what passes.
double integratedLoudness(const std::vector<double>& power) {
    std::vector<double> blocks = blockLoudness(power, kRate * 4 / 10, kRate / 10);
    auto meanOf = [](const std::vector<double>& l, double gate) {
        double e = 0;
        int n = 0;
        for (double v : l)
            if (v > gate)
                e += std::pow(10.0, (v + 0.691) / 10), ++n;
        return n == 0 ? -INFINITY : lufs(e / n);
    };
    return meanOf(blocks, meanOf(blocks, -70.0) - 10.0);
}

std::vector<double> slice(const std::vector<double>& v, size_t from, size_t to) {
    return {v.begin() + static_cast<std::ptrdiff_t>(from),
            v.begin() + static_cast<std::ptrdiff_t>(to)};
}

constexpr size_t kBarFrames = 2 * kRate;
// The form (see assets/sound/synth.py): A, B, A' and a bridge, in bars.
constexpr size_t kA = 0, kB = 16, kA2 = 32, kBridge = 48, kEnd = 56;

// What the music is measured on, decoded once.
class MusicForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() { music = decodeWithMixer("sounds/happydays.mp3"); }
    void SetUp() override { ASSERT_EQ(music.size(), 2 * kEnd * kBarFrames); }
    static std::vector<Sint16> music;
};
std::vector<Sint16> MusicForm::music;

// A' comes back over A's chords with a new lead, rhythm and drums: as a waveform it is far from
// a copy of A (a copy scores 1, a copy under a new melody about 0.9).
TEST_F(MusicForm, TheRepeatIsARealVariation) {
    double cross = 0, a = 0, a2 = 0;
    for (size_t f = 0; f < (kB - kA) * kBarFrames; ++f) {
        const double x = music[2 * (kA * kBarFrames + f)] + music[2 * (kA * kBarFrames + f) + 1];
        const double y = music[2 * (kA2 * kBarFrames + f)] + music[2 * (kA2 * kBarFrames + f) + 1];
        cross += x * y, a += x * x, a2 += y * y;
    }
    EXPECT_LT(cross / std::sqrt(a * a2), 0.5);
}

// The sections keep their own energy within a narrow band: A' is the fullest, B and the bridge
// are softer than both A sections, but no section is more than 2 LU from another (so one layer
// of blows sits 3 to 6 LU over each), and the loudness still moves (EBU's loudness range: 3 s
// loudness, gated at -70 LUFS and 20 LU under the mean, from its 10th to its 95th percentile) by 1
// to 4 LU.
TEST_F(MusicForm, SectionsStayCloseInLoudness) {
    const std::vector<double> power = powerThrough(music, kWeighting());
    std::vector<double> shortTerm = blockLoudness(power, 3 * kRate, kRate / 10);
    double e = 0;
    int n = 0;
    for (double v : shortTerm)
        if (v > -70)
            e += std::pow(10.0, (v + 0.691) / 10), ++n;
    const double gate = lufs(e / n) - 20;
    shortTerm.erase(
        std::remove_if(shortTerm.begin(), shortTerm.end(), [&](double v) { return v <= gate; }),
        shortTerm.end());
    std::sort(shortTerm.begin(), shortTerm.end());
    auto percentile = [&](double p) {
        return shortTerm[static_cast<size_t>(p / 100 * (shortTerm.size() - 1))];
    };
    const double range = percentile(95) - percentile(10);
    EXPECT_GE(range, 1.0);
    EXPECT_LE(range, 4.0);
    auto section = [&](size_t from, size_t to) {
        return integratedLoudness(slice(power, from * kBarFrames, to * kBarFrames));
    };
    const double a = section(kA, kB), b = section(kB, kA2), a2 = section(kA2, kBridge),
                 bridge = section(kBridge, kEnd);
    for (const double other : {a, b, bridge})
        EXPECT_GT(a2, other) << "A' is not the fullest";
    for (const double soft : {b, bridge})
        EXPECT_LT(soft, a) << "B or the bridge is not softer than A";
    EXPECT_LE(a2 - std::min(b, bridge), 2.0);
}

// Enough of the tune sits in 1-5 kHz, where the ear is keenest, for it to cut through the blows
// during play: 5 % of its energy, and not all of that in the octave just above 1 kHz (a tune
// whose melody and chords all sit below 2 kHz keeps only about 1 % in 2-5 kHz and turns to a
// murmur under the effects).
TEST_F(MusicForm, CarriesEnergyBetweenOneAndFiveKilohertz) {
    auto energy = [&](std::vector<Biquad> sections) {
        double e = 0;
        for (double p : powerThrough(music, sections))
            e += p;
        return e;
    };
    const double all = energy({});
    EXPECT_GE(energy({highPass(1000), highPass(1000), lowPass(5000), lowPass(5000)}) / all, 0.05);
    EXPECT_GE(energy({highPass(2000), highPass(2000), lowPass(5000), lowPass(5000)}) / all, 0.025);
}

// The effects at once where play piles them up: a blow, the tail of the blow before it (Space
// held blows every 0.34 s), a hit's chime and a hurt. Their peaks added up stay below full
// scale, so headroom, not the output's limiter, carries the likely overlaps.
TEST(SoundMix, OverlappingEffectsPeakBelowFullScale) {
    const std::vector<Sint16> blow = decodeWithMixer("sounds/blow2.wav");
    ASSERT_FALSE(blow.empty());
    const size_t between = 2 * static_cast<size_t>(0.34 * kRate);
    int twoBlows = 0;
    for (size_t i = 0; i < blow.size() + between; ++i) {
        const int a = i < blow.size() ? blow[i] : 0;
        const int b = i >= between && i - between < blow.size() ? blow[i - between] : 0;
        twoBlows = std::max(twoBlows, std::abs(a + b));
    }
    const int total = twoBlows + peakOf(decodeWithMixer("sounds/good.wav")) +
                      peakOf(decodeWithMixer("sounds/hurt.wav"));
    EXPECT_LT(total, 32767);
}

// The blows' steady layer while Space is held sits 3 to 6 LU over the music in every section
// and over the whole loop: the effects stand out and the tune is still heard, the quiet bridge
// too. In the octaves around 1, 2 and 4 kHz, where the tune's lead sings, the layer is at most
// 6 dB over the music of any section: the blows' energy is a low rush below them.
TEST(SoundMix, BlowsSitAFewLoudnessUnitsOverEverySectionOfTheMusic) {
    const std::vector<Sint16> blow = decodeWithMixer("sounds/blow2.wav");
    const std::vector<Sint16> music = decodeWithMixer("sounds/happydays.mp3");
    ASSERT_FALSE(blow.empty());
    ASSERT_EQ(music.size(), 2 * kEnd * kBarFrames);
    // Thirty seconds of a blow every 0.34 s.
    std::vector<Sint16> layer(2 * 30 * kRate, 0);
    for (size_t start = 0; start < layer.size(); start += 2 * static_cast<size_t>(0.34 * kRate))
        for (size_t i = 0; i < blow.size() && start + i < layer.size(); ++i)
            layer[start + i] = static_cast<Sint16>(layer[start + i] + blow[i]);
    const double blows = integratedLoudness(powerThrough(layer, kWeighting()));
    const std::vector<double> power = powerThrough(music, kWeighting());
    // Mean power per frame in an octave: four sections on each side, steep enough that the
    // blows' strong low octaves do not leak into it.
    auto octave = [](const std::vector<Sint16>& samples, double centre) {
        std::vector<Biquad> band(4, highPass(centre / std::sqrt(2.0)));
        band.resize(8, lowPass(centre * std::sqrt(2.0)));
        const std::vector<double> p = powerThrough(samples, band);
        double sum = 0;
        for (double v : p)
            sum += v;
        return sum / static_cast<double>(p.size());
    };
    const struct {
        const char* what;
        size_t from, to; // bars
    } sections[] = {{"A", kA, kB},
                    {"B", kB, kA2},
                    {"A'", kA2, kBridge},
                    {"bridge", kBridge, kEnd},
                    {"the whole loop", kA, kEnd}};
    for (const auto& c : sections) {
        SCOPED_TRACE(c.what);
        const double loudness =
            integratedLoudness(slice(power, c.from * kBarFrames, c.to * kBarFrames));
        EXPECT_GE(blows - loudness, 3.0);
        EXPECT_LE(blows - loudness, 6.0);
        const std::vector<Sint16> part(
            music.begin() + static_cast<std::ptrdiff_t>(2 * c.from * kBarFrames),
            music.begin() + static_cast<std::ptrdiff_t>(2 * c.to * kBarFrames));
        for (const double centre : {1000.0, 2000.0, 4000.0})
            EXPECT_LE(10 * std::log10(octave(layer, centre) / octave(part, centre)), 6.0)
                << "in the octave around " << centre << " Hz";
    }
}

// The tune is not lost under the effects either: over its whole length it is no more than
// 10 dB quieter (RMS) than the softest effect.
TEST(SoundMix, MusicIsNotLostUnderTheEffects) {
    double musicRms = 0, softestEffectRms = 32767;
    for (const SoundCase& c : kSounds) {
        const std::vector<Sint16> samples = decodeWithMixer(c.file);
        ASSERT_FALSE(samples.empty()) << c.file;
        double energy = 0;
        for (Sint16 v : samples)
            energy += static_cast<double>(v) * v;
        const double rms = std::sqrt(energy / samples.size());
        if (c.music)
            musicRms = rms;
        else
            softestEffectRms = std::min(softestEffectRms, rms);
    }
    EXPECT_GT(20.0 * std::log10(musicRms / softestEffectRms), -10.0);
}

} // namespace
