// The switching keys on Windows: the messages of GLUT's window pass through here first. A held
// key's repeats arrive as more key-down messages with the "already down" bit set, and freeglut
// would hand each to the game as a new press; here a repeat is dropped, so a held key counts once.
// The window losing the keyboard focus passes through here too.
#include "platform/keyboard.h"
#include "platform/windowhook_win32.h"

#include <GL/gl.h>

namespace {
WindowHook hook;
std::vector<KeyAction> pending;
bool focusLost = false;

// Bit 30 of a key message's lParam: the key was down before this message.
constexpr LPARAM KEY_WAS_DOWN = LPARAM(1) << 30;

bool held(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// P, M and F11 switch with neither Ctrl nor Alt held (Shift is fine), Return only with Alt.
bool switchingKey(WPARAM key, KeyAction& action) {
    const bool plain = !held(VK_CONTROL) && !held(VK_MENU);
    switch (key) {
    case VK_PAUSE:
        action = KeyAction::Pause;
        return true;
    case 'P':
        action = KeyAction::Pause;
        return plain;
    case 'M':
        action = KeyAction::Mute;
        return plain;
    case VK_F11:
        action = KeyAction::Fullscreen;
        return plain;
    case VK_RETURN:
        action = KeyAction::Fullscreen;
        return held(VK_MENU) && !held(VK_CONTROL);
    default:
        return false;
    }
}

LRESULT CALLBACK watchKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    KeyAction action;
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && switchingKey(wParam, action)) {
        if ((lParam & KEY_WAS_DOWN) == 0) {
            pending.push_back(action);
        }
        // The character messages made from it still reach GLUT, which the callbacks then leave
        // alone, since the keys are watched.
        return 0;
    }
    if (message == WM_KILLFOCUS) {
        focusLost = true;
    }
    return passOn(hook, window, message, wParam, lParam);
}
} // namespace

void watchKeyboard() {
    hookGameWindow(hook, watchKeys);
}

bool keyboardWatched() {
    return hook.next != nullptr;
}

std::vector<KeyAction> keyActions() {
    std::vector<KeyAction> actions;
    actions.swap(pending);
    return actions;
}

bool keyboardFocusLost() {
    const bool lost = focusLost;
    focusLost = false;
    return lost;
}
