// GLUT callback routing: events reach the current screen unchanged, quit keys never do.
#include "app/callbacks.h"
#include "app/Camera.h"
#include "app/FrameClock.h"
#include "app/FrameDemand.h"
#include "audio/fsound.h"
#include "platform/keyboard.h"
#include "screens/State.h"
#include "support/GlWindow.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The test binary is linked with --wrap for these entry points, so the callbacks' GL and GLUT
// work is recorded in order, next to the screen's own calls.
std::vector<std::string> calls;

extern "C" {
void __real_glClear(GLbitfield mask);
void __wrap_glClear(GLbitfield mask) {
    calls.push_back(mask == (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) ? "clear" : "clear?");
    __real_glClear(mask);
}
void __real_glPushMatrix();
void __wrap_glPushMatrix() {
    calls.push_back("push");
    __real_glPushMatrix();
}
void __real_glPopMatrix();
void __wrap_glPopMatrix() {
    calls.push_back("pop");
    __real_glPopMatrix();
}
void __real_glutSwapBuffers();
void __wrap_glutSwapBuffers() {
    calls.push_back("swap");
    __real_glutSwapBuffers();
}
void __real_glutPostRedisplay();
void __wrap_glutPostRedisplay() {
    calls.push_back("redisplay");
    __real_glutPostRedisplay();
}
// Recorded only: the test window keeps its size and never goes fullscreen.
void __wrap_glutFullScreenToggle() {
    calls.push_back("fullscreen toggle");
}
void __wrap_glutReshapeWindow(int width, int height) {
    calls.push_back("ask " + std::to_string(width) + "x" + std::to_string(height));
}
}

namespace {

// Records every routed event as text.
class RecordingScreen : public State {
public:
    RecordingScreen() : State("recorder") {}
    void draw() override {
        log.push_back("draw");
        calls.push_back("draw");
    }
    void update() override {
        log.push_back("update");
        calls.push_back("update");
    }
    void mouse(int b, int s, int x, int y) override { add("mouse", {b, s, x, y}); }
    void motion(int x, int y) override { add("motion", {x, y}); }
    void passiveMotion(int x, int y) override { add("passiveMotion", {x, y}); }
    void keyboard(unsigned char k, int x, int y) override { add("keyboard", {k, x, y}); }
    void keyboardUp(unsigned char k, int x, int y) override { add("keyboardUp", {k, x, y}); }
    void special(int k, int x, int y) override { add("special", {k, x, y}); }
    void specialUp(int k, int x, int y) override { add("specialUp", {k, x, y}); }
    void pauseKey() override { add("pauseKey", {}); }
    void hidden() override { add("hidden", {}); }

    void add(const char* what, std::vector<int> args) {
        std::string line = what;
        for (int a : args) {
            line += " " + std::to_string(a);
        }
        log.push_back(line);
    }
    std::vector<std::string> log;
};

// A screen that must never see a quit key: reaching it fails the exit-code check. (The modifier
// keys themselves arrive as special keys and are let through.)
class ForbiddenScreen : public State {
public:
    ForbiddenScreen() : State("forbidden") {}
    void keyboard(unsigned char key, int, int) override {
        if (key == 27 || key == 17) {
            std::_Exit(3);
        }
    }
    void special(int key, int, int) override {
        if (key == GLUT_KEY_F4) {
            std::_Exit(3);
        }
    }
};

class Callbacks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        openTestWindow();
        installCallbacks();
    }
    void SetUp() override {
        // Keys an earlier test left down are let go before any screen is current.
        currentState = nullptr;
        releaseHeldKeys();
        currentState = &screen;
        calls.clear();
    }
    void TearDown() override { currentState = nullptr; }

    // Sends real key events to the window through the X server and lets GLUT dispatch them.
    static void sendKeys(const char* keys) {
        const unsigned long window = testWindowId();
        const std::string command =
            "xdotool key --window " + std::to_string(window) + " " + keys + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    RecordingScreen screen;
};

TEST_F(Callbacks, InputReachesTheScreenUnchanged) {
    onMouse(GLUT_LEFT_BUTTON, GLUT_UP, 12, 34);
    onMotion(-5, 700);
    onPassiveMotion(1, 2);
    onKeyboard('q', 3, 4);
    onKeyboard('Q', 3, 4);
    onKeyboardUp(27, 5, 6);
    onKeyboardUp(17, 5, 6);
    onSpecialUp(GLUT_KEY_F4, 7, 8);
    const std::vector<std::string> expected = {
        "mouse 0 1 12 34", "motion -5 700",     "passiveMotion 1 2", "keyboard 113 3 4",
        "keyboard 81 3 4", "keyboardUp 27 5 6", "keyboardUp 17 5 6", "specialUp 4 7 8",
    };
    EXPECT_EQ(screen.log, expected);
}

