// Upper bounds on a sound's length from its WAV chunks or its MP3 frame headers.
#include "audio/soundlength.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
constexpr std::size_t RIFF_HEADER = 12;  // "RIFF", the size, "WAVE"
constexpr std::size_t CHUNK_HEADER = 8;  // the name and the size
constexpr std::size_t FORMAT_CHUNK = 16; // the part of the format chunk read here
// Fewer bits a sample than any WAV coding SDL reads (4-bit ADPCM) are counted as that many.
constexpr unsigned FEWEST_BITS = 4;

constexpr std::size_t MP3_HEADER = 4;
// SDL_mixer looks for tags of these kinds in the last bytes it is given (Lyrics3 up to 5,100
// bytes before the end); in an MP3's last frames they can only be a frame's body posing as one.
constexpr const char* END_TAGS[] = {"APETAGEX", "LYRICSBEGIN", "LYRICS200", "LYRICSEND",
                                    "Brava Software"};
constexpr std::size_t END_TAG_REACH = 8192; // bytes before the end
constexpr std::size_t ID3_HEADER = 10;
// Sample rates by the header's rate index, for MPEG-1; MPEG-2 halves them, MPEG-2.5 quarters.
constexpr unsigned MPEG1_RATES[] = {44100, 48000, 32000};
// Version bits (0 is MPEG-2.5, 1 reserved) and layer bits (1 is layer III, 0 reserved).
constexpr unsigned MPEG_1 = 3;
constexpr unsigned MPEG_2 = 2;
constexpr unsigned LAYER_3 = 1;
constexpr unsigned LAYER_2 = 2;
constexpr unsigned LAYER_1 = 3;

std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// The chunks after the RIFF header, as SDL walks them: the format chunk first, then the data
// chunk after it; the data's claimed size counts, not what follows it.
double wavSeconds(const unsigned char* bytes, std::size_t size, unsigned& rate,
                  unsigned& channels) {
    const unsigned char* format = nullptr;
    std::size_t at = RIFF_HEADER;
    while (size - at >= CHUNK_HEADER) {
        const unsigned char* chunk = bytes + at;
        const std::uint64_t length = littleEndian(chunk + 4, 4);
        if (format == nullptr && std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < FORMAT_CHUNK || size - at - CHUNK_HEADER < FORMAT_CHUNK) {
                return -1;
            }
            format = chunk + CHUNK_HEADER;
        } else if (format != nullptr && std::memcmp(chunk, "data", 4) == 0) {
            channels = littleEndian(format + 2, 2);
            rate = littleEndian(format + 4, 4);
            const unsigned bits = littleEndian(format + 14, 2);
            if (channels == 0 || rate == 0) {
                return -1;
            }
            const double frames = static_cast<double>(length) * 8.0 /
                                  (channels * (bits < FEWEST_BITS ? FEWEST_BITS : bits));
            return frames / rate;
        }
        // Chunks are padded to an even length.
        const std::uint64_t next = at + CHUNK_HEADER + length + (length & 1);
        if (next > size) {
            return -1;
        }
        at = static_cast<std::size_t>(next);
    }
    return -1;
}

// Bit rates in kbit/s by the header's bit rate index (0 is a free rate, 15 reserved).
constexpr unsigned MPEG1_BIT_RATES[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // layer III
};
constexpr unsigned MPEG2_BIT_RATES[2][15] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}, // layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // layers II and III
};
// One MPEG audio frame as its header tells it.
struct MpegFrame {
    double seconds = 0;     // 0 where no frame header starts here
    std::size_t length = 0; // bytes, header included; 0 for a free bit rate
    unsigned layerBits = 0; // 3 layer I, 2 layer II, 1 layer III
    unsigned rate = 0;      // samples a second
    unsigned channels = 0;
};

// The frame whose header starts at bytes (MP3_HEADER of them).
MpegFrame mpegFrame(const unsigned char* bytes) {
    MpegFrame frame;
    if (bytes[0] != 0xff || (bytes[1] & 0xe0) != 0xe0) {
        return frame;
    }
    const unsigned version = (bytes[1] >> 3) & 3;
    const unsigned layer = (bytes[1] >> 1) & 3;
    const unsigned bitrate = bytes[2] >> 4;
    const unsigned rateIndex = (bytes[2] >> 2) & 3;
    // Reserved values; a free bit rate (index 0) is a frame like any other.
    if (version == 1 || layer == 0 || bitrate == 15 || rateIndex == 3) {
        return frame;
    }
    const unsigned rate = MPEG1_RATES[rateIndex] >> (version == MPEG_1   ? 0
                                                     : version == MPEG_2 ? 1
                                                                         : 2);
    const unsigned samples = layer == LAYER_1                        ? 384
                             : layer == LAYER_2 || version == MPEG_1 ? 1152
                                                                     : 576;
    const unsigned kbits = version == MPEG_1 ? MPEG1_BIT_RATES[3 - layer][bitrate]
                                             : MPEG2_BIT_RATES[layer == LAYER_1 ? 0 : 1][bitrate];
    const unsigned padding = (bytes[2] >> 1) & 1;
    frame.seconds = static_cast<double>(samples) / rate;
    // A frame holds samples / 8 bytes a bit a second of its rate; layer I counts in 4-byte slots.
    frame.length = kbits == 0         ? 0
                   : layer == LAYER_1 ? (12000u * kbits / rate + padding) * 4
                                      : samples / 8 * 1000u * kbits / rate + padding;
    frame.layerBits = layer;
    frame.rate = rate;
    frame.channels = (bytes[3] >> 6) == 3 ? 1 : 2;
    return frame;
}

