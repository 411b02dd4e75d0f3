// The switching keys on X11: the game's window is watched on a connection of the game's own,
// which gets its own copy of each key event, with the server told to send a held key's repeats
// to it as presses alone, so a press that follows another without a release is a repeat.
#include "platform/keyboard.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {
Display* watcher = nullptr;

struct Watched {
    KeySym symbol;
    KeyAction action;
    bool needsAlt;
    KeyCode code;
    bool down;
};
Watched watched[] = {
    {XK_Pause, KeyAction::Pause, false, 0, false},
    {XK_p, KeyAction::Pause, false, 0, false},
    {XK_m, KeyAction::Mute, false, 0, false},
    {XK_F11, KeyAction::Fullscreen, false, 0, false},
    {XK_Return, KeyAction::Fullscreen, true, 0, false},
};
} // namespace

void watchKeyboard() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr || watcher != nullptr) {
        return;
    }
    const Window window = glXGetCurrentDrawable();
    watcher = XOpenDisplay(DisplayString(display));
    if (watcher == nullptr) {
        return;
    }
    for (Watched& key : watched) {
        key.code = XKeysymToKeycode(watcher, key.symbol);
    }
    XkbSetDetectableAutoRepeat(watcher, True, nullptr);
    XSelectInput(watcher, window, KeyPressMask | KeyReleaseMask);
    XFlush(watcher);
}

bool keyboardWatched() {
    return watcher != nullptr;
}

std::vector<KeyAction> keyActions() {
    std::vector<KeyAction> actions;
    if (watcher == nullptr) {
        return actions;
    }
    while (XPending(watcher) > 0) {
        XEvent event;
        XNextEvent(watcher, &event);
        if (event.type != KeyPress && event.type != KeyRelease) {
            continue;
        }
        for (Watched& key : watched) {
            if (key.code == 0 || event.xkey.keycode != key.code) {
                continue;
            }
            const bool pressed = event.type == KeyPress;
            const bool altHeld = (event.xkey.state & Mod1Mask) != 0;
            if (pressed && !key.down && (!key.needsAlt || altHeld)) {
                actions.push_back(key.action);
            }
            key.down = pressed;
        }
    }
    return actions;
}
