// The texture cache: one load per path text, failures cached, pictures upright in a real window.
#include "render/TextureCache.h"
#include "render/Sprite.h"
#include "support/CraftedFiles.h"
#include "support/GlWindow.h"
#include "support/SpecialFiles.h"

#include <GL/gl.h>
#include <IL/il.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {
// What the cache handed DevIL's decoder last, and how often (ilLoadL is wrapped at link time).
struct DecoderCalls {
    int count = 0;
    ILenum type = 0;
    Bytes bytes;
};
DecoderCalls decoderCalls;
} // namespace

extern "C" ILboolean __real_ilLoadL(ILenum type, const void* lump, ILuint size);
extern "C" ILboolean __wrap_ilLoadL(ILenum type, const void* lump, ILuint size) {
    decoderCalls.count++;
    decoderCalls.type = type;
    const auto* bytes = static_cast<const unsigned char*>(lump);
    decoderCalls.bytes.assign(bytes, bytes + size);
    return __real_ilLoadL(type, lump, size);
}

namespace {

// Each fixture path lives in its own buffer for the whole run, as the game's constants do.
const std::string UPDOWN_PNG = fixturePath("img/updown.png");
const std::string UPDOWN_JPG = fixturePath("img/updown.jpg");
// The same picture as TGAs written by ImageMagick, bottom row first and top row first: a format
// DevIL decodes but the game does not ship, whose size no PNG or JPEG reader can tell.
const std::string UPDOWN_TGA_BOTTOM_UP = fixturePath("img/updown-bottomup.tga");
const std::string UPDOWN_TGA_TOP_DOWN = fixturePath("img/updown-topdown.tga");
// Colour indices, which OpenGL cannot take as they are.
const std::string UPDOWN_PALETTE_PNG = fixturePath("img/updown-palette.png");
const std::string LEFTRIGHT_PNG = fixturePath("img/leftright.png");
const std::string MISSING = fixturePath("img/no-such-picture.png");
const std::string BROKEN = fixturePath("img/broken.png");
// Equal texts in other buffers: the cache must treat them as other pictures.
const std::string LEFTRIGHT_COPY_A = fixturePath("img/leftright.png");
const std::string LEFTRIGHT_COPY_B = fixturePath("img/leftright.png");
const std::string UPDOWN_PNG_COPY = fixturePath("img/updown.png");
// White strips of 8192 and 8193 pixels, made with Python's zlib (1-bit PNG) and ImageMagick.
const std::string WIDE_8192_PNG = fixturePath("img/wide8192.png");
const std::string WIDE_8193_PNG = fixturePath("img/wide8193.png");
const std::string TALL_8193_JPG = fixturePath("img/tall8193.jpg");

class TextureCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { openTestWindow(); }
};

