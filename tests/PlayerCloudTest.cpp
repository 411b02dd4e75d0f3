// The player's cloud: turning, damping, drift, wrap, the recovery pulse, faces and hurts.
#include "game/PlayerCloud.h"

#include "app/FrameClock.h"
#include "app/assets.h"
#include "render/TextureCache.h"
#include "support/GlWindow.h"
#include "support/Shows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// What the gameplay screen does when the player blows.
void blow(PlayerCloud& cloud) {
    // The angle is in degrees, and at 0 the push is straight up: (0, 75). At 90 it is (-75, 0), so
    // a growing angle turns the cloud anticlockwise. The push adds to the velocity the cloud
    // already has.
    const double a = cloud.angle * 3.14159265358979 / 180.0;
    cloud.velocity.x += static_cast<float>(75.0 * -std::sin(a));
    cloud.velocity.y += static_cast<float>(75.0 * std::cos(a));
    // During recovery, below age 6, the face is left alone, but the timer below is still started.
    if (cloud.age >= 6.0f) {
        cloud.setTexture(CLOUD_SHOOT_IMAGE);
    }
    // A quarter of a second, which update() counts down by dt before it puts the normal face back.
    cloud.blowTimer = 0.25f;
}

// A cloud that has finished its start-up recovery and shows the normal face.
PlayerCloud recoveredCloud() {
    // Age and face are set by hand because update() changes the face as it crosses age 6. A cloud
    // that starts at 6 never makes that crossing, so without setTexture() it would stay faceless.
    PlayerCloud cloud;
    cloud.age = 6.0f;
    cloud.setTexture(CLOUD_NORMAL_IMAGE);
    return cloud;
}

class PlayerCloudTest : public testing::Test {
protected:
    // The window is opened once for the suite, before any test makes a cloud or sets a texture.
    static void SetUpTestSuite() { openTestWindow(); }
    // frameDelta is a global that some tests change, so it is put back before each test. At 0.03
    // it equals the dt most tests pass; a test that must tell the two clocks apart sets it to
    // 0.01.
    void SetUp() override { frameDelta = 0.03f; }
};

TEST_F(PlayerCloudTest, FreshCloudIsWholeStillAndFaceless) {
    const PlayerCloud cloud;
    EXPECT_EQ(cloud.health, 1.0f);
    EXPECT_EQ(cloud.age, 0.0f);
    // A timer of -1 means that no blow is running: update() ends the shoot face for a timer
    // between 0 and dt, which a negative one can't be.
    EXPECT_EQ(cloud.blowTimer, -1.0f);
    EXPECT_EQ(cloud.velocity.x, 0.0f);
    EXPECT_EQ(cloud.velocity.y, 0.0f);
    EXPECT_EQ(cloud.scale.x, 50.0f);
    EXPECT_EQ(cloud.scale.y, 50.0f);
    EXPECT_EQ(cloud.scale.z, 50.0f);
    EXPECT_EQ(cloud.color.a, 0.7f);
    // Other tests rely on this null texture: it stays null until recovery ends, which is how they
    // detect the end.
    EXPECT_EQ(cloud.texture, nullptr);
}

struct TurnCase {
    const char* name;
    bool right, left;
    float expectedAngle;
};

// Deriving from the fixture keeps its window and frameDelta set-up for the parameterised cases.
// The other case classes below do the same.
class PlayerCloudTurn : public PlayerCloudTest, public testing::WithParamInterface<TurnCase> {};

// With frameDelta 0.01 a turn is 4.8 degrees, whatever dt says.
TEST_P(PlayerCloudTurn, TurnsByFrameClockAndRightWinsWhenBothAreHeld) {
    // The rate is 480 degrees a second, so right takes 10 to 5.2 and left takes it to 14.8. If dt
    // drove the turn, 0.03 would give 14.4 degrees instead of 4.8.
    frameDelta = 0.01f;
    PlayerCloud cloud;
    cloud.angle = 10.0f;
    cloud.update(0.03f, GetParam().right, GetParam().left);
    EXPECT_FLOAT_EQ(cloud.angle, GetParam().expectedAngle);
}

// The lambda turns each name field into part of the test's name, so names must be unique and made
// of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Flags, PlayerCloudTurn,
    testing::Values(TurnCase{"NoKey", false, false, 10.0f}, TurnCase{"Right", true, false, 5.2f},
                    TurnCase{"Left", false, true, 14.8f}, TurnCase{"Both", true, true, 5.2f}),
    [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerCloudTest, AngleIsNeverWrapped) {
    PlayerCloud cloud;
    cloud.angle = -355.0f;
    // A right turn of 480 * 0.03 = 14.4 degrees passes -360 and goes on to -369.4, so code that
    // reads the angle must accept values outside a single turn.
    cloud.update(0.03f, true, false);
    EXPECT_FLOAT_EQ(cloud.angle, -369.4f);
}

