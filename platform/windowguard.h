// Ending the game cleanly when another program takes its window away.
#pragma once

// Run once the window exists and its context is current. When another client destroys the
// game's window, or has the window system cut the game's connection while the window system
// itself goes on, the game ends as when its window is closed: static clean-up, sound closed,
// status 0. A window system that goes away ends the game with status 1, as before.
void guardWindow();
