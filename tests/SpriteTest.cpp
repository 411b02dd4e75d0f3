// The sprite draw: what reaches OpenGL (counted through linker-wrapped GL entry points) and what
// a rendered frame shows.
#include "render/Sprite.h"
#include "app/renderstate.h"
#include "render/TextureCache.h"
#include "support/GlWindow.h"

#include <GL/gl.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>

// The test binary is linked with --wrap for these entry points, so every call the game's code
// makes lands here first.
std::map<std::string, int> glCalls;

extern "C" {
#define COUNTED(name, params, args)                                                                \
    void __real_##name params;                                                                     \
    void __wrap_##name params {                                                                    \
        glCalls[#name]++;                                                                          \
        __real_##name args;                                                                        \
    }
COUNTED(glEnable, (GLenum cap), (cap))
COUNTED(glDisable, (GLenum cap), (cap))
COUNTED(glBindTexture, (GLenum target, GLuint id), (target, id))
COUNTED(glBlendFunc, (GLenum s, GLenum d), (s, d))
COUNTED(glMatrixMode, (GLenum mode), (mode))
COUNTED(glPushMatrix, (), ())
COUNTED(glCallList, (GLuint list), (list))
#undef COUNTED
GLuint __real_glGenLists(GLsizei range);
GLuint __wrap_glGenLists(GLsizei range) {
    glCalls["glGenLists"]++;
    return __real_glGenLists(range);
}
}

namespace {

const std::string UPDOWN = fixturePath("img/updown.png");
const std::string LEFTRIGHT = fixturePath("img/leftright.png");

int totalCalls() {
    int total = 0;
    for (const auto& entry : glCalls) {
        total += entry.second;
    }
    return total;
}

class SpriteDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { openTestWindow(); }
    void SetUp() override {
        // Start every test from OpenGL's own initial state, which the caches describe.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        boundTexture = -1;
        blendEnabled = false;
        glCalls.clear();
    }
};

TEST(SpriteQuad, NotBuiltWithoutAContextThenBuiltOnce) {
    Sprite early;
    EXPECT_EQ(UnitQuad, 0u);
    EXPECT_EQ(glCalls["glGenLists"], 0);
    openTestWindow();
    Sprite first, second;
    EXPECT_NE(UnitQuad, 0u);
    EXPECT_EQ(glCalls["glGenLists"], 1);
}

TEST_F(SpriteDraw, HiddenSpriteMakesNoCall) {
    Sprite sprite;
    sprite.setTexture(UPDOWN.c_str());
    sprite.hidden = true;
    glCalls.clear();
    sprite.draw();
    EXPECT_EQ(totalCalls(), 0);
    EXPECT_EQ(boundTexture, -1);
    EXPECT_FALSE(blendEnabled);
}

TEST_F(SpriteDraw, SameTextureTwiceBindsOnce) {
    Sprite a, b;
    a.setTexture(UPDOWN.c_str());
    b.setTexture(UPDOWN.c_str());
    glCalls.clear();
    a.draw();
    b.draw();
    EXPECT_EQ(glCalls["glBindTexture"], 1);
    EXPECT_EQ(glCalls["glEnable"], 2); // texturing once, blending once
    EXPECT_EQ(boundTexture, static_cast<int>(a.texture->id));
}

TEST_F(SpriteDraw, UntexturedSpriteDisablesTexturingAndNextTexturedReenables) {
    Sprite textured, flat, again;
    textured.blend = flat.blend = again.blend = false;
    textured.setTexture(UPDOWN.c_str());
    again.setTexture(LEFTRIGHT.c_str());
    Texture failed;
    flat.texture = &failed; // a picture that failed to load: id -1
    glCalls.clear();

    textured.draw();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    flat.draw();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(boundTexture, -1);
    again.draw();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glCalls["glEnable"], 2);
    EXPECT_EQ(glCalls["glDisable"], 1);
    EXPECT_EQ(glCalls["glBindTexture"], 2);
}

TEST_F(SpriteDraw, BlendingIsSwitchedOnlyWhenItChanges) {
    Sprite a, b, opaque;
    opaque.blend = false;
    a.draw();
    b.draw();
    EXPECT_EQ(glCalls["glBlendFunc"], 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    opaque.draw();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glCalls["glDisable"], 1);
    EXPECT_EQ(glCalls["glCallList"], 3);
}

