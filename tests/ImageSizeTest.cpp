// Picture sizes read from file headers alone: tiny crafted headers and the real fixtures.
#include "render/imagesize.h"
#include "support/GlWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// These 16 bytes stop after the chunk's type, so the first 12 are the signature and chunk length
// alone; the wrong-chunk case below cuts there to put another type in.
const Bytes PNG_START = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                         0,    0,   0,   13,  'I',  'H',  'D',  'R'};

// Takes its left side by value, so a chain of pieces grows one copy and the shared constants stay
// unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The size must not exceed what is there: resize would pad a shorter input with zeros instead of
// cutting it.
Bytes cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// A PNG's signature and IHDR with the given sides and the rest of the chunk.
Bytes png(unsigned w, unsigned h) {
    // Sides go in high byte first: 100000 becomes 0, 1, 0x86, 0xa0. The last four bytes, the
    // chunk's checksum, stay zero, so these cases pass only while the reader does not check it.
    return PNG_START + Bytes{static_cast<unsigned char>(w >> 24),
                             static_cast<unsigned char>(w >> 16),
                             static_cast<unsigned char>(w >> 8),
                             static_cast<unsigned char>(w),
                             static_cast<unsigned char>(h >> 24),
                             static_cast<unsigned char>(h >> 16),
                             static_cast<unsigned char>(h >> 8),
                             static_cast<unsigned char>(h),
                             8,
                             2,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0};
}

// A JPEG frame header (SOFn) for the given sides.
Bytes frame(int marker, unsigned w, unsigned h) {
    // The length 11 counts its own two bytes and all that follows. Height comes before width, and
    // each side keeps only its low 16 bits, so 65535 is the largest that fits.
    return {0xff,
            static_cast<unsigned char>(marker),
            0,
            11,
            8,
            static_cast<unsigned char>(h >> 8),
            static_cast<unsigned char>(h),
            static_cast<unsigned char>(w >> 8),
            static_cast<unsigned char>(w),
            1,
            1,
            0x11,
            0};
}

const Bytes SOI = {0xff, 0xd8};
// The length 16 counts itself but not the two marker bytes, so the next marker starts 18 bytes on.
const Bytes APP0 = {0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
// A Huffman table segment: its marker lies among the frame markers but carries no size.
const Bytes DHT = {0xff, 0xc4, 0, 4, 0, 0};
const Bytes SOS = {0xff, 0xda, 0, 8, 1, 1, 0, 0, 0x3f, 0};

// A BMP file header and the start of its info header: the info size, then the two sides.
Bytes bmp(unsigned infoSize, long w, long h) {
    Bytes b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
    // Appends the low n bytes of v, lowest first. A negative side wraps to two's complement on the
    // cast: -20000 in four bytes is e0 b1 ff ff.
    const auto put = [&b](unsigned long v, int n) {
        for (int i = 0; i < n; ++i) {
            b.push_back(static_cast<unsigned char>(v >> (8 * i)));
        }
    };
    put(infoSize, 4);
    // The 12-byte info header stores each side in two bytes, the larger one in four.
    const int side = infoSize == 12 ? 2 : 4;
    put(static_cast<unsigned long>(w), side);
    put(static_cast<unsigned long>(h), side);
    // The short form ends after 22 bytes and gets 20 zeros behind it; the other ends at 26 and
    // gets none.
    return b + Bytes(side == 2 ? 20 : 0, 0);
}

std::string writeTemp(const Bytes& bytes) {
    // The counter separates the files of one run, the process id those of test processes running
    // side by side.
    static int serial = 0;
    const std::string path = testing::TempDir() + "/imagesize-" + std::to_string(getpid()) + "-" +
                             std::to_string(serial++);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Apart from the first case the two sides differ, so swapping them fails. The GIF stores its sides
// low byte first: 0x10, 0x27 is 10000.
TEST(ImageSizeTest, SidesComeFromEachFormatsHeader) {
    const struct {
        const char* label;
        Bytes bytes;
        long width, height;
    } cases[] = {
        {"png", png(65535, 65535), 65535, 65535},
        {"png beyond 16 bits", png(100000, 3), 100000, 3},
        {"baseline jpeg after app0", SOI + APP0 + frame(0xc0, 640, 480) + SOS, 640, 480},
        {"progressive jpeg after a table", SOI + DHT + frame(0xc2, 65535, 2) + SOS, 65535, 2},
        {"jpeg with fill bytes before a marker", SOI + Bytes{0xff, 0xff} + frame(0xc1, 3, 9), 3, 9},
        {"gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 0x10, 0x27, 0xff, 0xff} + Bytes(16, 0), 10000,
         65535},
        {"bmp", bmp(40, 9000, 7), 9000, 7},
        {"bmp stored top-down", bmp(40, 12, -20000), 12, 20000},
        {"bmp with the oldest info header", bmp(12, 300, 200), 300, 200},
    };
    for (const auto& c : cases) {
        // No case expects -1, so a reader that returns true without setting a side is caught.
        long width = -1;
        long height = -1;
        EXPECT_TRUE(readImageSize(writeTemp(c.bytes).c_str(), width, height)) << c.label;
        EXPECT_EQ(width, c.width) << c.label;
        EXPECT_EQ(height, c.height) << c.label;
    }
}

// Several cases hold a plausible size that must not be used: the PNG cut at 20 bytes still has its
// whole width but no height, and the JPEG with an early scan has a complete frame after it.
TEST(ImageSizeTest, NoSizeWhereTheHeaderDoesNotGiveOne) {
    const struct {
        const char* label;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"png cut inside the header", cut(png(9000, 9000), 20)},
        {"png whose first chunk is not IHDR",
         cut(PNG_START, 12) + Bytes{'I', 'D', 'A', 'T'} + Bytes(13, 0)},
        {"jpeg whose scan comes before any frame", SOI + APP0 + SOS + frame(0xc0, 9000, 9000)},
        {"jpeg cut inside the frame header", SOI + Bytes{0xff, 0xc0, 0, 11, 8, 0x23}},
        {"jpeg segment running past the end", SOI + Bytes{0xff, 0xe1, 0xff, 0xff, 0, 0}},
        {"jpeg with junk where a marker belongs", SOI + Bytes{0x12, 0x34} + frame(0xc0, 1, 1)},
        {"text", Bytes(40, 'x')},
    };
    for (const auto& c : cases) {
        long width = -1;
        long height = -1;
        EXPECT_FALSE(readImageSize(writeTemp(c.bytes).c_str(), width, height)) << c.label;
    }
    long width = -1;
    long height = -1;
    // Here the file itself is missing, so opening it fails before there is any header to judge.
    EXPECT_FALSE(readImageSize("/no/such/picture.png", width, height));
}

// Each picture is one pixel on its short side, and the long side is the width in one and the
// height in the other, so mixed-up sides show in both formats.
TEST(ImageSizeTest, ShippedFormatsReadFromRealFiles) {
    const struct {
        const char* name;
        long width, height;
    } cases[] = {
        {"img/wide8193.png", 8193, 1},
        {"img/tall8193.jpg", 1, 8193},
    };
    for (const auto& c : cases) {
        long width = -1;
        long height = -1;
        EXPECT_TRUE(readImageSize(fixturePath(c.name).c_str(), width, height)) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

} // namespace
