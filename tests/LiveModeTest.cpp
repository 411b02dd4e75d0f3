// The gameplay screen's rules, one frame at a time: entering, waves, hits, splits, blows,
// touches, the win and the loss.
#include "game/LiveMode.h"
#include "app/FrameClock.h"
#include "app/assets.h"
#include "game/rand15.h"
#include "render/TextureCache.h"
#include "screens/EndState.h"
#include "screens/keys.h"
#include "support/GameDriver.h"
#include "support/GlWindow.h"

#include <GL/gl.h>

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

class LiveModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::testing::internal::CaptureStdout();
        game.startGame();
        entryOutput = ::testing::internal::GetCapturedStdout();
    }

    // A chain of one puff at (x, y), travelling along +x.
    Shot& addChain(float x, float y, float life = 1.5f) {
        live.shots.push_back(
            std::make_unique<Shot>(Vec3{x, y, 0.0f}, Vec3{200.0f, 0.0f, 0.0f}, life));
        return *live.shots.back();
    }

    // Past the recovery, so touches and the loss are tested.
    void expose() { live.player.age = 6.0f; }

    GameDriver game;
    LiveMode& live = liveMode;
    std::string entryOutput;
};

TEST_F(LiveModeTest, EnteringLoadsTheSoundsInOrderAndStartsTheFirstWave) {
    const std::string expectedStart = "Couldn't load texture ./img/splash.jpg\n"
                                      "Couldn't load texture ./img/instructions.jpg\n"
                                      "Loaded Sound bg\n"
                                      "Loaded loop blow\n"
                                      "Loaded loop hurt\n"
                                      "Loaded loop good\n"
                                      "Loaded loop levelstart\n";
    EXPECT_EQ(entryOutput.substr(0, expectedStart.size()), expectedStart);
    // The paused picture last, after the first wave's: read on entry, not at the first pause.
    const std::string pausedLine = "Couldn't load texture ./img/paused.png\n";
    const std::string waveLine = "Couldn't load texture ./img/evilcloud.png\n";
    EXPECT_LT(entryOutput.find(waveLine), entryOutput.find(pausedLine));
    EXPECT_EQ(entryOutput.substr(entryOutput.size() - pausedLine.size()), pausedLine);
    ASSERT_TRUE(game.inGame());
    EXPECT_EQ(live.level, 0);
    ASSERT_EQ(live.clouds.size(), 3u);
    EXPECT_EQ(live.player.texture, TextureCache::acquire(CLOUD_NORMAL_IMAGE));
    EXPECT_TRUE(live.cloudLayer.texTransform);
    EXPECT_FLOAT_EQ(live.cloudLayer.color.a, 0.6f);
    EXPECT_FLOAT_EQ(live.background.scale.y, 800.0f);
}

