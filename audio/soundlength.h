// How long a WAV or MP3 file in memory can play, told from its headers before any decoding.
#pragma once

#include <cstddef>

// The most seconds of sound that decoding bytes[0, size) can give: for a WAV, what its format
// and data chunks claim (however little of the data is really there); for an MP3 (an ID3 tag
// or a frame header first), the length of a frame for every frame header found anywhere in the
// bytes, which no decoder, skipping what it cannot read, can exceed. -1 for anything else,
// and for a WAV whose format says no channels or no rate.
double longestPlay(const unsigned char* bytes, std::size_t size);

// What an MP3's LAME tag (in the Xing or Info frame that leads the file) records for playing it
// without gaps: the encoder's silence in front (delay) and its filler at the end (padding).
struct Mp3Gapless {
    std::size_t frames = 0;          // MPEG frames of sound, the leading Info frame not counted
    std::size_t samplesPerFrame = 0; // 1152 for MPEG-1 Layer III, 576 for MPEG-2 and 2.5
    unsigned rate = 0;               // samples a second
    std::size_t delay = 0;           // samples
    std::size_t padding = 0;         // samples
};

// Reads the LAME tag of the MP3 in bytes[0, size); false where there is none (nor the frame
// count it goes with), which leaves nothing to trim.
bool readMp3Gapless(const unsigned char* bytes, std::size_t size, Mp3Gapless& gapless);

// The samples of the tune itself among `decoded` samples a decoder gave for that MP3:
// [first, first + count). A decoder that trims by itself (mpg123) gives exactly the tune; one
// that does not (minimp3, SDL_mixer's own) gives every frame, with or without the leading Info
// frame as silence, and the tune then starts after the encoder's delay and the decoder's own
// 529 samples, as mpg123 counts them. False for any other count: nothing is trimmed then.
bool tuneWithin(const Mp3Gapless& gapless, std::size_t decoded, std::size_t& first,
                std::size_t& count);
