// GLUT's input codes as the screens see them, so screens and game code need no GLUT header.
#pragma once

inline constexpr int LEFT_BUTTON = 0; // GLUT_LEFT_BUTTON
inline constexpr int BUTTON_UP = 1;   // GLUT_UP
inline constexpr int KEY_LEFT = 100;  // GLUT_KEY_LEFT
inline constexpr int KEY_RIGHT = 102; // GLUT_KEY_RIGHT
inline constexpr unsigned char KEY_SPACE = 32;
inline constexpr unsigned char KEY_RETURN = 13;
