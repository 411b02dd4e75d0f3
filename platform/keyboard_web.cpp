// The switching keys in a page, read from the page's own key events beside GLUT's: a held key's
// repeated key-downs carry `repeat` and are not new presses. Ctrl+Q, which GLUT leaves out in a
// page, is one of them. A page that loses the keyboard (another window, another tab) gets no
// key-up for the keys still held, so each is released through GLUT as the player would.
#include "platform/keyboard.h"

#include <cstring>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace {
bool watching = false;
std::vector<KeyAction> pending;

bool named(const EmscriptenKeyboardEvent* event, const char* key) {
    return std::strcmp(event->key, key) == 0;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    if (event->repeat) {
        return EM_FALSE;
    }
    const bool letterP = named(event, "p") || named(event, "P");
    const bool letterM = named(event, "m") || named(event, "M");
    if (event->ctrlKey && (named(event, "q") || named(event, "Q"))) {
        pending.push_back(KeyAction::Quit);
    } else if (event->ctrlKey || event->metaKey) {
        return EM_FALSE;
    } else if (letterP || named(event, "Pause")) {
        pending.push_back(KeyAction::Pause);
    } else if (letterM) {
        pending.push_back(KeyAction::Mute);
    } else if (event->altKey && named(event, "Enter")) {
        pending.push_back(KeyAction::Fullscreen);
    }
    return EM_FALSE;
}

// GLUT's key-up listener reads the key's code: each held key goes to it as a key-up of that code.
EM_BOOL onKeyboardLost(int, const EmscriptenFocusEvent*, void*) {
    // clang-format off
    EM_ASM({
        var held = Module["fumoraHeldKeys"] || new Map();
        held.forEach(function(key, code) {
            var up = new KeyboardEvent("keyup", {key: key});
            Object.defineProperty(up, "keyCode", {value: code});
            window.dispatchEvent(up);
        });
        held.clear();
    });
    // clang-format on
    return EM_FALSE;
}
} // namespace

void watchKeyboard() {
    if (watching) {
        return;
    }
    watching = true;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKeyDown);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKeyboardLost);
    // The keys held now, by code, kept by listeners that run before GLUT's.
    // clang-format off
    EM_ASM({
        var held = new Map();
        Module["fumoraHeldKeys"] = held;
        window.addEventListener("keydown", function(e) { held.set(e.keyCode, e.key); }, true);
        window.addEventListener("keyup", function(e) { held.delete(e.keyCode); }, true);
        document.addEventListener("visibilitychange", function() {
            if (document.hidden) {
                window.dispatchEvent(new Event("blur"));
            }
        });
    });
    // clang-format on
}

bool keyboardWatched() {
    return watching;
}

// A page's lost keyboard releases its keys itself, through GLUT's key-up events (above).
bool keyboardFocusLost() {
    return false;
}

std::vector<KeyAction> keyActions() {
    std::vector<KeyAction> actions;
    actions.swap(pending);
    return actions;
}
