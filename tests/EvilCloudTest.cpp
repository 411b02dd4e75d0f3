// Evil clouds: construction, the grow-in, the spin, the drift with the wind and the wrap.
#include "game/EvilCloud.h"

#include "app/FrameClock.h"
#include "app/assets.h"
#include "render/TextureCache.h"
#include "support/GlWindow.h"
#include "support/Shows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class EvilCloudTest : public testing::Test {
protected:
    static void SetUpTestSuite() { openTestWindow(); }
    // Far from every dt used here, so a use of the frame clock shows.
    void SetUp() override { frameDelta = 0.001f; }
};

TEST_F(EvilCloudTest, NewCloudTakesPlaceMotionSizeAndEvilFace) {
    const EvilCloud cloud({10, 20, 0}, {-5, 7, 0}, 40);
    EXPECT_EQ(cloud.position.x, 10.0f);
    EXPECT_EQ(cloud.position.y, 20.0f);
    EXPECT_EQ(cloud.velocity.x, -5.0f);
    EXPECT_EQ(cloud.velocity.y, 7.0f);
    EXPECT_EQ(cloud.scale.x, 40.0f);
    EXPECT_EQ(cloud.scale.y, 40.0f);
    EXPECT_EQ(cloud.scale.z, 40.0f);
    EXPECT_EQ(cloud.fullSize, 40.0f);
    EXPECT_TRUE(shows(cloud, EVIL_CLOUD_IMAGE));
    EXPECT_EQ(cloud.color.a, 0.7f);
    EXPECT_EQ(cloud.growTimer, 0.0f);
    EXPECT_EQ(cloud.spinTimer, 0.0f);
}

TEST_F(EvilCloudTest, MovesByDtWithWindAdded) {
    EvilCloud cloud({0, 0, 0}, {10, 20, 4}, 40);
    cloud.update(0.5f);
    EXPECT_EQ(cloud.position.x, 17.5f);
    EXPECT_EQ(cloud.position.y, 10.0f);
    EXPECT_EQ(cloud.position.z, 2.0f);
    EXPECT_EQ(cloud.velocity.x, 10.0f) << "the wind is not stored";
}

TEST_F(EvilCloudTest, GrowInStartsFromNothingAndEndsLittleBelowFullSize) {
    EvilCloud cloud({0, 0, 0}, {0, 0, 0}, 40);
    cloud.growTimer = 0.5f;
    cloud.update(0.03f);
    EXPECT_EQ(cloud.scale.x, 0.0f);
    int updates = 1;
    while (cloud.growTimer > 0.0f && updates < 100) {
        cloud.update(0.03f);
        ++updates;
    }
    // Seventeen steps: the last size is set with 0.02 s left, 0.48 of the way times two.
    EXPECT_EQ(updates, 17);
    EXPECT_NEAR(cloud.scale.x, 38.4f, 1e-4f);
    cloud.update(0.03f);
    cloud.update(0.03f);
    EXPECT_NEAR(cloud.scale.x, 38.4f, 1e-4f) << "nothing tops the size up to fullSize";
    EXPECT_EQ(cloud.scale.y, cloud.scale.x);
    EXPECT_EQ(cloud.scale.z, cloud.scale.x);
}

struct SpinCase {
    bool reverse;
    float firstAngle, lastAngle;
};

class EvilCloudSpin : public EvilCloudTest, public testing::WithParamInterface<SpinCase> {};

TEST_P(EvilCloudSpin, SpinLeavesSmallLastAngle) {
    EvilCloud cloud({0, 0, 0}, {0, 0, 0}, 40);
    cloud.spinTimer = 0.5f;
    cloud.spinReverse = GetParam().reverse;
    cloud.update(0.03f);
    EXPECT_FLOAT_EQ(cloud.angle, GetParam().firstAngle);
    for (int i = 0; i < 30; ++i) {
        cloud.update(0.03f);
    }
    // The last angle is set with 0.02 s left: 7.2 degrees, never returned to 0.
    EXPECT_NEAR(cloud.angle, GetParam().lastAngle, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Directions, EvilCloudSpin,
                         testing::Values(SpinCase{false, 180.0f, 7.2f},
                                         SpinCase{true, -180.0f, -7.2f}),
                         [](const testing::TestParamInfo<SpinCase>& info) {
                             return std::string(info.param.reverse ? "Reversed" : "Forward");
                         });

struct EvilWrapCase {
    const char* name;
    Vec3 position;
    Vec3 velocity;
    Vec3 expected;
};

class EvilCloudWrap : public EvilCloudTest, public testing::WithParamInterface<EvilWrapCase> {};

// Size 40: the edges trigger 20 beyond the arena. dt 0 keeps the positions exact.
TEST_P(EvilCloudWrap, WrapsByVelocityWithWind) {
    const EvilWrapCase& c = GetParam();
    EvilCloud cloud(c.position, c.velocity, 40);
    cloud.update(0.0f);
    EXPECT_EQ(cloud.position.x, c.expected.x);
    EXPECT_EQ(cloud.position.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EvilCloudWrap,
    testing::Values(
        EvilWrapCase{"StillInWindWrapsFromRightToLeft", {421, 0, 0}, {0, 0, 0}, {-420, 0, 0}},
        EvilWrapCase{"SlowLeftwardMotionLosesToWind", {421, 0, 0}, {-20, 0, 0}, {-420, 0, 0}},
        EvilWrapCase{
            "FastLeftwardMotionWrapsFromLeftToRight", {-421, 0, 0}, {-30, 0, 0}, {420, 0, 0}},
        // Against the wind at exactly wind speed: no sideways wrap, the vertical one still works.
        EvilWrapCase{"WindCancelledNeverWrapsSideways", {500, 0, 0}, {-25, 0, 0}, {500, 0, 0}},
        EvilWrapCase{
            "WindCancelledStillWrapsUpward", {-500, 321, 0}, {-25, 10, 0}, {-500, -320, 0}},
        EvilWrapCase{
            "WindCancelledStillWrapsDownward", {500, -321, 0}, {-25, -10, 0}, {500, 320, 0}}),
    [](const testing::TestParamInfo<EvilWrapCase>& info) { return std::string(info.param.name); });

} // namespace
