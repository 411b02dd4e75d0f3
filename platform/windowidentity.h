// What the desktop knows the game's window by: its class (which ties it to the menu entry), its
// process and its icon.
#pragma once

#include <cstddef>

// The icon pictures the game's window carries (PNG files, made from the menu icons at build
// time; see CMakeLists.txt).
struct WindowIconFile {
    const unsigned char* bytes;
    std::size_t size;
};
extern const WindowIconFile WINDOW_ICON_FILES[];
extern const std::size_t WINDOW_ICON_FILE_COUNT;

// Run once the window exists and its context is current, before the main loop. Gives the
// window the class "fumora", "Fumora", the game's process id and its icon at every size in
// WINDOW_ICON_FILES. A window manager reads the class when it takes a window on, so a window
// that is already on screen is handed back and shown again with it.
void identifyWindow();
