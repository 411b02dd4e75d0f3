// The switching keys as the game's own X connection reads them: which chords switch, a held key
// counts once, and the window losing the keyboard focus is heard.
#include "platform/keyboard.h"
#include "support/GlWindow.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// After gtest, whose names Xlib's macros (None, Bool) would replace.
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

class Keyboard : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        openTestWindow();
        watchKeyboard();
    }
    void SetUp() override {
        ASSERT_TRUE(keyboardWatched());
        keyActions();
        keyboardFocusLost();
    }

    // Sends real key events to the window through the X server (xdotool's "key" arguments).
    static void send(const std::string& how, const std::string& keys) {
        const std::string command = "xdotool " + how + " --window " +
                                    std::to_string(testWindowId()) + " " + keys + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // What the keys asked for, read until the Pause key sent after them arrives.
    static std::vector<KeyAction> actionsOf(const std::string& how, const std::string& keys) {
        send(how, keys);
        send("key", "Pause");
        std::vector<KeyAction> actions;
        pumpEventsUntil([&] {
            for (const KeyAction action : keyActions()) {
                actions.push_back(action);
            }
            return !actions.empty() && actions.back() == KeyAction::Pause;
        });
        EXPECT_FALSE(actions.empty()) << keys << ": the Pause key after it never arrived";
        if (!actions.empty()) {
            actions.pop_back();
        }
        return actions;
    }

    // Moves the keyboard focus onto the window, then away from it.
    static void focusInThenAway() {
        Display* display = glXGetCurrentDisplay();
        XSetInputFocus(display, glXGetCurrentDrawable(), RevertToNone, CurrentTime);
        XSetInputFocus(display, DefaultRootWindow(display), RevertToNone, CurrentTime);
        XFlush(display);
    }
};

struct ChordCase {
    const char* keys;
    std::vector<KeyAction> actions;
};

TEST_F(Keyboard, PMAndF11SwitchWithoutCtrlOrAltAndReturnOnlyWithAlt) {
    const ChordCase cases[] = {
        {"p", {KeyAction::Pause}},
        {"shift+p", {KeyAction::Pause}},
        {"ctrl+p", {}},
        {"alt+p", {}},
        {"m", {KeyAction::Mute}},
        {"shift+m", {KeyAction::Mute}},
        {"ctrl+m", {}},
        {"alt+m", {}},
        {"F11", {KeyAction::Fullscreen}},
        {"ctrl+F11", {}},
        {"alt+F11", {}},
        {"Return", {}},
        {"alt+Return", {KeyAction::Fullscreen}},
        {"ctrl+alt+Return", {}},
        {"Pause", {KeyAction::Pause}},
    };
    for (const ChordCase& c : cases) {
        EXPECT_EQ(actionsOf("key", c.keys), c.actions) << c.keys;
    }
}

TEST_F(Keyboard, APressWithoutAReleaseBetweenIsARepeat) {
    EXPECT_EQ(actionsOf("keydown", "m m m"), std::vector<KeyAction>{KeyAction::Mute});
    EXPECT_EQ(actionsOf("keyup", "m"), std::vector<KeyAction>{});
    EXPECT_EQ(actionsOf("key", "m"), std::vector<KeyAction>{KeyAction::Mute});
}

// A key held when the focus goes is let go in another window: back here, its next press is new.
TEST_F(Keyboard, LosingTheFocusIsHeardOnceAndForgetsTheHeldKeys) {
    EXPECT_EQ(actionsOf("keydown", "p"), std::vector<KeyAction>{KeyAction::Pause});
    EXPECT_FALSE(keyboardFocusLost());
    focusInThenAway();
    EXPECT_TRUE(pumpEventsUntil([] { return keyboardFocusLost(); }))
        << "the focus leaving the window was not heard";
    EXPECT_FALSE(keyboardFocusLost());
    EXPECT_EQ(actionsOf("keydown", "p"), std::vector<KeyAction>{KeyAction::Pause});
    send("keyup", "p");
}

} // namespace