TEST_F(LiveModeTest, FirstWaveSitsAtTheSamePlacesInEveryRun) {
    const float expected[][2] = {{-359, 167}, {369, -176}, {162, 164}};
    for (int i = 0; i < 3; ++i) {
        const EvilCloud& cloud = *live.clouds[i];
        EXPECT_EQ(cloud.position.x, expected[i][0]) << i;
        EXPECT_EQ(cloud.position.y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(cloud.scale.x, 85.0f);
        EXPECT_FLOAT_EQ(cloud.growTimer, 0.5f);
        EXPECT_FLOAT_EQ(cloud.fullSize, 85.0f);
        const float speed = std::hypot(cloud.velocity.x, cloud.velocity.y);
        EXPECT_NEAR(speed, 35.0f, 1e-4f);
    }
    // No coordinate was drawn twice: four draws per cloud.
    unsigned int replay = 1;
    for (int i = 0; i < 12; ++i) {
        replay = replay * 214013u + 2531011u;
    }
    EXPECT_EQ(rand15State, replay);
}

TEST(Rand15, FreshSequenceStartsWithFortyOne) {
    rand15State = 1;
    EXPECT_EQ(rand15(), 41);
    EXPECT_EQ(rand15(), 18467);
}

struct SpawnCase {
    const char* what;
    float playerX, playerY;
    int level;
};

TEST_F(LiveModeTest, SpawnKeepsABoxOfClearanceAroundThePlayer) {
    const SpawnCase cases[] = {
        {"centre", 0, 0, 0},
        {"near a corner", 390, 290, 2},
        {"on the first draw's x", -359, 0, 1},
    };
    for (const SpawnCase& c : cases) {
        live.clouds.clear();
        live.player.position = {c.playerX, c.playerY, 0.0f};
        live.level = c.level;
        rand15State = 1;
        live.spawnWave();
        ASSERT_EQ(live.clouds.size(), static_cast<size_t>(c.level * 2 + 3)) << c.what;
        for (const auto& cloud : live.clouds) {
            EXPECT_GE(std::fabs(cloud->position.x - c.playerX), 100.0f) << c.what;
            EXPECT_GE(std::fabs(cloud->position.y - c.playerY), 100.0f) << c.what;
            EXPECT_GE(cloud->position.x, -400.0f);
            EXPECT_LT(cloud->position.x, 400.0f);
        }
    }
}

TEST_F(LiveModeTest, RejectedDrawCostsOneMoreDraw) {
    // A fresh sequence draws x: -359, -333, ... and y: 34, -200, ... after them. With the
    // player at (-450, 0), -359 and 34 are within 100 and are each drawn again.
    live.clouds.clear();
    live.player.position = {-450.0f, 0.0f, 0.0f};
    rand15State = 1;
    live.spawnWave();
    EXPECT_EQ(live.clouds[0]->position.x, -333.0f);
    EXPECT_EQ(live.clouds[0]->position.y, -200.0f);
}

TEST_F(LiveModeTest, KeysSetAndClearTheInputFlags) {
    live.keyboard(KEY_SPACE, 0, 0);
    live.keyboard(KEY_SPACE, 0, 0); // auto-repeat: still held
    live.special(KEY_LEFT, 0, 0);
    live.special(KEY_RIGHT, 0, 0);
    live.keyboard('x', 0, 0);
    live.special(101, 0, 0);
    EXPECT_TRUE(live.fireHeld && live.leftHeld && live.rightHeld);
    live.keyboardUp(KEY_SPACE, 0, 0);
    live.specialUp(KEY_LEFT, 0, 0);
    EXPECT_FALSE(live.fireHeld);
    EXPECT_FALSE(live.leftHeld);
    EXPECT_TRUE(live.rightHeld);
    live.specialUp(KEY_RIGHT, 0, 0);
    live.specialUp(KEY_RIGHT, 0, 0); // a key-up without a key-down just clears
    EXPECT_FALSE(live.rightHeld);
}

struct HitCase {
    const char* what;
    float distance; // between the puff (size 10) and the cloud's centres, along x
    float cloudSize;
    size_t cloudsAfter;
    float sizeAfter; // of the cloud at index 0
};

// A puff of size 10 reaches a cloud of size 85 strictly below 47.5; a cloud of 35 or more
// splits, a smaller one vanishes.
TEST_F(LiveModeTest, HitsAreStrictAndSplitOnlyLargeEnoughClouds) {
    const HitCase cases[] = {
        {"exactly in reach is a miss", 47.5f, 85.0f, 1, 85.0f},
        {"just inside reach hits and splits", 47.49f, 85.0f, 2, 85.0f * 0.6f},
        {"size exactly 35 splits", 0.0f, 35.0f, 2, 35.0f * 0.6f},
        {"just below 35 vanishes", 0.0f, 34.99f, 0, 0.0f},
    };
    for (const HitCase& c : cases) {
        placeSingleCloud(live, 0.0f, 0.0f, c.cloudSize);
        addChain(-c.distance, 0.0f);
        live.clouds.push_back( // keeps the wave alive when the first cloud vanishes
            std::make_unique<EvilCloud>(Vec3{300, 250, 0}, Vec3{0, 0, 0}, 85.0f));
        game.stillFrame();
        EXPECT_EQ(live.clouds.size() - 1, c.cloudsAfter) << c.what;
        if (c.cloudsAfter > 0) {
            EXPECT_FLOAT_EQ(live.clouds[0]->scale.x, c.sizeAfter) << c.what;
        }
        EXPECT_EQ(live.shots.size(), c.cloudsAfter == 1 ? 1u : 0u) << c.what;
        live.shots.clear();
    }
}

TEST_F(LiveModeTest, SplitSendsHalvesThirtyDegreesEitherSideFaster) {
    placeSingleCloud(live, 0.0f, 0.0f, 85.0f);
    live.clouds[0]->velocity = {0.0f, 35.0f, 0.0f};
    addChain(0.0f, 0.0f); // travelling along +x
    game.stillFrame();
    ASSERT_EQ(live.clouds.size(), 2u);
    const EvilCloud& hit = *live.clouds[0];
    const EvilCloud& half = *live.clouds[1];
    const float speed = 35.0f * 1.8f;
    EXPECT_NEAR(std::hypot(hit.velocity.x, hit.velocity.y), speed, 1e-3f);
    EXPECT_NEAR(std::hypot(half.velocity.x, half.velocity.y), speed, 1e-3f);
    // Along +x, "clockwise" of the shot is towards -y.
    EXPECT_NEAR(std::atan2(hit.velocity.y, hit.velocity.x) * 57.29577951308232, -30.0, 0.01);
    EXPECT_NEAR(std::atan2(half.velocity.y, half.velocity.x) * 57.29577951308232, 30.0, 0.01);
    EXPECT_FLOAT_EQ(hit.spinTimer, 2.0f);
    EXPECT_FALSE(hit.spinReverse);
    EXPECT_FLOAT_EQ(half.spinTimer, 2.0f);
    EXPECT_TRUE(half.spinReverse);
    EXPECT_FLOAT_EQ(half.scale.x, hit.scale.x);
    EXPECT_EQ(half.position.x, hit.position.x);
}

TEST_F(LiveModeTest, ChainWhoseLifeEndsIsRemovedWithoutAHit) {
    placeSingleCloud(live, 0.0f, 0.0f, 85.0f);
    addChain(0.0f, 0.0f, 0.015f);
    game.frame(20);
    EXPECT_TRUE(live.shots.empty());
    EXPECT_EQ(live.clouds.size(), 1u);
}

TEST_F(LiveModeTest, TwoChainsOnOneCloudInOneFrame) {
    placeSingleCloud(live, 0.0f, 0.0f, 85.0f);
    addChain(0.0f, 0.0f);
    addChain(0.0f, 0.0f);
    game.stillFrame();
    // The first chain splits the cloud to 51; the second hits the shrunk cloud at index 0
    // again, before the new half, which leaves three clouds: 30.6, 51 and 30.6.
    ASSERT_EQ(live.clouds.size(), 3u);
    EXPECT_FLOAT_EQ(live.clouds[0]->scale.x, 85.0f * 0.6f * 0.6f);
    EXPECT_FLOAT_EQ(live.clouds[1]->scale.x, 85.0f * 0.6f);
    EXPECT_FLOAT_EQ(live.clouds[2]->scale.x, 85.0f * 0.6f * 0.6f);
    EXPECT_TRUE(live.shots.empty());
}

TEST_F(LiveModeTest, PuffOverlappingTwoCloudsHitsTheLowerIndex) {
    placeSingleCloud(live, 10.0f, 0.0f, 85.0f);
    live.clouds.push_back(std::make_unique<EvilCloud>(Vec3{-10, 0, 0}, Vec3{0, 0, 0}, 85.0f));
    addChain(0.0f, 0.0f);
    game.stillFrame();
    ASSERT_EQ(live.clouds.size(), 3u);
    EXPECT_FLOAT_EQ(live.clouds[0]->scale.x, 51.0f);
    EXPECT_FLOAT_EQ(live.clouds[1]->scale.x, 85.0f);
}

TEST_F(LiveModeTest, CloudHitWhileGrowingGrowsOnButItsHalfDoesNot) {
    placeSingleCloud(live, 0.0f, 0.0f, 85.0f);
    EvilCloud& cloud = *live.clouds[0];
    cloud.fullSize = 85.0f;
    cloud.growTimer = 0.3f;
    game.frame(20); // grows to (0.5 - 0.3) * 170 = 34, and moves on
    addChain(cloud.position.x, cloud.position.y);
    game.stillFrame();
    ASSERT_EQ(live.clouds.size(), 2u);
    const float halfSize = live.clouds[1]->scale.x;
    for (int i = 0; i < 20; ++i) {
        game.frame(20);
    }
    EXPECT_GT(live.clouds[0]->scale.x, 80.0f);
    EXPECT_EQ(live.clouds[1]->scale.x, halfSize);
}

TEST_F(LiveModeTest, LastCloudHitSpawnsTheNextWaveInTheSameFrame) {
    placeSingleCloud(live, 0.0f, -150.0f, 30.0f);
    addChain(0.0f, -150.0f);
    game.stillFrame();
    EXPECT_EQ(live.level, 1);
    EXPECT_EQ(live.clouds.size(), 5u);
}

struct BlowCase {
    const char* what;
    int nowMs;
    bool blows;
};

TEST_F(LiveModeTest, BlowNeedsStrictlyMoreThanTheInterval) {
    const BlowCase cases[] = {
        {"exactly 0.33 s later", 1330, false},
        {"one millisecond more", 1331, true},
    };
    for (const BlowCase& c : cases) {
        live.shots.clear();
        live.lastBlowTime = 1.0f;
        live.fireHeld = true;
        game.nowMs = c.nowMs;
        game.stillFrame();
        EXPECT_EQ(live.shots.size(), c.blows ? 1u : 0u) << c.what;
    }
}

TEST_F(LiveModeTest, BlowPushesForwardAndSendsThePuffBackwards) {
    live.player.angle = 90.0f; // facing -x: pushed left, puffs go right
    live.fireHeld = true;
    game.frame(20);
    ASSERT_EQ(live.shots.size(), 1u);
    const Shot& puff = *live.shots[0];
    EXPECT_NEAR(live.player.velocity.x, -75.0f, 1e-3f);
    EXPECT_NEAR(puff.velocity.x, 200.0f, 1e-2f);
    EXPECT_NEAR(puff.position.x - live.player.position.x, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(live.player.blowTimer, 0.25f);
    // Still recovering: no blowing face.
    EXPECT_EQ(live.player.texture, TextureCache::acquire(CLOUD_NORMAL_IMAGE));

    expose();
    live.lastBlowTime = 0.0f;
    game.frame(20);
    EXPECT_EQ(live.player.texture, TextureCache::acquire(CLOUD_SHOOT_IMAGE));
}

struct TouchCase {
    const char* what;
    float distance; // between the player (50) and an evil cloud (85): reach is 54
    bool hurts;
};

TEST_F(LiveModeTest, TouchIsStrictAndWaitsForTheRecovery) {
    const TouchCase cases[] = {{"exactly 54 apart", 54.0f, false}, {"just inside", 53.99f, true}};
    for (const TouchCase& c : cases) {
        live.player.health = 1.0f;
        expose();
        placeSingleCloud(live, live.player.position.x + c.distance, live.player.position.y, 85.0f);
        game.stillFrame();
        EXPECT_EQ(live.player.health < 1.0f, c.hurts) << c.what;
    }
    // Right after the hurt the cloud recovers: the same overlap does nothing.
    const float health = live.player.health;
    game.stillFrame();
    EXPECT_EQ(live.player.health, health);
}

TEST_F(LiveModeTest, AtMostOneHurtPerFrame) {
    expose();
    placeSingleCloud(live, live.player.position.x, live.player.position.y, 85.0f);
    live.clouds.push_back(std::make_unique<EvilCloud>(live.player.position, Vec3{}, 85.0f));
    game.stillFrame();
    EXPECT_FLOAT_EQ(live.player.health, static_cast<float>(1.0f - 1.0 / 6.0));
}

TEST_F(LiveModeTest, ThirdWaveClearedWhenTheLossIsDueWins) {
    live.level = 2;
    expose();
    live.player.health = -2.5e-8f;
    placeSingleCloud(live, 200.0f, 200.0f, 30.0f);
    addChain(200.0f, 200.0f);
    game.stillFrame();
    EXPECT_TRUE(game.onEndScreen());
    EXPECT_TRUE(live.won);
    EXPECT_EQ(endState.sprite.texture, TextureCache::acquire(WIN_IMAGE));
}

TEST_F(LiveModeTest, LossIsDeclaredWhenTheRecoveryAfterTheSixthHurtEnds) {
    for (int i = 0; i < 6; ++i) {
        live.player.hurt();
    }
    placeSingleCloud(live, 300.0f, 250.0f, 85.0f);
    live.clouds[0]->velocity = {-25.0f, 0.0f, 0.0f}; // held in place against the wind
    int frames = 0;
    while (game.inGame() && frames < 1000) {
        game.frame(20);
        ++frames;
    }
    EXPECT_TRUE(game.onEndScreen());
    EXPECT_FALSE(live.won);
    // 6 s at 20 ms a frame, give or take the rounding of the summed age.
    EXPECT_GE(frames, 300);
    EXPECT_LE(frames, 301);
    EXPECT_EQ(endState.sprite.texture, TextureCache::acquire(LOSE_IMAGE));
}

TEST_F(LiveModeTest, LeavingForTheEndScreenKeepsTheGameAndMusic) {
    live.level = 2;
    placeSingleCloud(live, 0.0f, -200.0f, 30.0f);
    addChain(0.0f, -200.0f);
    const int musicChannel = live.sounds.channels[0];
    ::testing::internal::CaptureStdout();
    game.stillFrame();
    const std::string output = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(game.onEndScreen());
    EXPECT_EQ(output.find("Stopping"), std::string::npos) << output;
    EXPECT_EQ(live.sounds.channels[0], musicChannel);
}

// In the scratch folder no picture loads, so the scene is plain white quads; paused without its
// own picture it must stay visible, only darker, and the failed load is told once.
TEST_F(LiveModeTest, PausedWithoutItsPictureDarkensTheSceneInsteadOfHidingIt) {
    openTestWindow();
    // The game's sprites were made before the window: the first one made with a context builds
    // the quad they all draw.
    const Sprite withContext;
    game.drawing = true;
    const auto centre = [this] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        game.stillFrame();
        return readLogicalPixel(0.0f, 0.0f);
    };
    const Rgba playing = centre();
    ASSERT_GT(playing.r, 200);
    ::testing::internal::CaptureStdout();
    for (int round = 0; round < 2; ++round) {
        live.pauseKey();
        const Rgba paused = centre();
        EXPECT_GT(paused.r, playing.r / 5) << "round " << round << ": the scene is hidden";
        EXPECT_LT(paused.r, playing.r * 7 / 10) << "round " << round << ": not darkened";
        EXPECT_EQ(paused.r, paused.b) << "round " << round << ": the layer is tinted";
        live.pauseKey();
        EXPECT_EQ(centre().r, playing.r) << "round " << round << ": still dark after the pause";
    }
    // The failed load was said once, on entering the game; the pauses say nothing more.
    const std::string failedLine = std::string("Couldn't load texture ") + PAUSED_IMAGE + "\n";
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    const size_t said = entryOutput.find(failedLine);
    ASSERT_NE(said, std::string::npos);
    EXPECT_EQ(entryOutput.find(failedLine, said + 1), std::string::npos);
}

} // namespace