TEST_F(PlayerCloudTest, DampingUsesFrameClockAndMovingUsesDtWithWind) {
    frameDelta = 0.01f;
    PlayerCloud cloud;
    cloud.velocity = {100.0f, -40.0f, 0.0f};
    // With dt as the damping clock, x would drop to 98.95 instead of 99.65. The exact comparisons
    // also pin the order of the float operations.
    cloud.update(0.03f, false, false);
    // Damped by 0.35 per second over 0.01 s, before the move; the wind is not kept.
    EXPECT_EQ(cloud.velocity.x, 99.6500015f);
    EXPECT_EQ(cloud.velocity.y, -39.8600006f);
    // (99.65 + 25) * 0.03 and -39.86 * 0.03.
    EXPECT_EQ(cloud.position.x, 3.73950005f);
    EXPECT_EQ(cloud.position.y, -1.19579995f);
}

// ownVx is the cloud's velocity without the wind of 25. A dt of 0 keeps the cloud in place, so
// such a case tests the wrap decision alone.
struct PlayerWrapCase {
    const char* name;
    float x;
    float ownVx;
    float dt;
    float expectedX;
};

class PlayerCloudWrap : public PlayerCloudTest,
                        public testing::WithParamInterface<PlayerWrapCase> {};

// The sign of velocity plus wind decides: about -10 + 25 is still rightward and wraps at 430,
// while about -50 + 25 is leftward and stays. From 424.5 the wind alone moves the cloud 0.75, to
// 425.25, and it reappears at -425.
TEST_P(PlayerCloudWrap, WrapsSidewaysByVelocityWithWind) {
    const PlayerWrapCase& c = GetParam();
    PlayerCloud cloud;
    cloud.position.x = c.x;
    cloud.velocity.x = c.ownVx;
    cloud.update(c.dt, false, false);
    EXPECT_EQ(cloud.position.x, c.expectedX);
}

