// Standing in front of the game window's message procedure on Windows, for the pieces that need
// messages freeglut does not pass on (keys, the session's end, a change of screen scale).
#pragma once

#include <windows.h>

// One piece's place in the window's chain of procedures: the one it hands messages on to, and
// whether the window takes wide characters (the hook keeps its character set, so typed keys
// arrive as before).
struct WindowHook {
    WNDPROC next = nullptr;
    bool wide = false;
};

// Puts procedure in front of the window of the current GL context. Does nothing, and answers
// false, without a window or when this hook is in place already.
bool hookGameWindow(WindowHook& hook, WNDPROC procedure);

// Hands a message on to the procedure behind the hook.
LRESULT passOn(const WindowHook& hook, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
