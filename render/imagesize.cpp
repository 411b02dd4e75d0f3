// Picture sizes from file headers: PNG's IHDR, JPEG's frame marker, GIF's screen, BMP's info.
#include "render/imagesize.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
constexpr unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int PNG_WIDTH_AT = 16; // after the signature, the first chunk's length and type
constexpr int BMP_INFO_SIZE_AT = 14;
constexpr int BMP_WIDTH_AT = 18;
constexpr long BMP_CORE_INFO_SIZE = 12; // the oldest info header, with 16-bit sides
constexpr int GIF_WIDTH_AT = 6;
// Bytes enough for every header above; JPEG is walked marker by marker instead.
constexpr size_t HEADER_BYTES = 26;

// JPEG markers: start of image, end of image, start of scan, and the marker-only ones.
constexpr int JPEG_SOI = 0xd8;
constexpr int JPEG_EOI = 0xd9;
constexpr int JPEG_SOS = 0xda;
constexpr int JPEG_TEM = 0x01;
constexpr int JPEG_RST0 = 0xd0;
constexpr int JPEG_RST7 = 0xd7;
// Frame markers C0 to CF carry the size, except these three, which share the range.
constexpr int JPEG_SOF_FIRST = 0xc0;
constexpr int JPEG_SOF_LAST = 0xcf;
constexpr int JPEG_DHT = 0xc4;
constexpr int JPEG_JPG = 0xc8;
constexpr int JPEG_DAC = 0xcc;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

long bigEndian(const unsigned char* bytes, int count) {
    long value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

long littleEndian(const unsigned char* bytes, int count) {
    long value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

bool isFrameMarker(int marker) {
    return marker >= JPEG_SOF_FIRST && marker <= JPEG_SOF_LAST && marker != JPEG_DHT &&
           marker != JPEG_JPG && marker != JPEG_DAC;
}

// Walks the segments after the start-of-image marker up to the first frame header.
bool readJpegSize(std::FILE* file, long& width, long& height) {
    for (;;) {
        int byte = std::fgetc(file);
        if (byte != 0xff) {
            return false;
        }
        // Any number of 0xff fill bytes may come before a marker.
        while (byte == 0xff) {
            byte = std::fgetc(file);
        }
        const int marker = byte;
        if (marker == EOF || marker == JPEG_EOI || marker == JPEG_SOS) {
            return false;
        }
        if (marker == JPEG_SOI || marker == JPEG_TEM ||
            (marker >= JPEG_RST0 && marker <= JPEG_RST7)) {
            continue;
        }
        unsigned char length[2];
        if (std::fread(length, 1, 2, file) != 2 || bigEndian(length, 2) < 2) {
            return false;
        }
        if (isFrameMarker(marker)) {
            // Sample precision, then the height and the width.
            unsigned char frame[5];
            if (std::fread(frame, 1, sizeof frame, file) != sizeof frame) {
                return false;
            }
            height = bigEndian(frame + 1, 2);
            width = bigEndian(frame + 3, 2);
            return true;
        }
        if (std::fseek(file, bigEndian(length, 2) - 2, SEEK_CUR) != 0) {
            return false;
        }
    }
}
} // namespace

bool readImageSize(const char* path, long& width, long& height) {
    File file(std::fopen(path, "rb"));
    if (!file) {
        return false;
    }
    unsigned char header[HEADER_BYTES];
    const size_t got = std::fread(header, 1, sizeof header, file.get());
    if (got >= 2 && header[0] == 0xff && header[1] == JPEG_SOI) {
        return std::fseek(file.get(), 2, SEEK_SET) == 0 && readJpegSize(file.get(), width, height);
    }
    if (got < HEADER_BYTES) {
        return false;
    }
    if (std::memcmp(header, PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0 &&
        std::memcmp(header + PNG_WIDTH_AT - 4, "IHDR", 4) == 0) {
        width = bigEndian(header + PNG_WIDTH_AT, 4);
        height = bigEndian(header + PNG_WIDTH_AT + 4, 4);
        return true;
    }
    if (std::memcmp(header, "GIF87a", 6) == 0 || std::memcmp(header, "GIF89a", 6) == 0) {
        width = littleEndian(header + GIF_WIDTH_AT, 2);
        height = littleEndian(header + GIF_WIDTH_AT + 2, 2);
        return true;
    }
    if (header[0] == 'B' && header[1] == 'M') {
        if (littleEndian(header + BMP_INFO_SIZE_AT, 4) == BMP_CORE_INFO_SIZE) {
            width = littleEndian(header + BMP_WIDTH_AT, 2);
            height = littleEndian(header + BMP_WIDTH_AT + 2, 2);
            return true;
        }
        // Signed 32-bit sides; a negative height means the rows are stored top-down.
        const auto side = [](long value) {
            const long signedValue = value >= 0x80000000L ? value - 0x100000000L : value;
            return signedValue < 0 ? -signedValue : signedValue;
        };
        width = side(littleEndian(header + BMP_WIDTH_AT, 4));
        height = side(littleEndian(header + BMP_WIDTH_AT + 4, 4));
        return true;
    }
    return false;
}
