// Test support: small picture files whose headers say what a test needs, made in memory.
#pragma once

#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

Bytes operator+(Bytes a, const Bytes& b);

// A baseline JPEG that libjpeg decodes all the way (flat tables, every block zero), of the
// given size and number of components; beforeFrame goes right after the start-of-image marker.
Bytes craftedJpeg(unsigned width, unsigned height, int components, const Bytes& beforeFrame = {});

// A PNG's signature, header chunk, one image data chunk and end chunk, with true checksums;
// colourType and bitDepth as in its header, a transparency chunk when asked for, and the
// chunks beforeImage in front of the image data.
Bytes craftedPng(unsigned width, unsigned height, int colourType = 2, int bitDepth = 8,
                 bool transparency = false, const Bytes& beforeImage = {});

// One PNG chunk of the given type and data: its length, the type, the data and its checksum.
Bytes craftedPngChunk(const char* type, const Bytes& data);

// The same bytes with one changed, e.g. to break a checksum.
Bytes withByte(Bytes bytes, size_t at, unsigned char value);

// Writes bytes to a new file in this test binary's own temporary folder, removed at exit.
std::string writeTempFile(const Bytes& bytes);
