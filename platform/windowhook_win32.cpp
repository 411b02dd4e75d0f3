// The hooks in front of the game window's message procedure on Windows.
#include "platform/windowhook_win32.h"

bool hookGameWindow(WindowHook& hook, WNDPROC procedure) {
    const HDC context = wglGetCurrentDC();
    const HWND window = context != nullptr ? WindowFromDC(context) : nullptr;
    // A hook is installed once: a second time, the procedure could be saved as its own next, and
    // passOn would call it without end.
    if (window == nullptr || hook.next != nullptr) {
        return false;
    }
    // The setter and passOn's call must both match the window's character set, since the saved
    // value may be a handle that only CallWindowProc can resolve.
    hook.wide = IsWindowUnicode(window) != FALSE;
    const auto replacement = reinterpret_cast<LONG_PTR>(procedure);
    hook.next =
        reinterpret_cast<WNDPROC>(hook.wide ? SetWindowLongPtrW(window, GWLP_WNDPROC, replacement)
                                            : SetWindowLongPtrA(window, GWLP_WNDPROC, replacement));
    return true;
}

LRESULT passOn(const WindowHook& hook, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return hook.wide ? CallWindowProcW(hook.next, window, message, wParam, lParam)
                     : CallWindowProcA(hook.next, window, message, wParam, lParam);
}
