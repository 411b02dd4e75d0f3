// Game controllers through SDL's own virtual pads: plugged in, pressed and unplugged in the test,
// read by the game's pad code as the keys they stand for.
#include "app/Gamepad.h"
#include "platform/sdllibrary.h"
#include "screens/State.h"
#include "screens/keys.h"
#include "support/VirtualPad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records the key events the pads send.
class RecordingScreen : public State {
public:
    RecordingScreen() : State("recorder") {}
    void keyboard(unsigned char k, int, int) override { log.push_back("down " + name(k)); }
    void keyboardUp(unsigned char k, int, int) override { log.push_back("up " + name(k)); }
    void special(int k, int, int) override { log.push_back("down " + name(k)); }
    void specialUp(int k, int, int) override { log.push_back("up " + name(k)); }
    void startButton() override { log.push_back("start"); }

    static std::string name(int key) {
        return key == KEY_LEFT    ? "left"
               : key == KEY_RIGHT ? "right"
               : key == KEY_SPACE ? "space"
                                  : "?";
    }
    // What came since the last call, joined with commas; sorted, where the order is SDL's.
    std::string take(bool sorted = false) {
        if (sorted) {
            std::sort(log.begin(), log.end());
        }
        std::string all;
        for (const std::string& line : log) {
            all += (all.empty() ? "" : ",") + line;
        }
        log.clear();
        return all;
    }
    std::vector<std::string> log;
};

// One of SDL's virtual pads, with every button and axis of a game controller.
class VirtualPad {
public:
    VirtualPad() {
        const int index = attachVirtualPad("test pad");
        joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        gamepad.poll();
    }
    ~VirtualPad() { unplug(); }

    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        gamepad.poll();
    }
    void stick(int x) {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
        gamepad.poll();
    }
    void unplug() {
        if (joystick == nullptr) {
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
            }
        }
        gamepad.poll();
    }

    SDL_Joystick* joystick = nullptr;
};

class GamepadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The first poll leaves SDL alone, so the first picture does not wait; the second starts
        // it beside the frames: held up here by the lock its start takes, it would never return
        // if it waited for the start.
        {
            const std::lock_guard<std::mutex> holdingTheStart(sdlStartLock());
            gamepad.poll();
            gamepad.poll();
            gamepad.poll();
            EXPECT_TRUE(gamepad.starting());
        }
        // The pads are read from the first poll after the start.
        while (gamepad.starting()) {
            std::this_thread::yield();
        }
        gamepad.poll();
    }
    void SetUp() override { currentState = &screen; }
    void TearDown() override { currentState = nullptr; }

    RecordingScreen screen;
};

TEST_F(GamepadTest, StickDpadAndButtonsPlayAsTheKeys) {
    VirtualPad pad;
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    EXPECT_EQ(screen.take(), "") << "plugging in pressed something";
    const struct {
        const char* what;
        void (*act)(VirtualPad&);
        const char* sent;
    } steps[] = {
        {"stick half left turns", [](VirtualPad& p) { p.stick(-20000); }, "down left"},
        {"coming back a little keeps turning", [](VirtualPad& p) { p.stick(-14000); }, ""},
        {"near the middle stops", [](VirtualPad& p) { p.stick(-10000); }, "up left"},
        {"a lean short of half does not turn", [](VirtualPad& p) { p.stick(-14000); }, ""},
        {"full right", [](VirtualPad& p) { p.stick(32767); }, "down right"},
        {"let go", [](VirtualPad& p) { p.stick(0); }, "up right"},
        {"d-pad left", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); },
         "down left"},
        {"d-pad left let go",
         [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false); }, "up left"},
        {"d-pad right", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); },
         "down right"},
        {"the stick joins the d-pad", [](VirtualPad& p) { p.stick(32767); }, ""},
        {"the d-pad let go, the stick still holds",
         [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false); }, ""},
        {"the stick let go too", [](VirtualPad& p) { p.stick(0); }, "up right"},
        {"A blows", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_A, true); }, "down space"},
        {"A let go", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_A, false); }, "up space"},
        {"Start", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_START, true); }, "start"},
        {"Start let go", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_START, false); }, ""},
        {"B does nothing", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_B, true); }, ""},
    };
    for (const auto& step : steps) {
        step.act(pad);
        EXPECT_EQ(screen.take(), step.sent) << step.what;
    }
}

TEST_F(GamepadTest, UnpluggedMidPressItsKeysAreReleasedAndPluggedAgainItPlays) {
    VirtualPad pad;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(screen.take(), "down space,down left");
    // SDL may let the buttons go itself before it says the pad is gone; either way, each key
    // goes up once.
    pad.unplug();
    EXPECT_EQ(screen.take(true), "up left,up space");

    VirtualPad again;
    again.stick(-32767);
    EXPECT_EQ(screen.take(), "down left");
    again.unplug();
    EXPECT_EQ(screen.take(), "up left");
}

TEST_F(GamepadTest, TwoPadsHoldAKeyUntilBothLetGo) {
    VirtualPad first, second;
    first.button(SDL_CONTROLLER_BUTTON_A, true);
    second.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(screen.take(), "down space");
    first.button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(screen.take(), "");
    first.unplug();
    EXPECT_EQ(screen.take(), "");
    second.button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(screen.take(), "up space");
}

} // namespace
