// How long a WAV or MP3 file in memory can play, told from its headers before any decoding.
#pragma once

#include <cstddef>

// The most seconds of sound that decoding bytes[0, size) can give: for a WAV, what its format
// and data chunks claim (however little of the data is really there); for an MP3 (an ID3 tag
// or a frame header first), the length of a frame for every frame header found anywhere in the
// bytes, which no decoder, skipping what it cannot read, can exceed. -1 for anything else,
// and for a WAV whose format says no channels or no rate.
double longestPlay(const unsigned char* bytes, std::size_t size);
