// The wave spawn's random numbers: the same sequence in every run.
#include "game/rand15.h"

namespace {
constexpr unsigned int MULTIPLIER = 214013u;
constexpr unsigned int INCREMENT = 2531011u;
} // namespace

unsigned int rand15State = 1u;

int rand15() {
    // Unsigned arithmetic wraps modulo 2^32, as the generator needs.
    rand15State = rand15State * MULTIPLIER + INCREMENT;
    return static_cast<int>((rand15State >> 16) & 32767u);
}
