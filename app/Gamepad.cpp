// Game controllers through SDL's game-controller support: hot-plugging, buttons, stick and d-pad.
#include "app/Gamepad.h"

#include "platform/sdllibrary.h"
#include "screens/State.h"
#include "screens/keys.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>

Gamepad gamepad;

namespace {
// How far the stick must lean to turn, and how far back it must come to stop, out of 32767: the
// gap keeps a stick resting near the line from turning on and off.
constexpr int STICK_TURNS = 16000;
constexpr int STICK_STOPS = 12000;

#define GAMEPAD_SDL_CALLS(X)                                                                       \
    X(SDL_SetHintWithPriority)                                                                     \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_PollEvent)                                                                               \
    X(SDL_IsGameController)                                                                        \
    X(SDL_GameControllerOpen)                                                                      \
    X(SDL_GameControllerClose)                                                                     \
    X(SDL_GameControllerFromInstanceID)                                                            \
    X(SDL_GameControllerGetJoystick)                                                               \
    X(SDL_JoystickInstanceID)

struct SdlCalls {
#define GAMEPAD_DECLARE(name) decltype(&::name) name;
    GAMEPAD_SDL_CALLS(GAMEPAD_DECLARE)
#undef GAMEPAD_DECLARE
};
SdlCalls sdl;

// Where SDL's controller support is: its start, on a thread of its own, hands over the calls
// looked up and the result through this, released once both are written.
enum SdlStart : int { NOT_STARTED, STARTING, STARTED, FAILED };
std::atomic<int> sdlStart{NOT_STARTED};

bool startSdl() {
    const std::lock_guard<std::mutex> starting(sdlStartLock());
    bool all = true;
#define GAMEPAD_LOOK_UP(name)                                                                      \
    sdl.name = reinterpret_cast<decltype(sdl.name)>(sdlFunction(#name));                           \
    all = all && sdl.name != nullptr;
    GAMEPAD_SDL_CALLS(GAMEPAD_LOOK_UP)
#undef GAMEPAD_LOOK_UP
    if (!all) {
        return false;
    }
    // SDL's events would otherwise turn SIGINT and SIGTERM into quit events the game never reads.
    sdl.SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    const bool started = sdl.SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // SDL keeps data for each thread that calls it (its error message), and frees it by itself
    // only on the threads it makes: this thread's goes when it is done with SDL.
    using Cleanup = void (*)();
    if (const auto cleanup = reinterpret_cast<Cleanup>(sdlFunction("SDL_TLSCleanup"))) {
        cleanup();
    }
    return started;
}

// The raw state of one pad, as its events left it.
struct PadState {
    bool dpadLeft = false;
    bool dpadRight = false;
    bool south = false;
    int stickX = 0;
};

struct OpenPad {
    SDL_GameController* controller;
    int id;
    PadState state;
    Gamepad::Held held;
};
std::vector<OpenPad> openPads;

OpenPad* findOpen(int id) {
    for (OpenPad& pad : openPads) {
        if (pad.id == id) {
            return &pad;
        }
    }
    return nullptr;
}

// The keys a pad's state stands for; the stick's turn depends on whether it was turning already.
Gamepad::Held heldFrom(const PadState& s, const Gamepad::Held& before) {
    Gamepad::Held held;
    const bool stickLeft = s.stickX <= -(before.left ? STICK_STOPS : STICK_TURNS);
    const bool stickRight = s.stickX >= (before.right ? STICK_STOPS : STICK_TURNS);
    held.left = s.dpadLeft || stickLeft;
    held.right = s.dpadRight || stickRight;
    held.blow = s.south;
    return held;
}

void sendKey(bool down, int special) {
    if (currentState == nullptr) {
        return;
    }
    down ? currentState->special(special, 0, 0) : currentState->specialUp(special, 0, 0);
}
} // namespace

void Gamepad::poll() {
    if (!running) {
        // SDL's start (its libraries, the controller drivers) takes tens of milliseconds: it runs
        // beside the frames, and the pads are read from the first poll after it has ended.
        if (polls < 2 && ++polls == 2) {
            sdlStart.store(STARTING);
            startBesideFrames(
                [] { sdlStart.store(startSdl() ? STARTED : FAILED, std::memory_order_release); });
        }
        running = sdlStart.load(std::memory_order_acquire) == STARTED;
        if (!running) {
            return;
        }
    }
    SDL_Event event;
    while (sdl.SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // Pads there at the start are announced the same way.
            const int index = event.cdevice.which;
            if (!sdl.SDL_IsGameController(index)) {
                break;
            }
            SDL_GameController* controller = sdl.SDL_GameControllerOpen(index);
            if (controller == nullptr) {
                break;
            }
            const int id =
                sdl.SDL_JoystickInstanceID(sdl.SDL_GameControllerGetJoystick(controller));
            if (findOpen(id) != nullptr) {
                sdl.SDL_GameControllerClose(controller);
                break;
            }
            openPads.push_back({controller, id, {}, {}});
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const int id = event.cdevice.which;
            const auto gone = std::find_if(openPads.begin(), openPads.end(),
                                           [id](const OpenPad& pad) { return pad.id == id; });
            if (gone == openPads.end()) {
                break;
            }
            sdl.SDL_GameControllerClose(gone->controller);
            openPads.erase(gone);
            remove(id);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            OpenPad* pad = findOpen(event.cbutton.which);
            if (pad == nullptr) {
                break;
            }
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            switch (event.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_START:
                if (down) {
                    start();
                }
                break;
            case SDL_CONTROLLER_BUTTON_A:
                pad->state.south = down;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                pad->state.dpadLeft = down;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                pad->state.dpadRight = down;
                break;
            default:
                break;
            }
            pad->held = heldFrom(pad->state, pad->held);
            update(pad->id, pad->held);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            OpenPad* pad = findOpen(event.caxis.which);
            if (pad == nullptr || event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) {
                break;
            }
            pad->state.stickX = event.caxis.value;
            pad->held = heldFrom(pad->state, pad->held);
            update(pad->id, pad->held);
            break;
        }
        default:
            break;
        }
    }
}

void Gamepad::update(int pad, const Held& held) {
    const auto found =
        std::find_if(pads.begin(), pads.end(), [pad](const Pad& p) { return p.id == pad; });
    if (found == pads.end()) {
        pads.push_back({pad, held});
    } else {
        found->held = held;
    }
    Held all;
    for (const Pad& p : pads) {
        all.left = all.left || p.held.left;
        all.right = all.right || p.held.right;
        all.blow = all.blow || p.held.blow;
    }
    if (all.left != sent.left) {
        sendKey(all.left, KEY_LEFT);
    }
    if (all.right != sent.right) {
        sendKey(all.right, KEY_RIGHT);
    }
    if (all.blow != sent.blow && currentState != nullptr) {
        all.blow ? currentState->keyboard(KEY_SPACE, 0, 0)
                 : currentState->keyboardUp(KEY_SPACE, 0, 0);
    }
    sent = all;
}

void Gamepad::remove(int pad) {
    // Nothing held: the releases go out, and the pad's entry then goes.
    update(pad, Held{});
    pads.erase(
        std::remove_if(pads.begin(), pads.end(), [pad](const Pad& p) { return p.id == pad; }),
        pads.end());
}

void Gamepad::start() {
    if (currentState != nullptr) {
        currentState->startButton();
    }
}

bool Gamepad::starting() const {
    const int state = sdlStart.load(std::memory_order_acquire);
    return polls < 2 || state == STARTING;
}
