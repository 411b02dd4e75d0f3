// Picture layouts read from memory by libpng's and libjpeg's header readers: crafted headers,
// the ways damaged files hide their size, and the real fixtures.
#include "render/picturecodec.h"
#include "platform/filebytes.h"
#include "support/CraftedFiles.h"
#include "support/GlWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr int GREY = 0, RGB = 2, PALETTE = 3, GREY_ALPHA = 4, RGBA = 6; // PNG colour types

bool layoutOf(const Bytes& bytes, PictureLayout& layout) {
    return readPictureLayout(bytes.data(), bytes.size(), layout);
}

// What precedes a JPEG's frame header in damaged files; the decoder skips each of them on its
// way to the frame, so the header reader must too, and find the size behind them.
const Bytes JUNK_BYTE = {0x00};
const Bytes STUFFED_ZERO = {0xff, 0x00};
const Bytes EMPTY_APP1 = {0xff, 0xe1, 0x00, 0x00};
const Bytes FILL_BYTES = {0xff, 0xff};

// A text chunk's data: its keyword, then `size` bytes in all.
Bytes text(std::size_t size) {
    const Bytes keyword = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    return keyword + Bytes(size - keyword.size(), ' ');
}

// `count` compressed text chunks of a few bytes each (a zlib stream of one stored block).
Bytes compressedTexts(int count) {
    const Bytes chunk = craftedPngChunk("zTXt", text(8) + Bytes{0, 0x78, 0x01, 0x01, 0x01, 0x00,
                                                                0xfe, 0xff, ' ', 0, 0x21, 0, 0x21});
    Bytes all;
    for (int i = 0; i < count; ++i) {
        all = all + chunk;
    }
    return all;
}

TEST(PictureCodecTest, LayoutIsWhatTheDecoderWouldMake) {
    const struct {
        const char* label;
        Bytes bytes;
        PictureFormat format;
        std::uint32_t width, height;
        int channels, bytesPerChannel;
    } cases[] = {
        {"png colour", craftedPng(65535, 65535), PictureFormat::Png, 65535, 65535, 3, 1},
        {"png beyond 16 bits", craftedPng(100000, 3), PictureFormat::Png, 100000, 3, 3, 1},
        {"png 16-bit colour and alpha", craftedPng(5, 7, RGBA, 16), PictureFormat::Png, 5, 7, 4, 2},
        {"png 1-bit grey", craftedPng(9, 9, GREY, 1), PictureFormat::Png, 9, 9, 1, 1},
        {"png with a megabyte of text",
         craftedPng(9, 9, RGB, 8, false, craftedPngChunk("tEXt", text(1 << 20))),
         PictureFormat::Png, 9, 9, 3, 1},
        {"png with four compressed texts", craftedPng(9, 9, RGB, 8, false, compressedTexts(4)),
         PictureFormat::Png, 9, 9, 3, 1},
        {"png grey with transparency", craftedPng(9, 9, GREY, 8, true), PictureFormat::Png, 9, 9, 2,
         1},
        {"png grey and alpha", craftedPng(9, 9, GREY_ALPHA), PictureFormat::Png, 9, 9, 2, 1},
        {"png palette", craftedPng(4, 4, PALETTE), PictureFormat::Png, 4, 4, 3, 1},
        {"png palette with transparency", craftedPng(4, 4, PALETTE, 8, true), PictureFormat::Png, 4,
         4, 4, 1},
        {"jpeg colour", craftedJpeg(640, 480, 3), PictureFormat::Jpeg, 640, 480, 3, 1},
        {"jpeg grey", craftedJpeg(3, 9, 1), PictureFormat::Jpeg, 3, 9, 1, 1},
        {"jpeg behind a junk byte", craftedJpeg(65500, 65500, 3, JUNK_BYTE), PictureFormat::Jpeg,
         65500, 65500, 3, 1},
        {"jpeg behind a stuffed zero", craftedJpeg(65500, 65500, 3, STUFFED_ZERO),
         PictureFormat::Jpeg, 65500, 65500, 3, 1},
        {"jpeg behind an empty APP1", craftedJpeg(65500, 65500, 3, EMPTY_APP1), PictureFormat::Jpeg,
         65500, 65500, 3, 1},
        {"jpeg behind fill bytes", craftedJpeg(20000, 20000, 1, FILL_BYTES), PictureFormat::Jpeg,
         20000, 20000, 1, 1},
    };
    for (const auto& c : cases) {
        PictureLayout layout;
        ASSERT_TRUE(layoutOf(c.bytes, layout)) << c.label;
        EXPECT_EQ(layout.format, c.format) << c.label;
        EXPECT_EQ(layout.width, c.width) << c.label;
        EXPECT_EQ(layout.height, c.height) << c.label;
        EXPECT_EQ(layout.channels, c.channels) << c.label;
        EXPECT_EQ(layout.bytesPerChannel, c.bytesPerChannel) << c.label;
    }
}

