// Picture headers read, and pictures decoded, from memory through libpng and libjpeg.
#include "render/picturecodec.h"

#include <GL/gl.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <limits>
#include <png.h>
#include <vector>

namespace {
constexpr unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A JPEG starts with its start-of-image marker.
constexpr unsigned char JPEG_START[] = {0xff, 0xd8};

// A PNG chunk's length, type and checksum around its data.
constexpr std::size_t PNG_CHUNK_FRAME = 12; // bytes
// libpng and DevIL keep every ancillary chunk they read (text, profiles), inflating the
// compressed ones up to 8 MB each: together they stay small, and compressed ones few.
constexpr std::uint64_t MOST_ANCILLARY_BYTES = std::uint64_t{1} << 20;
constexpr int MOST_COMPRESSED_CHUNKS = 4;
// Each scan of a progressive JPEG is decoded over the whole picture, and a repeated one is only
// a warning; standard progressive pictures have about ten.
constexpr int MOST_JPEG_SCANS = 100;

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

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// Walks a PNG's chunks from the signature to the end chunk: each must end within the bytes
// (DevIL takes seconds to refuse an image chunk claiming a gigabyte beyond them), and the
// ancillary ones stay within MOST_ANCILLARY_BYTES and MOST_COMPRESSED_CHUNKS.
bool pngChunksFit(const unsigned char* bytes, std::size_t size) {
    std::uint64_t ancillary = 0;
    int compressed = 0;
    std::size_t at = sizeof PNG_SIGNATURE;
    while (size - at >= PNG_CHUNK_FRAME) {
        const std::uint32_t length = bigEndian32(bytes + at);
        const unsigned char* type = bytes + at + 4;
        if (length > size - at - PNG_CHUNK_FRAME) {
            return false;
        }
        if (std::memcmp(type, "IEND", 4) == 0) {
            return true;
        }
        // The case of a type's first letter tells an ancillary chunk from a critical one.
        if ((type[0] & 0x20) != 0) {
            ancillary += length;
            if (std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0 ||
                std::memcmp(type, "iCCP", 4) == 0) {
                ++compressed;
            }
            if (ancillary > MOST_ANCILLARY_BYTES || compressed > MOST_COMPRESSED_CHUNKS) {
                return false;
            }
        }
        at += PNG_CHUNK_FRAME + length;
    }
    // Bytes left that cannot hold a chunk are one cut short.
    return at == size;
}

bool readPngLayout(const unsigned char* bytes, std::size_t size, PictureLayout& layout) {
    if (!pngChunksFit(bytes, size)) {
        return false;
    }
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

// The sizes of a PNG's decoded rows, once the transformations are set.
struct PngRows {
    std::uint32_t width, height;
    std::size_t rowBytes;
    int channels, bitDepth;
};

// Sets the transformations that give DevIL's layout and reads what they make of the header.
// Nothing of this frame changes after the setjmp.
bool startPngDecode(png_structp png, png_infop info, PngRows& rows) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_info(png, info);
    const int colourType = png_get_color_type(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        png_set_tRNS_to_alpha(png);
    }
    // A recorded gamma is left unapplied, as DevIL leaves it.
    if (png_get_bit_depth(png, info) == 16) {
        const std::uint16_t probe = 1;
        unsigned char first;
        std::memcpy(&first, &probe, 1);
        if (first == 1) {
            png_set_swap(png); // PNG stores the high byte first
        }
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    rows.width = png_get_image_width(png, info);
    rows.height = png_get_image_height(png, info);
    rows.rowBytes = png_get_rowbytes(png, info);
    rows.channels = png_get_channels(png, info);
    rows.bitDepth = png_get_bit_depth(png, info);
    return true;
}

// Decodes the rows into the pixels; an error comes back through the setjmp.
bool readPngRows(png_structp png, png_bytepp rowPointers) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_image(png, rowPointers);
    return true;
}

unsigned int glFormatFor(int channels) {
    switch (channels) {
    case 1:
        return GL_LUMINANCE;
    case 2:
        return GL_LUMINANCE_ALPHA;
    case 3:
        return GL_RGB;
    case 4:
        return GL_RGBA;
    default:
        return 0;
    }
}

// What a picture of these rows takes, refused where it would not fit in memory.
bool fitPixels(std::uint32_t height, std::size_t rowBytes, DecodedPicture& picture) {
    if (rowBytes == 0 || height == 0 ||
        height > std::numeric_limits<std::size_t>::max() / rowBytes) {
        return false;
    }
    // Left as new gives it: every byte is written by the decode.
    picture.pixelBytes = rowBytes * height;
    picture.pixels.reset(new unsigned char[picture.pixelBytes],
                         std::default_delete<unsigned char[]>());
    return true;
}

bool decodePng(const unsigned char* bytes, std::size_t size, DecodedPicture& picture) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    PngInput input{bytes, size, 0};
    PngRows rows{};
    bool decoded = false;
    if (info != nullptr) {
        png_set_read_fn(png, &input, readPngBytes);
        if (startPngDecode(png, info, rows) && glFormatFor(rows.channels) != 0 &&
            fitPixels(rows.height, rows.rowBytes, picture)) {
            std::vector<png_bytep> rowPointers(rows.height);
            for (std::uint32_t y = 0; y < rows.height; ++y) {
                rowPointers[y] = picture.pixels.get() + y * rows.rowBytes;
            }
            decoded = readPngRows(png, rowPointers.data());
        }
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (!decoded) {
        picture = DecodedPicture();
        return false;
    }
    picture.width = rows.width;
    picture.height = rows.height;
    picture.format = glFormatFor(rows.channels);
    picture.type = rows.bitDepth == 16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE;
    return true;
}

// libjpeg's error manager, with the way back to readJpegHeader on an error.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    bool cutShort = false; // libjpeg warned that the data ended early
};

