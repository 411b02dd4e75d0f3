// The Pause key, which GLUT does not report on its own.
#pragma once

// Run once the window exists and its context is current: starts watching the window's keys for
// Pause.
void watchPauseKey();

// How many times Pause went down since the last call (a key held down counts once); 0 when the
// key is not watched.
int pauseKeyPresses();