TEST_F(TextureCacheTest, SamePathTextLoadsOnceAndSharesTheRecord) {
    ::testing::internal::CaptureStdout();
    Texture* first = TextureCache::acquire(UPDOWN_PNG.c_str());
    Texture* second = TextureCache::acquire(UPDOWN_PNG.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Loaded texture " + UPDOWN_PNG + "\n");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->useCount, 2);
    EXPECT_NE(static_cast<int>(first->id), -1);
    EXPECT_EQ(first->path, UPDOWN_PNG.c_str());
}

TEST_F(TextureCacheTest, UnloadablePicturesAreReportedOnceAndCached) {
    for (const std::string* path : {&MISSING, &BROKEN}) {
        ::testing::internal::CaptureStdout();
        Texture* first = TextureCache::acquire(path->c_str());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Couldn't load texture " + *path + "\n");
        EXPECT_EQ(static_cast<int>(first->id), -1);
        EXPECT_EQ(first->path, nullptr);

        ::testing::internal::CaptureStdout();
        Texture* again = TextureCache::acquire(path->c_str());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(again, first);
        EXPECT_EQ(again->useCount, 2);
        EXPECT_EQ(static_cast<int>(again->id), -1);
    }
}

// None of these may be opened by the decoder: a FIFO would block for good, /dev/zero never ends.
// Pictures in other formats than PNG and JPEG are refused too: the check cannot read their size.
TEST_F(TextureCacheTest, WhatIsNotARegularFileIsReportedAsUnloadable) {
    const SpecialFiles& special = specialFiles();
    for (const std::string* path : {&special.folder, &special.fifo, &special.linkToZero,
                                    &UPDOWN_TGA_BOTTOM_UP, &UPDOWN_TGA_TOP_DOWN}) {
        ::testing::internal::CaptureStdout();
        Texture* texture = TextureCache::acquire(path->c_str());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Couldn't load texture " + *path + "\n");
        EXPECT_EQ(static_cast<int>(texture->id), -1);
        EXPECT_EQ(texture->path, nullptr);
    }
}

// The renderer here holds wider textures, and DevIL would decode all three: the side limit
// alone refuses them, before any decoding.
TEST_F(TextureCacheTest, PicturesWiderOrTallerThan8192AreRefused) {
    const struct {
        const std::string* path;
        bool loads;
    } cases[] = {
        {&WIDE_8192_PNG, true},
        {&WIDE_8193_PNG, false},
        {&TALL_8193_JPG, false},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        Texture* texture = TextureCache::acquire(c.path->c_str());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  (c.loads ? "Loaded texture " : "Couldn't load texture ") + *c.path + "\n");
        EXPECT_EQ(static_cast<int>(texture->id) != -1, c.loads) << *c.path;
    }
}

// Small files declaring huge pictures, however they hide the size: the header check refuses each
// one before DevIL sees a byte of it, in far less than a second.
TEST_F(TextureCacheTest, HugePicturesNeverReachTheDecoder) {
    constexpr int RGBA = 6; // PNG colour type
    static const struct {
        const char* label;
        std::string path;
    } cases[] = {
        {"65500 square jpeg behind a junk byte", writeTempFile(craftedJpeg(65500, 65500, 3, {0}))},
        {"65500 square jpeg behind a stuffed zero",
         writeTempFile(craftedJpeg(65500, 65500, 3, {0xff, 0}))},
        {"65500 square jpeg behind an empty APP1",
         writeTempFile(craftedJpeg(65500, 65500, 3, {0xff, 0xe1, 0, 0}))},
        {"65500 square grey jpeg", writeTempFile(craftedJpeg(65500, 65500, 1, {0}))},
        {"20000 square jpeg", writeTempFile(craftedJpeg(20000, 20000, 3))},
        {"65535 square png", writeTempFile(craftedPng(65535, 65535))},
        // Sides the renderer holds, but 192 MB and 128 MB of pixels.
        {"8192 square colour jpeg", writeTempFile(craftedJpeg(8192, 8192, 3))},
        {"4096 square 16-bit png", writeTempFile(craftedPng(4096, 4096, RGBA, 16))},
    };
    for (const auto& c : cases) {
        decoderCalls = {};
        ::testing::internal::CaptureStdout();
        Texture* texture = TextureCache::acquire(c.path.c_str());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Couldn't load texture " + c.path + "\n")
            << c.label;
        EXPECT_EQ(decoderCalls.count, 0) << c.label;
        EXPECT_EQ(static_cast<int>(texture->id), -1) << c.label;
    }
}

// What DevIL decodes is the buffer the check read, as the format the check found: the file is
// not opened a second time, where it could have been swapped.
TEST_F(TextureCacheTest, TheDecoderGetsTheCheckedBytes) {
    static const std::string png = fixturePath("img/updown.png");
    static const std::string smallJpeg = writeTempFile(craftedJpeg(16, 16, 3, {0}));
    for (const std::string* path : {&png, &smallJpeg}) {
        std::ifstream file(*path, std::ios::binary);
        const Bytes content{std::istreambuf_iterator<char>(file), {}};
        decoderCalls = {};
        ::testing::internal::CaptureStdout();
        TextureCache::acquire(path->c_str());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Loaded texture " + *path + "\n");
        EXPECT_EQ(decoderCalls.count, 1) << *path;
        EXPECT_EQ(decoderCalls.type, path == &smallJpeg ? IL_JPG : IL_PNG) << *path;
        EXPECT_EQ(decoderCalls.bytes, content) << *path;
    }
}

