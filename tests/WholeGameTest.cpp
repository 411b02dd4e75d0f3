// Whole games played frame by frame with fixed frame times: a scripted winner, a loser who
// never blows, and a replay of recorded input checked against its expected trace.
#include "app/assets.h"
#include "game/LiveMode.h"
#include "render/TextureCache.h"
#include "screens/EndState.h"
#include "screens/keys.h"
#include "support/AimingPlayer.h"
#include "support/GameDriver.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int FRAME_MS = 20;

// Within a chain's reach (1.5 s at 200 units per second), with a margin.
constexpr float FIRING_RANGE = 280.0f;

class WholeGame : public ::testing::Test {
protected:
    void SetUp() override {
        ::testing::internal::CaptureStdout();
        game.startGame();
    }
    void TearDown() override { ::testing::internal::GetCapturedStdout(); }

    GameDriver game;
    LiveMode& live = liveMode;
};

TEST_F(WholeGame, AimingPlayerClearsThreeWavesAndWins) {
    std::vector<int> waveFrames;
    int level = live.level;
    while (game.inGame() && game.frames < 30000) {
        aimAndBlow(live, FIRING_RANGE);
        game.frame(FRAME_MS);
        if (live.level != level) {
            level = live.level;
            waveFrames.push_back(game.frames);
        }
    }
    ASSERT_TRUE(game.onEndScreen()) << "still playing after " << game.frames << " frames";
    EXPECT_TRUE(live.won);
    EXPECT_EQ(live.level, 3);
    EXPECT_GT(live.player.health, 0.0f);
    EXPECT_EQ(endState.sprite.texture, TextureCache::acquire(WIN_IMAGE));
    ASSERT_EQ(waveFrames.size(), 3u);
    std::fprintf(stderr, "winner: waves cleared at frames %d, %d, %d\n", waveFrames[0],
                 waveFrames[1], waveFrames[2]);
    // The rules are deterministic: the same script wins at the same frame in every run.
    RecordProperty("WinningFrame", game.frames);
}

TEST_F(WholeGame, PlayerWhoNeverBlowsTakesSixHurtsAndLosesSixSecondsLater) {
    std::vector<int> hurtFrames;
    float health = live.player.health;
    while (game.inGame() && game.frames < 200000) {
        game.frame(FRAME_MS);
        if (live.player.health < health) {
            health = live.player.health;
            hurtFrames.push_back(game.frames);
        }
    }
    ASSERT_TRUE(game.onEndScreen());
    EXPECT_FALSE(live.won);
    EXPECT_EQ(endState.sprite.texture, TextureCache::acquire(LOSE_IMAGE));
    ASSERT_EQ(hurtFrames.size(), 6u);
    EXPECT_LT(live.player.health, 0.0f);
    EXPECT_GT(live.player.health, -1e-6f);
    // Each hurt comes after a full recovery, and the loss when the last recovery ends.
    for (size_t i = 1; i < hurtFrames.size(); ++i) {
        EXPECT_GE(hurtFrames[i] - hurtFrames[i - 1], 300);
    }
    const int lossDelay = game.frames - hurtFrames.back();
    EXPECT_GE(lossDelay, 300);
    EXPECT_LE(lossDelay, 301);
    std::string times;
    for (int f : hurtFrames) {
        times += " " + std::to_string(f * FRAME_MS / 1000.0).substr(0, 6) + "s";
    }
    std::fprintf(stderr, "loser: hurt at%s; lost at frame %d\n", times.c_str(), game.frames);
}

// One frame of a game's trace: enough of the state that any change in the rules shows.
std::string traceLine(int frame, const LiveMode& live) {
    char line[160];
    std::snprintf(line, sizeof line, "%d wave=%d clouds=%zu chains=%zu health=%.4f at=%.3f,%.3f\n",
                  frame, live.level, live.clouds.size(), live.shots.size(), live.player.health,
                  live.player.position.x, live.player.position.y);
    return line;
}

// More of the state than the trace, for checking that nothing at all moves during a pause.
std::string fullState(const LiveMode& live) {
    std::string state = traceLine(0, live);
    char more[200];
    std::snprintf(more, sizeof more, "angle=%.6f v=%.6f,%.6f age=%.6f blow=%.6f sky=%.6f,%.6f",
                  live.player.angle, live.player.velocity.x, live.player.velocity.y,
                  live.player.age, live.lastBlowTime, live.cloudLayer.texOffset.u,
                  live.cloudLayer.texOffset.v);
    state += more;
    for (const auto& cloud : live.clouds) {
        std::snprintf(more, sizeof more, " %.4f,%.4f/%.4f", cloud->position.x, cloud->position.y,
                      cloud->scale.x);
        state += more;
    }
    return state;
}

struct InputEvent {
    int frame;
    std::string key, action;
};

std::vector<InputEvent> readScript(const std::string& path) {
    std::vector<InputEvent> events;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        InputEvent e;
        fields >> e.frame >> e.key >> e.action;
        events.push_back(e);
    }
    return events;
}

void apply(LiveMode& live, const InputEvent& e) {
    const bool down = e.action == "down";
    if (e.key == "space") {
        down ? live.keyboard(KEY_SPACE, 0, 0) : live.keyboardUp(KEY_SPACE, 0, 0);
    } else {
        const int key = e.key == "left" ? KEY_LEFT : KEY_RIGHT;
        down ? live.special(key, 0, 0) : live.specialUp(key, 0, 0);
    }
}