TEST_F(SpriteDraw, TextureTransformLeavesTheTextureMatrixAsFound) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(2.0f, 3.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    GLfloat before[16], after[16];
    glGetFloatv(GL_TEXTURE_MATRIX, before);

    Sprite layer;
    layer.texTransform = true;
    layer.texOffset = {0.25f, -0.5f};
    layer.draw();

    glGetFloatv(GL_TEXTURE_MATRIX, after);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(before[i], after[i]) << i;
    }
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    glCalls.clear();
    Sprite plain;
    plain.draw();
    EXPECT_EQ(glCalls["glMatrixMode"], 0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(SpriteDraw, TextureOffsetScrollsThePicture) {
    Sprite layer;
    layer.blend = false;
    layer.scale = {200.0f, 200.0f, 1.0f};
    layer.setTexture(UPDOWN.c_str());
    layer.texTransform = true;
    glClear(GL_COLOR_BUFFER_BIT);
    layer.texOffset = {0.0f, 0.5f}; // half a picture: blue moves to the top
    layer.draw();
    const Rgba top = readLogicalPixel(0.0f, 80.0f);
    EXPECT_GT(top.b, 200);
    EXPECT_LT(top.r, 60);
}

struct PixelCase {
    const char* what;
    float x, y;
    bool covered;
};

// An untextured sprite at (100, 50), 40 wide and 20 high, turned 90 degrees with a pivot of
// (30, 0): after the turn the pivot points up, so its centre is at (100, 80) and it is 20 wide
// and 40 high on screen. Tinted orange at half alpha over black.
TEST_F(SpriteDraw, FrameShowsTransformTintAndAlpha) {
    Sprite sprite;
    sprite.position = {100.0f, 50.0f, 0.0f};
    sprite.scale = {40.0f, 20.0f, 1.0f};
    sprite.angle = 90.0f;
    sprite.pivot = {30.0f, 0.0f, 0.0f};
    sprite.color = {1.0f, 0.5f, 0.0f, 0.5f};
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    sprite.draw();
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);

    const PixelCase cases[] = {
        {"centre", 100.0f, 80.0f, true},        {"near top", 100.0f, 97.0f, true},
        {"above top", 100.0f, 103.0f, false},   {"near right", 108.0f, 80.0f, true},
        {"beyond right", 112.0f, 80.0f, false}, {"unpivoted centre", 100.0f, 50.0f, false},
    };
    for (const PixelCase& c : cases) {
        const Rgba p = readLogicalPixel(c.x, c.y);
        if (c.covered) {
            EXPECT_NEAR(p.r, 128, 2) << c.what;
            EXPECT_NEAR(p.g, 64, 2) << c.what;
            EXPECT_EQ(p.b, 0) << c.what;
        } else {
            EXPECT_EQ(p.r + p.g + p.b, 0) << c.what;
        }
    }
}

bool near(const Rgba& p, int r, int g, int b) {
    return std::abs(p.r - r) < 40 && std::abs(p.g - g) < 40 && std::abs(p.b - b) < 40;
}

// Starts up as the game does (window, fixed render state, the first picture loaded and left
// bound), then draws one sprite, flat green or the up-down picture. The exit status says how it
// went: 0 drawn right, 3 caches not matching OpenGL, 4 wrong pixels.
int startUpAndDrawFirst(bool textured) {
    openTestWindow();
    setFixedRenderState();
    TextureCache::acquire(UPDOWN.c_str());
    if (glIsEnabled(GL_TEXTURE_2D) != (boundTexture != -1) ||
        glIsEnabled(GL_BLEND) != blendEnabled) {
        return 3;
    }
    Sprite first;
    first.blend = false;
    first.scale = {200.0f, 200.0f, 1.0f};
    glClear(GL_COLOR_BUFFER_BIT);
    if (textured) {
        first.setTexture(UPDOWN.c_str());
        first.draw();
        return near(readLogicalPixel(0.0f, 80.0f), 255, 0, 0) &&
                       near(readLogicalPixel(0.0f, -80.0f), 0, 0, 255)
                   ? 0
                   : 4;
    }
    first.color = {0.0f, 1.0f, 0.0f, 1.0f};
    first.draw();
    return near(readLogicalPixel(0.0f, 80.0f), 0, 255, 0) &&
                   near(readLogicalPixel(0.0f, -80.0f), 0, 255, 0)
               ? 0
               : 4;
}

// What start-up leaves behind must be what the caches believe, or the very first draw of a run
// goes wrong: a flat sprite tinted by a stray texture, or a picture drawn with texturing off.
TEST(SpriteFirstDraw, FirstSpriteAfterStartUpIsDrawnRight) {
    // Each case in a fresh process: the caches start out only once per run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool textured : {false, true}) {
        EXPECT_EXIT(std::_Exit(startUpAndDrawFirst(textured)), ::testing::ExitedWithCode(0), "")
            << (textured ? "textured first" : "untextured first");
    }
}

TEST(SpriteRecord, AssigningAFreshSpriteRestoresEveryDefault) {
    Texture texture;
    Sprite used;
    used.position = {1, 2, 3};
    used.pivot = {4, 5, 6};
    used.scale = {7, 8, 9};
    used.angle = 10;
    used.color = {0.1f, 0.2f, 0.3f, 0.4f};
    used.blend = false;
    used.hidden = true;
    used.texOffset = {1, 1};
    used.texScale = {2, 2};
    used.texTransform = true;
    used.texture = &texture;
    used = Sprite();
    const Sprite fresh;
    EXPECT_EQ(std::memcmp(&used.position, &fresh.position, sizeof(Vec3)), 0);
    EXPECT_EQ(std::memcmp(&used.pivot, &fresh.pivot, sizeof(Vec3)), 0);
    EXPECT_EQ(used.scale.x, 1.0f);
    EXPECT_EQ(used.angle, 0.0f);
    EXPECT_EQ(used.color.a, 1.0f);
    EXPECT_TRUE(used.blend);
    EXPECT_FALSE(used.hidden);
    EXPECT_EQ(used.texScale.u, 1.0f);
    EXPECT_FALSE(used.texTransform);
    EXPECT_EQ(used.texture, nullptr);
}

} // namespace