void jpegFailed(j_common_ptr jpeg) {
    std::longjmp(reinterpret_cast<JpegErrors*>(jpeg->err)->back, 1);
}
// The warnings of a damaged file ("extraneous bytes before marker") say nothing to a player.
void jpegSaid(j_common_ptr) {}

// A warning (level -1) is counted and, where it says the data ended early, noted.
void jpegNoted(j_common_ptr jpeg, int level) {
    if (level < 0) {
        ++jpeg->err->num_warnings;
        if (jpeg->err->msg_code == JWRN_JPEG_EOF) {
            reinterpret_cast<JpegErrors*>(jpeg->err)->cutShort = true;
        }
    }
}

// Errors back to the setjmp, warnings kept quiet (counted in num_warnings).
void reportJpegErrors(jpeg_decompress_struct& jpeg, JpegErrors& errors) {
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.output_message = jpegSaid;
    errors.manager.emit_message = jpegNoted;
}

// The scans of a JPEG, counted by their markers. Segments are stepped over by their lengths,
// anything else (entropy-coded data, junk) byte by byte up to the next marker, as libjpeg does.
int jpegScans(const unsigned char* bytes, std::size_t size) {
    constexpr unsigned char END = 0xd9, SCAN = 0xda, FIRST_RESTART = 0xd0, LAST_RESTART = 0xd7;
    constexpr unsigned char STUFFED = 0x00, TEMPORARY = 0x01, FILL = 0xff;
    int scans = 0;
    std::size_t at = sizeof JPEG_START;
    while (size - at >= 2) {
        const unsigned char marker = bytes[at + 1];
        if (bytes[at] != 0xff || marker == FILL) {
            ++at;
            continue;
        }
        at += 2;
        if (marker == END) {
            break;
        }
        // Markers without a segment after them.
        if (marker == STUFFED || marker == TEMPORARY ||
            (marker >= FIRST_RESTART && marker <= LAST_RESTART)) {
            continue;
        }
        if (size - at < 2) {
            break;
        }
        scans += marker == SCAN ? 1 : 0;
        at += std::max<std::size_t>(std::size_t{bytes[at]} << 8 | bytes[at + 1], 2);
        at = std::min(at, size);
    }
    return scans;
}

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
    // Grey and alpha, and the four inks, have no layout that both decoders give alike.
    if (jpeg.num_components == 2 || jpeg.jpeg_color_space == JCS_CMYK ||
        jpeg.jpeg_color_space == JCS_YCCK) {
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

// Reads the header, then starts libjpeg's decode; an error comes back through the setjmp.
bool startJpegDecode(const unsigned char* bytes, std::size_t size, jpeg_decompress_struct& jpeg,
                     JpegErrors& errors) {
    PictureLayout layout;
    if (!readJpegHeader(bytes, size, jpeg, errors, layout)) {
        return false;
    }
    if (setjmp(errors.back) != 0) {
        return false;
    }
    jpeg_start_decompress(&jpeg);
    return true;
}

// Decodes the rows, top first, into the pixels.
bool readJpegRows(jpeg_decompress_struct& jpeg, JpegErrors& errors, unsigned char* pixels,
                  std::size_t rowBytes) {
    if (setjmp(errors.back) != 0) {
        return false;
    }
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW row = pixels + jpeg.output_scanline * rowBytes;
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    return true;
}

bool decodeJpeg(const unsigned char* bytes, std::size_t size, DecodedPicture& picture) {
    jpeg_decompress_struct jpeg{};
    JpegErrors errors;
    reportJpegErrors(jpeg, errors);
    bool decoded = false;
    if (startJpegDecode(bytes, size, jpeg, errors)) {
        const int channels = jpeg.output_components;
        const std::size_t rowBytes = std::size_t{jpeg.output_width} * channels;
        // Only grey and colour: DevIL has no layout of its own for a JPEG's four inks.
        if ((channels == 1 || channels == 3) && fitPixels(jpeg.output_height, rowBytes, picture)) {
            // Data cut short (filled in with grey) refuses the picture, as DevIL does; other
            // warnings, such as junk between segments, are passed over, as DevIL passes them.
            decoded =
                readJpegRows(jpeg, errors, picture.pixels.get(), rowBytes) && !errors.cutShort;
            picture.width = jpeg.output_width;
            picture.height = jpeg.output_height;
            picture.format = glFormatFor(channels);
            picture.type = GL_UNSIGNED_BYTE;
        }
    }
    jpeg_destroy_decompress(&jpeg);
    if (!decoded) {
        picture = DecodedPicture();
    }
    return decoded;
}

bool readJpegLayout(const unsigned char* bytes, std::size_t size, PictureLayout& layout) {
    if (jpegScans(bytes, size) > MOST_JPEG_SCANS) {
        return false;
    }
    jpeg_decompress_struct jpeg{};
    JpegErrors errors;
    reportJpegErrors(jpeg, errors);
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

bool decodePictureWithLibraries(const unsigned char* bytes, std::size_t size,
                                DecodedPicture& picture) {
    picture = DecodedPicture();
    if (startsWith(bytes, size, PNG_SIGNATURE, sizeof PNG_SIGNATURE)) {
        return decodePng(bytes, size, picture);
    }
    if (startsWith(bytes, size, JPEG_START, sizeof JPEG_START)) {
        return decodeJpeg(bytes, size, picture);
    }
    return false;
}
