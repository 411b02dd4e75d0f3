// What the window system offers the game's window: GLUT's options for it and the desktop's scale.
#pragma once

// GLUT's command-line options on this window system, for --help ("-display DISPLAY ...").
const char* windowSystemOptions();

// How many pixels the desktop draws for one pixel at 100 %, on the screen the window opens on:
// 1 where the desktop does not scale programs itself (X11), 1.5 at 150 % on Windows.
double displayScale();

// Run once the window exists: keeps its size at the same scale when it moves to a screen of
// another scale (Windows); nothing where the window system does that itself.
void followDisplayScale();
