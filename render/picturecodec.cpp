// Picture headers read from memory through libpng and libjpeg, the libraries that decode them.
#include "render/picturecodec.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

namespace {
constexpr unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A JPEG starts with its start-of-image marker.
constexpr unsigned char JPEG_START[] = {0xff, 0xd8};

bool startsWith(const unsigned char* bytes, std::size_t size, const unsigned char* prefix,
                std::size_t prefixSize) {
    return size >= prefixSize && std::memcmp(bytes, prefix, prefixSize) == 0;
}

// libpng reads its input through this, from the buffer.
struct PngInput {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t at;
};

void readPngBytes(png_structp png, png_bytep into, std::size_t count) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > input->size - input->at) {
        png_error(png, "cut short");
    }
    std::memcpy(into, input->bytes + input->at, count);
    input->at += count;
}

// Errors go back to readPngLayout's setjmp without a word on stderr; warnings are dropped.
void pngFailed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void pngWarned(png_structp, png_const_charp) {}

// Channels after expansion: a palette becomes colour, transparency an alpha channel.
int expandedPngChannels(int colourType, bool transparency) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
        return transparency ? 2 : 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default: // colour or palette
        return transparency ? 4 : 3;
    }
}

// libpng's header reader; an error comes back through the setjmp. Nothing of this frame changes
// in between, so nothing is lost on the way back.
bool readPngInfo(png_structp png, png_infop info, PictureLayout& layout) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_info(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    layout.format = PictureFormat::Png;
    layout.width = png_get_image_width(png, info);
    layout.height = png_get_image_height(png, info);
    layout.channels = expandedPngChannels(colourType, transparency);
    layout.bytesPerChannel = bitDepth == 16 ? 2 : 1;
    return true;
}

bool readPngLayout(const unsigned char* bytes, std::size_t size, PictureLayout& layout) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    bool read = false;
    if (info != nullptr) {
        PngInput input{bytes, size, 0};
        png_set_read_fn(png, &input, readPngBytes);
        read = readPngInfo(png, info, layout);
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return read;
}

// libjpeg's error manager, with the way back to readJpegHeader on an error.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

void jpegFailed(j_common_ptr jpeg) {
    std::longjmp(reinterpret_cast<JpegErrors*>(jpeg->err)->back, 1);
}
// The warnings of a damaged file ("extraneous bytes before marker") say nothing to a player.
void jpegSaid(j_common_ptr) {}

// Everything that can fail runs after the setjmp, which an error returns to; the caller then
// destroys what was made (which is safe at every step, from the zeroed structure on).
bool readJpegHeader(const unsigned char* bytes, std::size_t size, jpeg_decompress_struct& jpeg,
                    JpegErrors& errors, PictureLayout& layout) {
    if (setjmp(errors.back) != 0) {
        return false;
    }
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, bytes, static_cast<unsigned long>(size));
    // Only a picture counts: a stream of nothing but tables is refused.
    if (jpeg_read_header(&jpeg, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    jpeg_calc_output_dimensions(&jpeg);
    layout.format = PictureFormat::Jpeg;
    layout.width = jpeg.output_width;
    layout.height = jpeg.output_height;
    layout.channels = jpeg.out_color_components;
    layout.bytesPerChannel = 1;
    return true;
}

bool readJpegLayout(const unsigned char* bytes, std::size_t size, PictureLayout& layout) {
    jpeg_decompress_struct jpeg{};
    JpegErrors errors;
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.output_message = jpegSaid;
    const bool read = readJpegHeader(bytes, size, jpeg, errors, layout);
    jpeg_destroy_decompress(&jpeg);
    return read;
}
} // namespace

bool readPictureLayout(const unsigned char* bytes, std::size_t size, PictureLayout& layout) {
    if (startsWith(bytes, size, PNG_SIGNATURE, sizeof PNG_SIGNATURE)) {
        return readPngLayout(bytes, size, layout);
    }
    if (startsWith(bytes, size, JPEG_START, sizeof JPEG_START)) {
        return readJpegLayout(bytes, size, layout);
    }
    return false;
}

std::uint64_t decodedBytes(const PictureLayout& layout) {
    // Two factors below 2^32 each cannot overflow 64 bits; the last product saturates instead.
    const std::uint64_t pixels = std::uint64_t{layout.width} * layout.height;
    const std::uint64_t pixelBytes = std::uint64_t{static_cast<std::uint32_t>(layout.channels)} *
                                     static_cast<std::uint32_t>(layout.bytesPerChannel);
    return pixelBytes != 0 && pixels > UINT64_MAX / pixelBytes ? UINT64_MAX : pixels * pixelBytes;
}
