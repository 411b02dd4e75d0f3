// Where the game's window may be on the desktop, and the shape it asks the window manager to keep.
#pragma once

// A rectangle of the desktop in screen pixels, from the top-left.
struct DesktopRect {
    int x, y, w, h;
};

// The window as the window system places it: the work area of the screen it is on (the screen
// less panels and docks), its outer frame with the decorations, its client area, and whether it
// is maximised.
struct WindowPlace {
    DesktopRect workArea;
    DesktopRect frame;
    DesktopRect client;
    bool maximised; // both ways
};

// Run while the window's context is current. Fills place and answers true, or answers false
// where the window system tells nothing.
bool windowPlace(WindowPlace& place);

// Asks the window manager to keep the window's client area at the shape width:height while the
// player drags its frame; while the window is maximised in either direction the request is
// taken back, since a window manager keeping the shape of a window maximised across would make
// it taller than the screen. Run at each size the window gets, while its context is current.
void hintWindowAspect(int width, int height);
