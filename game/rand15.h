// The game's only random source: a 15-bit linear congruential generator.
#pragma once

// The generator's state: 1 when the process starts and never reseeded, so every run draws the
// same sequence. Tests may set it back to 1 to replay a run from its start.
extern unsigned int rand15State;

// The next number of the sequence, from 0 to 32767.
int rand15();
