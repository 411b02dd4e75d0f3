// The switching keys on X11: the game's window is watched on a connection of the game's own,
// which gets its own copy of each key event, with the server told to send a held key's repeats
// to it as presses alone, so a press that follows another without a release is a repeat. The
// same connection hears the window lose the keyboard focus.
#include "platform/keyboard.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {
Display* watcher = nullptr;
std::vector<KeyAction> pending;
bool focusLost = false;

// Which modifiers a switching key takes: any, neither Ctrl nor Alt (Shift is fine), or Alt.
enum class Chord { Any, Plain, Alt };

struct Watched {
    KeySym symbol;
    KeyAction action;
    Chord chord;
    KeyCode code;
    bool down;
};
Watched watched[] = {
    {XK_Pause, KeyAction::Pause, Chord::Any, 0, false},
    {XK_p, KeyAction::Pause, Chord::Plain, 0, false},
    {XK_m, KeyAction::Mute, Chord::Plain, 0, false},
    {XK_F11, KeyAction::Fullscreen, Chord::Plain, 0, false},
    {XK_Return, KeyAction::Fullscreen, Chord::Alt, 0, false},
};

bool chordHeld(Chord chord, unsigned int state) {
    const bool ctrl = (state & ControlMask) != 0;
    const bool alt = (state & Mod1Mask) != 0;
    switch (chord) {
    case Chord::Plain:
        return !ctrl && !alt;
    case Chord::Alt:
        return alt && !ctrl;
    case Chord::Any:
        break;
    }
    return true;
}

// Reads what the connection has, into the actions asked for and the focus flag.
void readEvents(std::vector<KeyAction>& actions) {
    while (XPending(watcher) > 0) {
        XEvent event;
        XNextEvent(watcher, &event);
        // A focus moving into a child of the window leaves the keys with the game.
        if (event.type == FocusOut && event.xfocus.detail != NotifyInferior) {
            focusLost = true;
            // Their releases go to the window with the focus now.
            for (Watched& key : watched) {
                key.down = false;
            }
            continue;
        }
        if (event.type != KeyPress && event.type != KeyRelease) {
            continue;
        }
        for (Watched& key : watched) {
            if (key.code == 0 || event.xkey.keycode != key.code) {
                continue;
            }
            const bool pressed = event.type == KeyPress;
            if (pressed && !key.down && chordHeld(key.chord, event.xkey.state)) {
                actions.push_back(key.action);
            }
            key.down = pressed;
        }
    }
}
} // namespace

void watchKeyboard() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr || watcher != nullptr) {
        return;
    }
    // GLUT's own connection too: a held key then repeats as key-downs alone, which the
    // callbacks drop, rather than as release-and-press pairs that look like new presses.
    // (freeglut's own repeat filter asks the server which keys are down when it reads a release,
    // so on a busy machine a quick release and press again would merge and the press be lost.)
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    const Window window = glXGetCurrentDrawable();
    watcher = XOpenDisplay(DisplayString(display));
    if (watcher == nullptr) {
        return;
    }
    for (Watched& key : watched) {
        key.code = XKeysymToKeycode(watcher, key.symbol);
    }
    XkbSetDetectableAutoRepeat(watcher, True, nullptr);
    XSelectInput(watcher, window, KeyPressMask | KeyReleaseMask | FocusChangeMask);
    XFlush(watcher);
}

bool keyboardWatched() {
    return watcher != nullptr;
}

std::vector<KeyAction> keyActions() {
    if (watcher != nullptr) {
        readEvents(pending);
    }
    std::vector<KeyAction> actions;
    actions.swap(pending);
    return actions;
}

bool keyboardFocusLost() {
    if (watcher != nullptr) {
        readEvents(pending);
    }
    const bool lost = focusLost;
    focusLost = false;
    return lost;
}