// Fail closed: whatever the header reader cannot read gives no layout at all.
TEST(PictureCodecTest, NoLayoutWhereTheHeaderReaderRefuses) {
    const Bytes png = craftedPng(9000, 9000);
    const Bytes jpeg = craftedJpeg(9000, 9000, 3);
    // The header chunk's checksum sits after the signature (8), its length and type (8) and
    // its 13 bytes of data.
    constexpr size_t PNG_HEADER_CRC_AT = 29;
    const Bytes soi = {0xff, 0xd8};
    const Bytes frameOnly =
        soi + Bytes{0xff, 0xc0, 0, 11, 8, 0x23, 0x28, 0x23, 0x28, 1, 1, 0x11, 0, 0xff, 0xd9};
    const struct {
        const char* label;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"png cut inside its header", Bytes(png.begin(), png.begin() + 20)},
        {"png with a damaged header checksum", withByte(png, PNG_HEADER_CRC_AT, 0)},
        {"png signature alone", Bytes(png.begin(), png.begin() + 8)},
        {"png with zero width", craftedPng(0, 5)},
        {"jpeg start alone", soi},
        {"jpeg cut inside its frame header", Bytes(jpeg.begin(), jpeg.begin() + 80)},
        {"jpeg frame without a scan", frameOnly},
        {"jpeg with zero height", craftedJpeg(5, 0, 3)},
        {"jpeg beyond the format's largest side", craftedJpeg(65501, 5, 3)},
        // libpng and DevIL would keep every text, inflated, before the first row.
        {"png with a megabyte and a byte of text",
         craftedPng(9, 9, RGB, 8, false, craftedPngChunk("tEXt", text((1 << 20) + 1)))},
        {"png with five compressed texts", craftedPng(9, 9, RGB, 8, false, compressedTexts(5))},
        {"png with a chunk running past the end",
         Bytes(png.begin(), png.end() - 12) + Bytes{0x3b, 0, 0, 0, 'I', 'D', 'A', 'T', 1, 2}},
        {"png cut inside its image data", Bytes(png.begin(), png.end() - 17)},
        {"png cut inside its end chunk", Bytes(png.begin(), png.end() - 3)},
        {"gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 0x10, 0x27, 0xff, 0xff} + Bytes(16, 0)},
        {"bmp", Bytes{'B', 'M'} + Bytes(52, 0)},
        {"text", Bytes(40, 'x')},
    };
    for (const auto& c : cases) {
        PictureLayout layout;
        EXPECT_FALSE(layoutOf(c.bytes, layout)) << c.label;
    }
}

// 65500 x 65500 x 3 is 12,870,750,000 bytes, which 32 bits wrap to 4,280,815,408.
TEST(PictureCodecTest, DecodedBytesDoNotWrap) {
    PictureLayout layout;
    layout.width = 65500;
    layout.height = 65500;
    layout.channels = 3;
    layout.bytesPerChannel = 1;
    EXPECT_EQ(decodedBytes(layout), 12870750000u);
    layout.width = layout.height = 0xffffffffu;
    layout.channels = 4;
    layout.bytesPerChannel = 2;
    EXPECT_EQ(decodedBytes(layout), UINT64_MAX);
}

TEST(PictureCodecTest, ShippedFormatsReadFromRealFiles) {
    const struct {
        const char* name;
        PictureFormat format;
        std::uint32_t width, height;
    } cases[] = {
        {"img/wide8193.png", PictureFormat::Png, 8193, 1},
        {"img/tall8193.jpg", PictureFormat::Jpeg, 1, 8193},
        {"img/updown.png", PictureFormat::Png, 8, 8},
        {"img/updown.jpg", PictureFormat::Jpeg, 16, 16},
    };
    for (const auto& c : cases) {
        Bytes bytes;
        ASSERT_TRUE(readWholeFile(fixturePath(c.name).c_str(), 1 << 20, bytes)) << c.name;
        PictureLayout layout;
        ASSERT_TRUE(layoutOf(bytes, layout)) << c.name;
        EXPECT_EQ(layout.format, c.format) << c.name;
        EXPECT_EQ(layout.width, c.width) << c.name;
        EXPECT_EQ(layout.height, c.height) << c.name;
    }
}

} // namespace