// Without the keyboard watched on its own connection (as here), GLUT's P and M switch; either
// way they never reach the screen as keys, and neither does F11.
TEST_F(Callbacks, SwitchingKeysPauseMuteAndNeverReachTheScreen) {
    ASSERT_FALSE(keyboardWatched());
    const bool muted = fsoundMuted();
    onKeyboard('p', 0, 0);
    onKeyboardUp('p', 0, 0);
    onKeyboard('P', 0, 0);
    onKeyboard('m', 0, 0);
    EXPECT_NE(fsoundMuted(), muted);
    onKeyboard('M', 0, 0);
    onKeyboardUp('M', 0, 0);
    EXPECT_EQ(fsoundMuted(), muted);
    onSpecialUp(GLUT_KEY_F11, 0, 0);
    EXPECT_EQ(screen.log, (std::vector<std::string>{"pauseKey", "pauseKey"}));
}

// GLUT's own events, with their modifiers: P and M switch only without Ctrl and Alt, and Return
// with Ctrl, which is also how Ctrl+M arrives, neither confirms nor mutes.
struct ChordCase {
    const char* keys;
    std::vector<std::string> reaching; // what the screen sees, pauses and key-downs
    bool mutes;
};

TEST_F(Callbacks, SwitchingKeysAndReturnTakeOnlyTheModifiersTheyShould) {
    ASSERT_FALSE(keyboardWatched());
    const ChordCase cases[] = {
        {"p", {"pauseKey"}, false},
        {"shift+p", {"pauseKey"}, false},
        {"ctrl+p", {"keyboard 16 "}, false},
        {"alt+p", {}, false},
        {"m", {}, true},
        {"shift+m", {}, true},
        {"ctrl+m", {}, false},
        {"alt+m", {}, false},
        {"Return", {"keyboard 13 "}, false},
        {"shift+Return", {"keyboard 13 "}, false},
        {"ctrl+Return", {}, false},
    };
    for (const ChordCase& c : cases) {
        screen.log.clear();
        const bool muted = fsoundMuted();
        // The x after the chord says when GLUT has dispatched it.
        sendKeys((std::string(c.keys) + " x").c_str());
        std::vector<std::string> seen;
        pumpEventsUntil([&] {
            seen.clear();
            for (const std::string& line : screen.log) {
                if (line == "pauseKey" || line.rfind("keyboard ", 0) == 0) {
                    seen.push_back(line == "pauseKey" ? line
                                                      : line.substr(0, line.find(' ', 9) + 1));
                }
            }
            return !seen.empty() && seen.back() == "keyboard 120 ";
        });
        ASSERT_FALSE(seen.empty()) << c.keys << ": the x after it never arrived";
        seen.pop_back();
        EXPECT_EQ(seen, c.reaching) << c.keys;
        EXPECT_EQ(fsoundMuted() != muted, c.mutes) << c.keys;
    }
}

// The window losing the focus: the screen sees every key it saw go down and not up go up, once.
TEST_F(Callbacks, ReleasingTheHeldKeysSendsTheirKeyUpsOnce) {
    onKeyboard(' ', 1, 2);
    onSpecial(GLUT_KEY_LEFT, 3, 4);
    onSpecial(GLUT_KEY_RIGHT, 5, 6);
    onKeyboard('a', 7, 8);
    onKeyboardUp('a', 7, 8);
    onSpecialUp(GLUT_KEY_RIGHT, 9, 10);
    screen.log.clear();
    releaseHeldKeys();
    EXPECT_EQ(screen.log, (std::vector<std::string>{"keyboardUp 32 9 10", "specialUp 100 9 10"}));
    screen.log.clear();
    releaseHeldKeys();
    EXPECT_TRUE(screen.log.empty());
}

TEST_F(Callbacks, AHiddenOrFullyCoveredWindowIsToldToTheScreen) {
    for (const int status :
         {GLUT_HIDDEN, GLUT_FULLY_RETAINED, GLUT_PARTIALLY_RETAINED, GLUT_FULLY_COVERED}) {
        onWindowStatus(status);
    }
    EXPECT_EQ(screen.log, (std::vector<std::string>{"hidden", "hidden"}));
}

TEST_F(Callbacks, IdleTicksTheClockBeforeUpdating) {
    // As if the last frame was long ago: the step is clamped.
    previousMs = glutGet(GLUT_ELAPSED_TIME) - 5000;
    onIdle();
    EXPECT_EQ(screen.log, std::vector<std::string>{"update"});
    EXPECT_EQ(frameDelta, 0.03f);
    EXPECT_EQ(previousMs, elapsedMs);
}

TEST_F(Callbacks, DisplayDrawsTheScreenBetweenClearAndSwap) {
    onDisplay();
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "push", "draw", "pop", "swap"}));
}

TEST_F(Callbacks, IdleUpdatesThenAsksForARedisplay) {
    onIdle();
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "redisplay"}));
}

// A screen whose picture stands still.
class StillScreen : public RecordingScreen {
public:
    int stillPicture() const override { return picture; }
    int picture = 0;
};

