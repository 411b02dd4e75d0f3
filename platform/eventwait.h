// Sleeping until the window system has something for the game, for a loop with nothing to draw.
#pragma once

// Waits until an event for the game's window arrives (input, an expose, a resize) or until
// timeoutMs milliseconds have passed, whichever comes first; returns at once when an event is
// already waiting. Needs the window and its current context.
void waitForWindowEvents(int timeoutMs);