double frameSeconds(const unsigned char* bytes) {
    return mpegFrame(bytes).seconds;
}

// Where an MP3's frames start: after an ID3v2 tag, whose size is four 7-bit bytes, and the
// footer its flags may announce. `size` (no frames) where the tag is damaged or fills the file.
std::size_t afterId3Tag(const unsigned char* bytes, std::size_t size) {
    if (size < ID3_HEADER || std::memcmp(bytes, "ID3", 3) != 0) {
        return 0;
    }
    if (((bytes[6] | bytes[7] | bytes[8] | bytes[9]) & 0x80) != 0) {
        return size;
    }
    std::size_t at = ID3_HEADER + (std::size_t{bytes[6]} << 21 | std::size_t{bytes[7]} << 14 |
                                   std::size_t{bytes[8]} << 7 | std::size_t{bytes[9]});
    if ((bytes[5] & 0x10) != 0) {
        at += ID3_HEADER;
    }
    return at < size ? at : size;
}

// Walks the frames from `first`: each header found counts its frame and leads to the next
// one; where there is none, or its length is not in the header (a free bit rate), the walk
// goes on a byte further. `end` becomes the end of the last frame wholly in the bytes.
double mp3Seconds(const unsigned char* bytes, std::size_t size, std::size_t first,
                  std::size_t& end) {
    double seconds = 0;
    end = first;
    std::size_t at = first;
    while (size - at >= MP3_HEADER) {
        const MpegFrame frame = mpegFrame(bytes + at);
        seconds += frame.seconds;
        if (frame.seconds > 0 && frame.length != 0 && frame.length <= size - at) {
            at += frame.length;
            end = std::max(end, at);
        } else {
            if (frame.seconds > 0 && frame.length == 0) {
                end = size; // a free rate's frame runs to the next header, or to the end
            }
            ++at;
        }
    }
    return seconds;
}

// Whether a tag of END_TAGS shows in the last END_TAG_REACH bytes of [first, end).
bool endTagWithin(const unsigned char* bytes, std::size_t first, std::size_t end) {
    const std::size_t from = end - first > END_TAG_REACH ? end - END_TAG_REACH : first;
    const auto* text = reinterpret_cast<const char*>(bytes);
    for (std::size_t at = from; at < end; ++at) {
        for (const char* tag : END_TAGS) {
            const std::size_t length = std::strlen(tag);
            if (text[at] == tag[0] && end - at >= length &&
                std::memcmp(text + at, tag, length) == 0) {
                return true;
            }
        }
    }
    return false;
}
} // namespace

SoundCheck checkSound(const unsigned char* bytes, std::size_t size) {
    SoundCheck check;
    if (size >= RIFF_HEADER && std::memcmp(bytes, "RIFF", 4) == 0 &&
        std::memcmp(bytes + 8, "WAVE", 4) == 0) {
        unsigned rate = 0;
        unsigned channels = 0;
        const double seconds = wavSeconds(bytes, size, rate, channels);
        if (seconds >= 0) {
            check.kind = SoundKind::Wav;
            check.end = size;
            check.seconds = seconds;
            check.rate = rate;
            check.channels = channels;
        }
        return check;
    }
    const std::size_t first = afterId3Tag(bytes, size);
    if (size - first < MP3_HEADER) {
        return check;
    }
    const MpegFrame lead = mpegFrame(bytes + first);
    if (lead.seconds <= 0 || lead.layerBits != LAYER_3) {
        return check;
    }
    std::size_t end = first;
    const double seconds = mp3Seconds(bytes, size, first, end);
    if (endTagWithin(bytes, first, end)) {
        return check;
    }
    check.kind = SoundKind::Mp3;
    check.first = first;
    check.end = end;
    check.seconds = seconds;
    check.rate = lead.rate;
    check.channels = lead.channels;
    return check;
}

