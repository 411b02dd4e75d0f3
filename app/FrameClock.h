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

// Holds the clock (a pause) or lets it run again. While held, the time between ticks does not
// count: elapsedMs stays where it stood and frameDelta is 0; after it, time goes on from there,
// so the first step after a pause is an ordinary one, not a jump to the clamp.
void holdFrameClock(bool held);
bool frameClockHeld();

// Back to the state before the first tick, not held, with no held time: a fresh run's clock.
void resetFrameClock();
