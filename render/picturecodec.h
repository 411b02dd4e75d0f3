// Picture files held in memory: what they decode to, read by the format's own library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The two formats the game's pictures come in.
enum class PictureFormat { Png, Jpeg };

// The size and pixel layout a picture decodes to.
struct PictureLayout {
    PictureFormat format = PictureFormat::Png;
    std::uint32_t width = 0;  // pixels
    std::uint32_t height = 0; // pixels
    // 1 grey, 2 grey and alpha, 3 colour, 4 colour and alpha (or a JPEG's four inks).
    int channels = 0;
    int bytesPerChannel = 0; // 1, or 2 for a 16-bit PNG
};

// Reads the header of the PNG or JPEG picture in bytes[0, size) with the format's own header
// reader (libpng's png_read_info, libjpeg's jpeg_read_header), which skips, and refuses, exactly
// what the format's decoder does, so the layout is the one a decode of these bytes would give.
// A palette and greys of under 8 bits count as expanded to 8-bit channels, with an alpha
// channel when the file has transparency. False, quietly, when the bytes are neither format or
// the header reader refuses them (cut short, damaged, no image).
bool readPictureLayout(const unsigned char* bytes, std::size_t size, PictureLayout& layout);

// Bytes of the decoded pixels, width x height x channels x bytes per channel, in 64 bits;
// UINT64_MAX where even that overflows.
std::uint64_t decodedBytes(const PictureLayout& layout);

// A decoded picture as OpenGL takes it: rows top first, each row width x channels samples with
// no padding. Samples are bytes, or 16-bit in the machine's byte order for a 16-bit PNG.
struct DecodedPicture {
    std::uint32_t width = 0;  // pixels
    std::uint32_t height = 0; // pixels
    unsigned int format = 0;  // GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB or GL_RGBA
    unsigned int type = 0;    // GL_UNSIGNED_BYTE or GL_UNSIGNED_SHORT
    // The pixelBytes bytes of the pixels, in the decoder's own memory where it keeps the picture
    // (DevIL's image), else in an array the decode writes first; freed with the last copy.
    std::shared_ptr<unsigned char> pixels;
    std::size_t pixelBytes = 0;
};

// Decodes the PNG or JPEG picture in bytes[0, size) with libpng and libjpeg-turbo into what
// DevIL's decode gives once the texture upload has converted it: a palette becomes colour,
// with alpha where it has transparency; greys below 8 bits and a transparent colour are
// expanded; a PNG's recorded gamma is not applied (DevIL does not apply it). False, quietly, when
// the bytes are neither format, damaged beyond decoding, or not one of those layouts.
bool decodePictureWithLibraries(const unsigned char* bytes, std::size_t size,
                                DecodedPicture& picture);
