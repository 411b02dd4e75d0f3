// Test-only stand-in for a game controller, preloaded into the game (LD_PRELOAD): once the game
// starts SDL's controller support, a script plugs in, presses and unplugs one of SDL's virtual
// pads through a FIFO. The machines the tests run on have no /dev/uinput for a kernel-level pad.
//
//   FUMORA_TEST_PAD=FIFO      commands, one a line: attach | detach | button NAME 0|1 |
//                             axis NAME VALUE   (names as SDL's game controller spells them)
//   FUMORA_TEST_PAD_LOG=FILE  "ready" once commands are read, "opened" each time the game opens
//                             the pad, "done LINE" after each command, "failed LINE" where SDL
//                             refused it
#include "support/VirtualPad.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
std::mutex logLock;
SDL_Joystick* pad = nullptr;
SDL_JoystickID padId = -1;

void say(const std::string& line) {
    const char* path = std::getenv("FUMORA_TEST_PAD_LOG");
    if (path == nullptr) {
        return;
    }
    const std::lock_guard<std::mutex> hold(logLock);
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "%s\n", line.c_str());
        std::fclose(log);
    }
}

bool attach() {
    if (pad != nullptr) {
        return false;
    }
    const int index = attachVirtualPad("Fumora test pad");
    if (index < 0) {
        return false;
    }
    pad = SDL_JoystickOpen(index);
    padId = pad != nullptr ? SDL_JoystickInstanceID(pad) : -1;
    return pad != nullptr;
}

bool detach() {
    if (pad == nullptr) {
        return false;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == padId) {
            SDL_JoystickClose(pad);
            pad = nullptr;
            return SDL_JoystickDetachVirtual(i) == 0;
        }
    }
    return false;
}

bool run(const std::string& line) {
    char what[32] = {}, name[32] = {};
    int value = 0;
    const int fields = std::sscanf(line.c_str(), "%31s %31s %d", what, name, &value);
    if (fields == 1 && std::strcmp(what, "attach") == 0) {
        return attach();
    }
    if (fields == 1 && std::strcmp(what, "detach") == 0) {
        return detach();
    }
    if (fields == 3 && pad != nullptr && std::strcmp(what, "button") == 0) {
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name);
        return button != SDL_CONTROLLER_BUTTON_INVALID &&
               SDL_JoystickSetVirtualButton(pad, button, value != 0 ? 1 : 0) == 0;
    }
    if (fields == 3 && pad != nullptr && std::strcmp(what, "axis") == 0) {
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name);
        return axis != SDL_CONTROLLER_AXIS_INVALID &&
               SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value)) == 0;
    }
    return false;
}

void readCommands(std::string path) {
    // Opened for writing too, so the FIFO never reads as ended between two writers.
    const int fifo = open(path.c_str(), O_RDWR);
    if (fifo < 0) {
        say("failed to open " + path);
        return;
    }
    say("ready");
    std::string pending;
    char buffer[256];
    for (ssize_t got; (got = read(fifo, buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            say((run(line) ? "done " : "failed ") + line);
        }
    }
}
} // namespace

extern "C" {
// The game's SDL_InitSubSystem: the real one, then, once controllers are up, the commands.
int SDL_InitSubSystem(Uint32 flags) {
    static const auto real =
        reinterpret_cast<int (*)(Uint32)>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
    const int status = real(flags);
    static bool started = false;
    const char* fifo = std::getenv("FUMORA_TEST_PAD");
    if (status == 0 && (flags & SDL_INIT_GAMECONTROLLER) != 0 && !started && fifo != nullptr) {
        started = true;
        std::thread(readCommands, std::string(fifo)).detach();
    }
    return status;
}

SDL_GameController* SDL_GameControllerOpen(int index) {
    static const auto real =
        reinterpret_cast<SDL_GameController* (*)(int)>(dlsym(RTLD_NEXT, "SDL_GameControllerOpen"));
    SDL_GameController* controller = real(index);
    if (controller != nullptr) {
        say("opened");
    }
    return controller;
}
}