double longestPlay(const unsigned char* bytes, std::size_t size) {
    return checkSound(bytes, size).seconds;
}

namespace {
// The decoder's own delay in a Layer III decode, in samples, which mpg123 also skips.
constexpr std::size_t DECODER_DELAY = 529;
// Samples a resampled decode may have more or fewer than the scaled count: SDL's resampler
// rounds each buffer it converts.
constexpr std::size_t RESAMPLER_SLACK = 8;
// The tag's fields after "Xing" or "Info": flags, then those the flags announce.
constexpr std::uint32_t HAS_FRAMES = 1, HAS_BYTES = 2, HAS_TOC = 4, HAS_QUALITY = 8;
// In the LAME tag: delay and padding, 12 bits each, 21 bytes after its start.
constexpr std::size_t LAME_DELAYS = 21;
constexpr std::size_t LAME_TAG = 36; // bytes the tag takes, up to its CRC

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}
} // namespace

bool readMp3Gapless(const unsigned char* bytes, std::size_t size, Mp3Gapless& gapless) {
    gapless = Mp3Gapless();
    const std::size_t at = afterId3Tag(bytes, size);
    if (at + MP3_HEADER > size || frameSeconds(bytes + at) <= 0 ||
        ((bytes[at + 1] >> 1) & 3) != 1) {
        return false; // no Layer III frame where the sound starts
    }
    const unsigned version = (bytes[at + 1] >> 3) & 3;
    const bool mono = (bytes[at + 3] >> 6) == 3;
    const bool crc = (bytes[at + 1] & 1) == 0;
    // The tag sits where the first frame's sound data would, after its side information.
    const std::size_t sideInfo = version == MPEG_1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const std::size_t tag = at + MP3_HEADER + (crc ? 2 : 0) + sideInfo;
    if (tag + 8 > size ||
        (std::memcmp(bytes + tag, "Xing", 4) != 0 && std::memcmp(bytes + tag, "Info", 4) != 0)) {
        return false;
    }
    const std::uint32_t flags = bigEndian32(bytes + tag + 4);
    if ((flags & HAS_FRAMES) == 0 || tag + 12 > size) {
        return false;
    }
    const std::size_t lame = tag + 8 + 4 + ((flags & HAS_BYTES) ? 4 : 0) +
                             ((flags & HAS_TOC) ? 100 : 0) + ((flags & HAS_QUALITY) ? 4 : 0);
    if (lame + LAME_TAG > size ||
        (std::memcmp(bytes + lame, "LAME", 4) != 0 && std::memcmp(bytes + lame, "Lav", 3) != 0)) {
        return false;
    }
    const unsigned char* delays = bytes + lame + LAME_DELAYS;
    gapless.frames = bigEndian32(bytes + tag + 8);
    gapless.samplesPerFrame = version == MPEG_1 ? 1152 : 576;
    gapless.rate =
        static_cast<unsigned>(std::lround(gapless.samplesPerFrame / frameSeconds(bytes + at)));
    gapless.delay = std::size_t{delays[0]} << 4 | delays[1] >> 4;
    gapless.padding = std::size_t{delays[1] & 0x0fu} << 8 | delays[2];
    return true;
}

bool tuneWithin(const Mp3Gapless& gapless, std::size_t decoded, unsigned decodedRate,
                std::size_t& first, std::size_t& count) {
    const std::size_t all = gapless.frames * gapless.samplesPerFrame;
    if (gapless.frames == 0 || gapless.delay + gapless.padding > all || gapless.rate == 0 ||
        decodedRate == 0) {
        return false;
    }
    const auto atDecodedRate = [&](std::size_t samples) {
        return static_cast<std::size_t>(std::llround(static_cast<double>(samples) * decodedRate /
                                                     static_cast<double>(gapless.rate)));
    };
    // Counts at the file's own rate are exact; a resampler's may miss the scaled count by a few.
    const std::size_t slack = decodedRate == gapless.rate ? 0 : RESAMPLER_SLACK;
    const auto near = [&](std::size_t samples) {
        const std::size_t scaled = atDecodedRate(samples);
        return decoded + slack >= scaled && decoded <= scaled + slack;
    };
    const std::size_t tune = all - gapless.delay - gapless.padding;
    count = atDecodedRate(tune);
    if (near(tune)) {
        first = 0;
        count = std::min(count, decoded);
        return true;
    }
    for (const std::size_t infoFrame : {std::size_t{0}, gapless.samplesPerFrame}) {
        if (near(all + infoFrame)) {
            first = atDecodedRate(infoFrame + gapless.delay + DECODER_DELAY);
            if (first + count > decoded + slack) {
                return false;
            }
            count = std::min(count, decoded - first);
            return true;
        }
    }
    return false;
}