// The fresh cloud is 50 wide, so it wraps once its centre passes 425.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerCloudWrap,
    testing::Values(
        PlayerWrapCase{"FreshCloudAtEdgeStays", 425.0f, 0.0f, 0.0f, 425.0f},
        PlayerWrapCase{"FreshCloudJustBeyondEdgeWrapsFromRightToLeft",
                       std::nextafter(425.0f, 500.0f), 0.0f, 0.0f, -425.0f},
        PlayerWrapCase{"WindAloneCarriesCloudOverEdge", 424.5f, 0.0f, 0.03f, -425.0f},
        PlayerWrapCase{"WindOutweighsSlowLeftwardMotion", 430.0f, -10.0f, 0.0f, -425.0f},
        PlayerWrapCase{"FastLeftwardMotionNeverWrapsAtRightEdge", 430.0f, -50.0f, 0.0f, 430.0f}),
    [](const testing::TestParamInfo<PlayerWrapCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(PlayerCloudTest, WrapsVerticallyByOwnVelocityOnly) {
    PlayerCloud cloud;
    // The smallest float above 325, the vertical limit, puts the cloud just outside. With no
    // vertical velocity it stays there; the upward velocity set below makes it reappear at the
    // bottom.
    cloud.position.y = std::nextafter(325.0f, 400.0f);
    cloud.update(0.0f, false, false);
    EXPECT_EQ(cloud.position.y, std::nextafter(325.0f, 400.0f)) << "the wind is not vertical";
    cloud.velocity.y = 10.0f;
    cloud.update(0.0f, false, false);
    EXPECT_EQ(cloud.position.y, -325.0f);
}

struct PulseCase {
    const char* name;
    float age;
    float expectedAlpha;
};

class PlayerCloudPulse : public PlayerCloudTest, public testing::WithParamInterface<PulseCase> {};

// One cycle per second around 0.425, taken at the age before the update (dt 0.25 would put the
// later age a quarter cycle on). Pi is 3.14159 here, which the half-second and five-second
// cases show: full pi would give 0.425 at both.
TEST_P(PlayerCloudPulse, AlphaFollowsSineOfAgeBeforeUpdate) {
    PlayerCloud cloud;
    // The oldest case ends at 5.25, short of 6, so the end of recovery can't overwrite the pulse's
    // alpha.
    cloud.age = GetParam().age;
    cloud.update(0.25f, false, false);
    EXPECT_FLOAT_EQ(cloud.color.a, GetParam().expectedAlpha);
}

INSTANTIATE_TEST_SUITE_P(Ages, PlayerCloudPulse,
                         testing::Values(PulseCase{"Age0IsMiddle", 0.0f, 0.425f},
                                         PulseCase{"Age250msIsPeak", 0.25f, 0.7f},
                                         PulseCase{"Age500msJustAboveMiddle", 0.5f, 0.42500073f},
                                         PulseCase{"Age750msIsTrough", 0.75f, 0.15f},
                                         PulseCase{"Age5sJustBelowMiddle", 5.0f, 0.42499271f}),
                         [](const testing::TestParamInfo<PulseCase>& info) {
                             return std::string(info.param.name);
                         });

struct RecoveryCase {
    const char* name;
    float age;
    float dt;
    bool ends;
};

class PlayerCloudRecovery : public PlayerCloudTest,
                            public testing::WithParamInterface<RecoveryCase> {};

// The sum is tested with "at least": 5.96 + 0.03 falls short, 5.98 + 0.03 passes, and 5.5 + 0.5 is
// exactly 6 in float and counts as reached.
TEST_P(PlayerCloudRecovery, EndsInUpdateWhereAgePlusDtReachesSix) {
    const RecoveryCase& c = GetParam();
    PlayerCloud cloud;
    cloud.age = c.age;
    cloud.update(c.dt, false, false);
    if (c.ends) {
        EXPECT_TRUE(shows(cloud, CLOUD_NORMAL_IMAGE));
        EXPECT_EQ(cloud.color.a, 0.7f);
    } else {
        EXPECT_EQ(cloud.texture, nullptr);
        // At age 5.96 the pulse gives about 0.36, well away from the resting 0.7.
        EXPECT_NE(cloud.color.a, 0.7f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerCloudRecovery,
                         testing::Values(RecoveryCase{"StillShortOfSix", 5.96f, 0.03f, false},
                                         RecoveryCase{"PassesSix", 5.98f, 0.03f, true},
                                         RecoveryCase{"LandsExactlyOnSix", 5.5f, 0.5f, true}),
                         [](const testing::TestParamInfo<RecoveryCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PlayerCloudTest, FreshCloudRecoversInTheTwoHundredthUpdateOfThirtyMilliseconds) {
    PlayerCloud cloud;
    cloud.update(0.03f, false, false);
    EXPECT_FLOAT_EQ(cloud.color.a, 0.425f) << "the pulse starts at its middle";
    int updates = 1;
    float ageBefore = 0.0f;
    // The cap of 1000 makes the test fail instead of hanging if the face never appears.
    while (cloud.texture == nullptr && updates < 1000) {
        ageBefore = cloud.age;
        cloud.update(0.03f, false, false);
        ++updates;
    }
    // 199 steps of 0.03f add up to just under 6, the 200th to just over.
    EXPECT_EQ(updates, 200);
    EXPECT_LT(ageBefore, 6.0f);
    EXPECT_GE(cloud.age, 6.0f);
    EXPECT_TRUE(shows(cloud, CLOUD_NORMAL_IMAGE));
    EXPECT_EQ(cloud.color.a, 0.7f);
}

TEST_F(PlayerCloudTest, RecoveredCloudKeepsItsAlpha) {
    PlayerCloud cloud = recoveredCloud();
    // 0.3 is neither the 0.425 the pulse would give at age 6 nor the 0.7 set when recovery ends,
    // so a write by either would show.
    cloud.color.a = 0.3f;
    cloud.update(0.03f, false, false);
    EXPECT_EQ(cloud.color.a, 0.3f);
}

TEST_F(PlayerCloudTest, BlowFaceTurnsNormalInTheUpdateItsTimerRunsOut) {
    PlayerCloud cloud = recoveredCloud();
    blow(cloud);
    ASSERT_TRUE(shows(cloud, CLOUD_SHOOT_IMAGE));
    // 0.25 less eight steps of 0.03 leaves 0.01, which the ninth step would cross.
    for (int i = 0; i < 8; ++i) {
        cloud.update(0.03f, false, false);
        EXPECT_TRUE(shows(cloud, CLOUD_SHOOT_IMAGE)) << "update " << i + 1;
    }
    cloud.update(0.03f, false, false);
    EXPECT_TRUE(shows(cloud, CLOUD_NORMAL_IMAGE));
    EXPECT_EQ(cloud.blowTimer, -1.0f);
    cloud.update(0.03f, false, false);
    EXPECT_FLOAT_EQ(cloud.blowTimer, -1.03f) << "the timer keeps running down below -1";
}

struct BlowTimerCase {
    const char* name;
    float blowTimer;
    bool endsFace;
};

class PlayerCloudBlowTimer : public PlayerCloudTest,
                             public testing::WithParamInterface<BlowTimerCase> {};

// Both ends are excluded. A timer equal to dt drops to 0 and keeps the shoot face, and one already
// at 0 just goes on down.
TEST_P(PlayerCloudBlowTimer, FaceEndsOnlyWhenTimerIsStrictlyBetweenZeroAndDt) {
    PlayerCloud cloud = recoveredCloud();
    cloud.setTexture(CLOUD_SHOOT_IMAGE);
    cloud.blowTimer = GetParam().blowTimer;
    cloud.update(0.03f, false, false);
    if (GetParam().endsFace) {
        EXPECT_TRUE(shows(cloud, CLOUD_NORMAL_IMAGE));
        EXPECT_EQ(cloud.blowTimer, -1.0f);
    } else {
        EXPECT_TRUE(shows(cloud, CLOUD_SHOOT_IMAGE));
        EXPECT_EQ(cloud.blowTimer, GetParam().blowTimer - 0.03f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerCloudBlowTimer,
                         testing::Values(BlowTimerCase{"InsideTheStep", 0.01f, true},
                                         BlowTimerCase{"EqualToTheStep", 0.03f, false},
                                         BlowTimerCase{"LongerThanTheStep", 0.05f, false},
                                         BlowTimerCase{"AtZero", 0.0f, false},
                                         BlowTimerCase{"Spent", -1.0f, false}),
                         [](const testing::TestParamInfo<BlowTimerCase>& info) {
                             return std::string(info.param.name);
                         });

// The blow timer has 0.22 left when the hurt comes, so it runs out early in the new recovery. The
// die face must outlast that moment and give way only when age reaches 6.
TEST_F(PlayerCloudTest, HurtFaceHoldsThroughRecoveryWhenBlowTimerRunsOut) {
    PlayerCloud cloud = recoveredCloud();
    blow(cloud);
    cloud.update(0.03f, false, false);
    cloud.hurt();
    ASSERT_TRUE(shows(cloud, CLOUD_DIE_IMAGE));
    // This repeats update()'s own test for the end of recovery, so the loop stops one update
    // before it.
    while (cloud.age + 0.03f < 6.0f) {
        cloud.update(0.03f, false, false);
        ASSERT_TRUE(shows(cloud, CLOUD_DIE_IMAGE)) << "at age " << cloud.age;
    }
    EXPECT_LT(cloud.blowTimer, -5.0f) << "the timer ran out during the recovery";
    cloud.update(0.03f, false, false);
    EXPECT_TRUE(shows(cloud, CLOUD_NORMAL_IMAGE));
}

TEST_F(PlayerCloudTest, HurtRestartsRecoveryWithDieFaceAndKeepsAlpha) {
    PlayerCloud cloud = recoveredCloud();
    cloud.age = 20.0f;
    // The grey shows that hurt() rewrites the tint, while the alpha is left for the pulse to
    // change in later updates.
    cloud.color = {0.5f, 0.5f, 0.5f, 0.7f};
    cloud.hurt();
    EXPECT_EQ(cloud.age, 0.0f);
    EXPECT_TRUE(shows(cloud, CLOUD_DIE_IMAGE));
    EXPECT_EQ(cloud.color.r, 1.0f);
    EXPECT_EQ(cloud.color.a, 0.7f);
}

struct HurtCase {
    const char* name;
    int hurts;
    float health, green, blue;
};

class PlayerCloudHurts : public PlayerCloudTest, public testing::WithParamInterface<HurtCase> {};

// The sixth is subtracted in double precision and rounded to float each time: three hurts
// leave 0.49999997 (float sixths would leave 0.49999994), six leave about -2.5e-8.
TEST_P(PlayerCloudHurts, HealthDropsBySixthsAndTintFollowsHealth) {
    PlayerCloud cloud;
    for (int i = 0; i < GetParam().hurts; ++i) {
        cloud.hurt();
    }
    // Health is compared exactly because the rounding is what is being pinned; the tints may
    // differ by a few float steps.
    EXPECT_EQ(cloud.health, GetParam().health);
    EXPECT_FLOAT_EQ(cloud.color.r, 1.0f);
    EXPECT_FLOAT_EQ(cloud.color.g, GetParam().green);
    EXPECT_FLOAT_EQ(cloud.color.b, GetParam().blue);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, PlayerCloudHurts,
    testing::Values(HurtCase{"OneHurt", 1, 0.833333313f, 0.968666673f, 0.877833307f},
                    HurtCase{"ThreeHurts", 3, 0.49999997f, 0.906f, 0.6335f},
                    HurtCase{"SixHurts", 6, -2.48352681e-08f, 0.812f, 0.267f}),
    [](const testing::TestParamInfo<HurtCase>& info) { return std::string(info.param.name); });

// Rounding takes the sixth hurt slightly past zero, so a check for health below zero succeeds
// then, but one for equality with zero would not.
TEST_F(PlayerCloudTest, SixHurtsLeaveHealthJustBelowZero) {
    PlayerCloud cloud;
    for (int i = 0; i < 6; ++i) {
        cloud.hurt();
    }
    EXPECT_LT(cloud.health, 0.0f);
    EXPECT_GT(cloud.health, -1e-7f);
}

} // namespace