// Any change to the rules shows as a diff against the recorded trace. After an intended
// change, rerun with FUMORA_WRITE_REPLAY=1 to record the new trace, and review the diff.
TEST_F(WholeGame, ReplayOfRecordedInputGivesTheRecordedTrace) {
    const std::string dir = std::string(FUMORA_FIXTURES_DIR) + "/replay/";
    const std::vector<InputEvent> script = readScript(dir + "input.txt");
    ASSERT_FALSE(script.empty());
    std::ostringstream trace;
    size_t next = 0;
    for (int frame = 0; frame < 1000 && game.inGame(); ++frame) {
        while (next < script.size() && script[next].frame == frame) {
            apply(live, script[next++]);
        }
        game.frame(FRAME_MS);
        trace << traceLine(frame, live);
    }
    if (std::getenv("FUMORA_WRITE_REPLAY") != nullptr) {
        std::ofstream(dir + "expected.txt") << trace.str();
    }
    std::ifstream expectedFile(dir + "expected.txt");
    ASSERT_TRUE(expectedFile.good()) << "no recorded trace; run with FUMORA_WRITE_REPLAY=1";
    std::stringstream expected;
    expected << expectedFile.rdbuf();
    // Compare line by line so a failure names the first frame that differs.
    std::istringstream want(expected.str()), got(trace.str());
    std::string a, b;
    int line = 0;
    while (std::getline(want, a)) {
        ASSERT_TRUE(std::getline(got, b)) << "trace ends early at line " << line;
        ASSERT_EQ(b, a) << "first difference at line " << line;
        ++line;
    }
    EXPECT_FALSE(std::getline(got, b)) << "trace is longer than recorded";
}

// A pause: `frames` frames of `ms` each go by on the driver's clock, with the game paused. Nothing
// of the game may move meanwhile.
void pauseFor(GameDriver& game, LiveMode& live, int frames, int ms) {
    const std::string before = fullState(live);
    live.setPaused(true);
    for (int i = 0; i < frames; ++i) {
        game.frame(ms);
        ASSERT_EQ(fullState(live), before) << "the game moved in paused frame " << i;
    }
    live.setPaused(false);
}

struct PauseCase {
    const char* what;
    int atFrame;       // paused just before this frame's input and update
    int frames, ms;    // of the pause
    bool inputInPause; // the frame's key presses and releases come during the pause
};

// Pauses in the recorded game: short and long, many frames or one long stall, at the start, in a
// held key's turn, at the frame a key is released. The trace after each is the recorded one.
TEST_F(WholeGame, APauseOfAnyLengthChangesNothingOfTheReplayedTrace) {
    const PauseCase cases[] = {
        {"one frame at the very start", 0, 1, FRAME_MS, false},
        {"a second, while Left is held", 5, 50, FRAME_MS, false},
        {"an hour in one stall", 5, 1, 3600 * 1000, false},
        {"Left released and Space pressed during the pause", 14, 200, 7, true},
        {"ten seconds between two blows of held Space", 215, 500, FRAME_MS, false},
        {"Space released and pressed again during the pause", 443, 90, FRAME_MS, true},
        {"in the middle of a turn, odd frame times", 623, 37, 33, true},
    };
    const std::string dir = std::string(FUMORA_FIXTURES_DIR) + "/replay/";
    const std::vector<InputEvent> script = readScript(dir + "input.txt");
    std::ifstream expectedFile(dir + "expected.txt");
    std::stringstream expected;
    expected << expectedFile.rdbuf();
    ASSERT_FALSE(expected.str().empty());
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameDriver fresh;
        fresh.startGame();
        std::ostringstream trace;
        size_t next = 0;
        for (int frame = 0; frame < 1000 && fresh.inGame(); ++frame) {
            if (frame == c.atFrame && !c.inputInPause) {
                pauseFor(fresh, live, c.frames, c.ms);
            }
            if (frame == c.atFrame && c.inputInPause) {
                live.setPaused(true);
            }
            while (next < script.size() && script[next].frame == frame) {
                apply(live, script[next++]);
            }
            if (frame == c.atFrame && c.inputInPause) {
                // The keys went up and down, and nothing else happened yet.
                live.setPaused(false);
                pauseFor(fresh, live, c.frames, c.ms);
            }
            fresh.frame(FRAME_MS);
            trace << traceLine(frame, live);
        }
        ASSERT_EQ(trace.str(), expected.str());
    }
}

// The aiming player's whole game, paused at the very frame each wave is cleared and at the frame
// before it, plays out exactly as the game without pauses.
TEST_F(WholeGame, PausesAtTheFramesAWaveEndsChangeNothingOfTheGame) {
    const auto play = [this](const std::vector<int>& pauseBefore, std::vector<int>* waveFrames) {
        GameDriver fresh;
        fresh.startGame();
        std::string trace;
        int level = live.level;
        // Frames of play; the driver's own count takes in the paused ones.
        for (int played = 0; fresh.inGame() && played < 30000; ++played) {
            for (const int frame : pauseBefore) {
                if (played == frame) {
                    pauseFor(fresh, live, 75, FRAME_MS);
                }
            }
            aimAndBlow(live, FIRING_RANGE);
            fresh.frame(FRAME_MS);
            trace += traceLine(played, live);
            if (live.level != level && waveFrames != nullptr) {
                level = live.level;
                waveFrames->push_back(played);
            }
        }
        EXPECT_TRUE(live.won);
        return trace;
    };
    std::vector<int> waveFrames;
    const std::string unpaused = play({}, &waveFrames);
    ASSERT_EQ(waveFrames.size(), 3u);
    std::vector<int> pauses;
    for (const int frame : waveFrames) {
        pauses.push_back(frame - 1);
        pauses.push_back(frame);
    }
    EXPECT_EQ(play(pauses, nullptr), unpaused);
}

} // namespace