// The bare loop redraws a still title every pass; a paused game, and with --vsync every still
// picture, is drawn once, then again when the picture changes or the window is reshaped.
TEST_F(Callbacks, IdleAsksForAStillPictureOnlyWhenItChangesOrTheWindowAsks) {
    struct Case {
        const char* what;
        bool onDemand;
        bool paused;
        bool rests;
    };
    const Case cases[] = {
        {"bare loop, title", false, false, false},
        {"bare loop, paused game", false, true, true},
        {"--vsync, title", true, false, true},
        {"--vsync, paused game", true, true, true},
    };
    StillScreen still;
    currentState = &still;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frameDemand.setStillScreensOnDemand(c.onDemand);
        holdFrameClock(c.paused);
        const auto redisplays = [](int passes) {
            calls.clear();
            for (int i = 0; i < passes; ++i) {
                onIdle();
            }
            return static_cast<int>(std::count(calls.begin(), calls.end(), "redisplay"));
        };
        ++still.picture; // another picture than the case before
        EXPECT_EQ(redisplays(3), c.rests ? 1 : 3);
        onReshape(640, 480);
        EXPECT_EQ(redisplays(2), c.rests ? 1 : 2) << "after a reshape";
        ++still.picture;
        EXPECT_EQ(redisplays(2), c.rests ? 1 : 2) << "after the picture changed";
        onWindowStatus(GLUT_FULLY_RETAINED);
        EXPECT_EQ(redisplays(2), c.rests ? 1 : 2) << "after the window was shown";
    }
    frameDemand.setStillScreensOnDemand(false);
    holdFrameClock(false);
}

TEST_F(Callbacks, WithoutAScreenOnlyTheCallbacksOwnWorkIsDone) {
    currentState = nullptr;
    previousMs = glutGet(GLUT_ELAPSED_TIME) - 5000;
    onDisplay();
    onIdle();
    onMouse(0, 1, 0, 0);
    onMotion(0, 0);
    onPassiveMotion(0, 0);
    onKeyboard('a', 0, 0);
    onKeyboardUp('a', 0, 0);
    onSpecial(GLUT_KEY_LEFT, 0, 0);
    onSpecialUp(GLUT_KEY_LEFT, 0, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "push", "pop", "swap", "redisplay"}));
    EXPECT_EQ(frameDelta, 0.03f); // the clock still ticked
    EXPECT_TRUE(screen.log.empty());
}

struct QuitCase {
    const char* what;
    unsigned char key;
};

TEST_F(Callbacks, QuitKeysEndWithStatusZeroBeforeTheScreen) {
    // Re-run the binary for the child: a forked copy would share the X connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static ForbiddenScreen forbidden;
    const QuitCase cases[] = {{"Esc", 27}, {"Ctrl+Q", 17}};
    for (const QuitCase& c : cases) {
        EXPECT_EXIT(
            {
                currentState = &forbidden;
                onKeyboard(c.key, 0, 0);
                std::_Exit(4);
            },
            ::testing::ExitedWithCode(0), "")
            << c.what;
    }
}

TEST_F(Callbacks, AltF4QuitsButOtherF4sReachTheScreen) {
    sendKeys("F4 shift+F4 ctrl+F4");
    std::vector<std::string> specials;
    pumpEventsUntil([&] {
        specials.clear();
        for (const std::string& line : screen.log) {
            // freeglut also reports the modifier keys themselves as special keys.
            if (line.rfind("special 4 ", 0) == 0) {
                specials.push_back(line);
            }
        }
        return specials.size() >= 3;
    });
    EXPECT_EQ(specials.size(), 3u);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static ForbiddenScreen forbidden;
            openTestWindow();
            installCallbacks();
            currentState = &forbidden;
            sendKeys("alt+F4");
            // Alt+F4 ends the process with status 0 while the events are pumped.
            pumpEventsUntil([] { return false; });
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

// Fullscreen and back as freeglut on Windows reports it: reshaped while the frame goes, at the
// screen's size, and back at the old size and then once more at the screen's. The camera asks
// for no size on the way, and back it answers the screen's size with the old one, never with a
// 4:3 window as wide as the screen; a size of the player's own afterwards is made 4:3 again.
TEST_F(Callbacks, FullscreenAndBackAsksForTheOldSizeOnly) {
    activeCamera = &mainCamera;
    onReshape(800, 600);
    toggleFullscreen();
    onReshape(808, 627);
    onReshape(1920, 1200);
    toggleFullscreen();
    onReshape(800, 600);
    onReshape(1920, 1200);
    onReshape(800, 600);
    onReshape(1000, 700);
    activeCamera = nullptr;
    std::vector<std::string> asked;
    for (const std::string& call : calls) {
        if (call.rfind("ask ", 0) == 0 || call == "fullscreen toggle") {
            asked.push_back(call);
        }
    }
    const std::vector<std::string> expected = {"ask 800x600", "fullscreen toggle",
                                               "fullscreen toggle", "ask 800x600", "ask 1000x750"};
    EXPECT_EQ(asked, expected);
}