TEST_F(TextureCacheTest, EqualTextsInTwoBuffersAreTwoEntries) {
    const std::string& copyA = LEFTRIGHT_COPY_A;
    const std::string& copyB = LEFTRIGHT_COPY_B;
    ::testing::internal::CaptureStdout();
    Texture* a = TextureCache::acquire(copyA.c_str());
    Texture* b = TextureCache::acquire(copyB.c_str());
    const std::string lines = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines, "Loaded texture " + copyA + "\nLoaded texture " + copyB + "\n");
    EXPECT_NE(a, b);
    EXPECT_NE(a->id, b->id);
}

TEST_F(TextureCacheTest, ReleaseChangesNothing) {
    Texture* texture = TextureCache::acquire(UPDOWN_JPG.c_str());
    const Texture before = *texture;
    const size_t entries = TextureCache::entries.size();
    TextureCache::release(texture);
    EXPECT_EQ(texture->useCount, before.useCount);
    EXPECT_EQ(texture->id, before.id);
    EXPECT_EQ(TextureCache::entries.size(), entries);
    EXPECT_EQ(TextureCache::acquire(UPDOWN_JPG.c_str()), texture);
}

TEST_F(TextureCacheTest, NewTextureIsLeftBoundWithLinearFilteringAndRepeat) {
    Texture* texture = TextureCache::acquire(UPDOWN_PNG_COPY.c_str());
    GLint bound = 0, mag = 0, min = 0, wrapS = 0, wrapT = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(static_cast<GLuint>(bound), texture->id);
    EXPECT_EQ(mag, GL_LINEAR);
    EXPECT_EQ(min, GL_LINEAR);
    EXPECT_EQ(wrapS, GL_REPEAT);
    EXPECT_EQ(wrapT, GL_REPEAT);
}

struct OrientationCase {
    const std::string* path;
    // Colours expected near the picture's top, bottom, left and right edges.
    Rgba top, bottom, left, right;
};

bool near(const Rgba& a, const Rgba& b) {
    return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40;
}

// The first row of a picture file must show at the top of the screen, its first column at the
// left, whatever the format.
TEST_F(TextureCacheTest, PicturesAreDrawnUprightAndUnmirrored) {
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, lime{0, 255, 0, 255},
        yellow{255, 255, 0, 255};
    const OrientationCase cases[] = {
        {&UPDOWN_PNG, red, blue, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {&UPDOWN_JPG, red, blue, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {&UPDOWN_PALETTE_PNG, red, blue, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {&LEFTRIGHT_PNG, {-1, -1, -1, -1}, {-1, -1, -1, -1}, lime, yellow},
    };
    for (const OrientationCase& c : cases) {
        Sprite picture;
        picture.blend = false;
        picture.scale = {200.0f, 200.0f, 1.0f};
        picture.setTexture(c.path->c_str());
        glClear(GL_COLOR_BUFFER_BIT);
        picture.draw();
        if (c.top.r >= 0) {
            EXPECT_TRUE(near(readLogicalPixel(0.0f, 80.0f), c.top)) << *c.path << " top";
            EXPECT_TRUE(near(readLogicalPixel(0.0f, -80.0f), c.bottom)) << *c.path << " bottom";
        } else {
            EXPECT_TRUE(near(readLogicalPixel(-80.0f, 0.0f), c.left)) << *c.path << " left";
            EXPECT_TRUE(near(readLogicalPixel(80.0f, 0.0f), c.right)) << *c.path << " right";
        }
    }
}

} // namespace
