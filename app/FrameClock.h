// The frame clock: the game's only source of time, sampled once per frame.
#pragma once

// Milliseconds since GLUT started, as sampled at the latest tick.
extern int elapsedMs;
// The sample of the tick before; 0 until the first tick.
extern int previousMs;
// Seconds between the latest two ticks, never more than 0.03.
extern float frameDelta;

// Samples GLUT's elapsed time; called once at the start of every idle pass.
void tickFrameClock();

// The tick itself, for a given sample in milliseconds (tests drive the clock through it).
void advanceFrameClock(int nowMs);
