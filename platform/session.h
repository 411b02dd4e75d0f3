// How a game ends where it runs.
#pragma once

// True where quitting ends the process (the desktop: static clean-up runs, sound is closed);
// false in a page, which stays open and shows the title again, where a new game can start.
bool quitEndsProcess();
