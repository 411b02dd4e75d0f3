// The keys that switch something, read beside GLUT: it has no code for Pause, and it reports a
// held key's repeats as releases and presses, which would switch again and again.
#pragma once

#include <vector>

// What a switching key asks for: P or Pause, M, and F11 or Alt+Return; in a page also Ctrl+Q,
// which GLUT does not deliver there. P, M and F11 switch only without Ctrl and Alt (Shift is
// fine), so a chord the player meant for something else does not.
enum class KeyAction { Pause, Mute, Fullscreen, Quit };

// Run once the window exists and its context is current: starts watching the window's keys.
void watchKeyboard();

// Whether the keys are watched; without that, the callbacks act on GLUT's own key events.
bool keyboardWatched();

// What the switching keys asked for since the last call, in order; a held key counts once.
std::vector<KeyAction> keyActions();

// Whether the window lost the keyboard focus since the last call: the keys held then go up in
// another window, and this one never hears it.
bool keyboardFocusLost();
