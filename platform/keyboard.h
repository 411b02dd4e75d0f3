// The keys that switch something, read beside GLUT: it has no code for Pause, and it reports a
// held key's repeats as releases and presses, which would switch again and again.
#pragma once

#include <vector>

// What a switching key asks for: P or Pause, M, and F11 or Alt+Return; in a page also Ctrl+Q,
// which GLUT does not deliver there.
enum class KeyAction { Pause, Mute, Fullscreen, Quit };

// Run once the window exists and its context is current: starts watching the window's keys.
void watchKeyboard();

// Whether the keys are watched; without that, the callbacks act on GLUT's own key events.
bool keyboardWatched();

// What the switching keys asked for since the last call, in order; a held key counts once.
std::vector<KeyAction> keyActions();
