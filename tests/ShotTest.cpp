// Puff chains: the short move, the chain's growth, fading, swelling, wrap, drawing and freeing.
#include "game/Shot.h"

#include "app/FrameClock.h"
#include "app/assets.h"
#include "render/TextureCache.h"
#include "support/GlWindow.h"
#include "support/Shows.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<Shot*> puffsOf(Shot& first) {
    std::vector<Shot*> puffs;
    for (Shot* shot = &first; shot != nullptr; shot = shot->next.get()) {
        puffs.push_back(shot);
    }
    return puffs;
}

class ShotTest : public testing::Test {
protected:
    static void SetUpTestSuite() { openTestWindow(); }
    // Far from every dt used here, so a use of the frame clock shows.
    void SetUp() override { frameDelta = 0.001f; }
};

TEST_F(ShotTest, NewPuffIsSmallOpaqueAndAlone) {
    Shot shot({1, 2, 0}, {3, 4, 0}, 1.5f);
    EXPECT_EQ(shot.position.x, 1.0f);
    EXPECT_EQ(shot.velocity.y, 4.0f);
    EXPECT_EQ(shot.life, 1.5f);
    EXPECT_EQ(shot.age, 0.0f);
    EXPECT_EQ(shot.scale.x, 10.0f);
    EXPECT_EQ(shot.color.a, 1.0f) << "faded only from the first update on";
    EXPECT_TRUE(shows(shot, SHOT_IMAGE));
    EXPECT_EQ(shot.next, nullptr);
    EXPECT_EQ(shot.tail(), &shot);
}

struct ChainCase {
    const char* name;
    float dt;
    int framesPerPuff; // frames each puff moves, which is also how often a new one appears
};

class ShotChain : public ShotTest, public testing::WithParamInterface<ChainCase> {};

