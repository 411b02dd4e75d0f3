// How long a WAV or MP3 file in memory can play, told from its headers before any decoding.
#pragma once

#include <cstddef>

// The two kinds of sound the game loads: WAV (RIFF/WAVE) and MPEG Layer III.
enum class SoundKind { None, Wav, Mp3 };

// What the headers of a sound file say before any decoding.
struct SoundCheck {
    SoundKind kind = SoundKind::None;
    // The bytes to hand the decoder, [first, end): a WAV whole; for an MP3 its frames, after
    // the ID3v2 tag (and its footer) and up to the end of the last whole frame.
    std::size_t first = 0;
    std::size_t end = 0;
    double seconds = -1;   // the most the decoder can give, as longestPlay says
    unsigned rate = 0;     // samples a second: a WAV's format, an MP3's first frame
    unsigned channels = 0; // 1 or 2 for an MP3
};

// Checks the sound in bytes[0, size). A WAV must have a format chunk before its data chunk;
// an MP3 must start, after any ID3v2 tag, with a Layer III frame header (the one kind of MPEG
// audio SDL_mixer decodes as MP3), and its last frames must hold nothing SDL_mixer would take
// for a tag at the end (APE, Lyrics3, MusicMatch). Anything else, and a WAV whose format says
// no channels or no rate, is SoundKind::None.
SoundCheck checkSound(const unsigned char* bytes, std::size_t size);

// The most seconds of sound that decoding bytes[0, size) can give: for a WAV, what its format
// and data chunks claim (however little of the data is really there); for an MP3, the length
// of every frame met walking from frame header to frame header (stepping a byte at a time over
// what is no frame). A decoder resyncing inside a frame can find more, so what it gives is cut
// to this length. -1 for anything checkSound refuses.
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

// The samples of the tune itself among `decoded` samples a decoder gave for that MP3, at
// `decodedRate` samples a second: [first, first + count). A decoder that trims by itself
// (mpg123) gives exactly the tune; one that does not (minimp3, SDL_mixer's own) gives every
// frame, with or without the leading Info frame as silence, and the tune then starts after the
// encoder's delay and the decoder's own 529 samples, as mpg123 counts them. Decoded to another
// rate than the file's (the output's, which a browser may set to 48 kHz), every count scales
// with the rates and may be a few samples off. False for any other count: nothing is trimmed.
bool tuneWithin(const Mp3Gapless& gapless, std::size_t decoded, unsigned decodedRate,
                std::size_t& first, std::size_t& count);
