// Giving the processor back between two frames where nothing moves.
#pragma once

#include <chrono>

// Waits about `time` where the game runs its own loop; returns at once in a page, whose frames
// come at the display's pace and whose main thread must never block.
void restBetweenFrames(std::chrono::milliseconds time);