// A puff moves while its age is below 0.02 s, then makes the next puff. At 0.01 the third age
// is the float nearest 0.02, just below it, so that puff still moves a third time.
TEST_P(ShotChain, PuffMovesItsFramesThenTheNextAppears) {
    const float dt = GetParam().dt;
    const int m = GetParam().framesPerPuff;
    const float step = 1000.0f * dt;
    Shot first({0, 0, 0}, {1000, 0, 0}, 5.0f);
    for (int frame = 1; frame <= 6 * m; ++frame) {
        first.update(dt);
        ASSERT_EQ(puffsOf(first).size(), static_cast<size_t>(1 + (frame - 1) / m))
            << "after frame " << frame;
    }
    // Every puff starts where the one before came to rest and moves m steps itself.
    const std::vector<Shot*> puffs = puffsOf(first);
    for (size_t i = 0; i < puffs.size(); ++i) {
        EXPECT_NEAR(puffs[i]->position.x, static_cast<float>((i + 1) * m) * step, 1e-3f)
            << "puff " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    FrameSteps, ShotChain,
    testing::Values(ChainCase{"Step30msMovesOnceNewPuffEveryFrame", 0.03f, 1},
                    ChainCase{"Step15msMovesTwiceNewPuffEverySecondFrame", 0.015f, 2},
                    ChainCase{"Step10msMovesThriceAgeJustBelow20ms", 0.01f, 3}),
    [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST_F(ShotTest, PuffMadeInUpdateIsAdvancedInTheSameFrame) {
    Shot first({0, 0, 0}, {1000, 0, 0}, 2.0f);
    first.update(0.03f);
    first.update(0.03f);
    ASSERT_NE(first.next, nullptr);
    const Shot& made = *first.next;
    EXPECT_FLOAT_EQ(made.color.a, 0.8f);
    EXPECT_FLOAT_EQ(made.scale.x, 10.75f);
    EXPECT_FLOAT_EQ(made.position.x, 60.0f);
    EXPECT_FLOAT_EQ(made.age, 0.03f);
    // It takes the first puff's life before that frame's count-down, then counts down itself.
    EXPECT_FLOAT_EQ(first.life, 1.94f);
    EXPECT_EQ(made.life, first.life);
    EXPECT_EQ(first.tail(), &made);
}

TEST_F(ShotTest, FirstPuffLifeCountsDownWhileResting) {
    Shot first({0, 0, 0}, {100, 0, 0}, 1.0f);
    for (int i = 0; i < 20; ++i) {
        first.update(0.03f);
    }
    EXPECT_NEAR(first.life, 0.4f, 1e-5f);
    EXPECT_NEAR(first.age, 0.6f, 1e-5f);
}

TEST_F(ShotTest, PuffSwellsEveryFrameEvenAtRest) {
    Shot first({0, 0, 0}, {100, 0, 0}, 1.0f);
    first.update(0.03f);
    first.update(0.03f);
    EXPECT_FLOAT_EQ(first.scale.x, 11.5562506f);
    EXPECT_EQ(first.scale.y, first.scale.x);
    EXPECT_EQ(first.scale.z, first.scale.x);
}

struct FadeCase {
    const char* name;
    float age;
    float alpha;
};

class ShotFade : public ShotTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(ShotFade, AlphaFallsWithAgeBeforeUpdateAndStopsAtZero) {
    Shot shot({0, 0, 0}, {0, 0, 0}, 1.0f);
    shot.age = GetParam().age;
    shot.update(0.03f);
    EXPECT_NEAR(shot.color.a, GetParam().alpha, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Ages, ShotFade,
    testing::Values(FadeCase{"NewPuff", 0.0f, 0.8f}, FadeCase{"At200ms", 0.2f, 0.5f},
                    FadeCase{"At500ms", 0.5f, 0.05f}, FadeCase{"ClearAt600ms", 0.6f, 0.0f},
                    FadeCase{"StaysClearAt3s", 3.0f, 0.0f}),
    [](const testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

struct ShotWrapCase {
    const char* name;
    float age;
    Vec3 position;
    Vec3 velocity;
    Vec3 expected;
};

class ShotWrap : public ShotTest, public testing::WithParamInterface<ShotWrapCase> {};

// A step of 0.03 s swells the puff to 10.75 before the wrap, so it reappears 5.375 outside.
TEST_P(ShotWrap, MovingPuffWrapsByItsOwnVelocityWithoutWind) {
    const ShotWrapCase& c = GetParam();
    Shot shot(c.position, c.velocity, 1.0f);
    shot.age = c.age;
    shot.update(0.03f);
    EXPECT_FLOAT_EQ(shot.position.x, c.expected.x);
    EXPECT_FLOAT_EQ(shot.position.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShotWrap,
    testing::Values(
        ShotWrapCase{
            "RightwardWrapsUsingSwollenSize", 0, {410, 0, 0}, {100, 0, 0}, {-405.375f, 0, 0}},
        ShotWrapCase{"DownwardWrapsToTop", 0, {0, -310, 0}, {0, -100, 0}, {0, 305.375f, 0}},
        ShotWrapCase{
            "NoWindSoVerticalPuffNeverWrapsSideways", 0, {500, 0, 0}, {0, 100, 0}, {500, 3, 0}},
        ShotWrapCase{"RestingPuffStaysOutside", 0.03f, {500, 0, 0}, {100, 0, 0}, {500, 0, 0}}),
    [](const testing::TestParamInfo<ShotWrapCase>& info) { return std::string(info.param.name); });

TEST_F(ShotTest, TailIsTheNewestPuff) {
    Shot first({0, 0, 0}, {100, 0, 0}, 1.0f);
    for (int i = 0; i < 4; ++i) {
        first.update(0.03f);
    }
    const std::vector<Shot*> puffs = puffsOf(first);
    ASSERT_EQ(puffs.size(), 4u);
    EXPECT_EQ(first.tail(), puffs.back());
    EXPECT_EQ(puffs[1]->tail(), puffs.back());
    EXPECT_EQ(puffs.back()->tail(), puffs.back());
}

Shot* append(Shot& tail, const Vec3& position, const Color& color) {
    tail.next = std::make_unique<Shot>(position, Vec3{}, 1.0f);
    tail.next->color = color;
    tail.next->blend = false;
    return tail.next.get();
}

// Untextured (the picture is missing in the tests' working directory), so each puff is a
// plain square in its own colour.
TEST_F(ShotTest, DrawChainDrawsEveryPuffInChainOrderPastHiddenOnes) {
    Shot first({0, 0, 0}, {}, 1.0f);
    first.color = {1, 0, 0, 1};
    first.blend = false;
    Shot* hidden = append(first, {100, 0, 0}, {1, 1, 1, 1});
    hidden->hidden = true;
    append(*hidden, {0, 0, 0}, {0, 0, 1, 1});
    append(*first.tail(), {-100, 0, 0}, {0, 1, 0, 1});

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    first.drawChain();

    const Rgba overlap = readLogicalPixel(0, 0);
    EXPECT_EQ(overlap.r, 0) << "the blue puff drawn later covers the red first one";
    EXPECT_EQ(overlap.b, 255);
    const Rgba gap = readLogicalPixel(100, 0);
    EXPECT_EQ(gap.r + gap.g + gap.b, 0) << "a hidden puff is not drawn";
    const Rgba last = readLogicalPixel(-100, 0);
    EXPECT_EQ(last.g, 255) << "the puffs behind a hidden one are still drawn";
}

// The test binary is linked with --wrap=glCallList: one call per quad drawn.
int quadsDrawn = 0;
extern "C" void __real_glCallList(GLuint list);
extern "C" void __wrap_glCallList(GLuint list) {
    ++quadsDrawn;
    __real_glCallList(list);
}

TEST_F(ShotTest, FadedOutPuffsAreNotDrawn) {
    Shot first({0, 0, 0}, {}, 1.0f); // blended, like every puff in the game
    first.color.a = 0.0f;
    Shot* faint = append(first, {50, 0, 0}, {1, 1, 1, 0.01f});
    faint->blend = true;
    Shot* opaque = append(*faint, {-50, 0, 0}, {1, 1, 1, 0.0f});
    opaque->blend = false; // unblended, opacity does not hide it
    quadsDrawn = 0;
    first.drawChain();
    EXPECT_EQ(quadsDrawn, 2);
}

// Builds a full-length chain and frees it through the first puff; the sanitizer build's leak
// checker fails this test if any puff is left behind, and its address checker if one is freed
// twice.
TEST_F(ShotTest, DestroyingFirstPuffFreesLongChain) {
    auto first = std::make_unique<Shot>(Vec3{-300, 0, 0}, Vec3{300, 0, 0}, 5.0f);
    for (int i = 0; i < 80; ++i) {
        first->update(0.03f);
    }
    ASSERT_EQ(puffsOf(*first).size(), 80u);
    first.reset();

    Shot* raw = new Shot({0, 0, 0}, {0, 300, 0}, 5.0f);
    for (int i = 0; i < 80; ++i) {
        raw->update(0.03f);
    }
    delete raw;
}

} // namespace
