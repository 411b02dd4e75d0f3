// The pause between frames on the desktop: a plain sleep.
#include "platform/framerest.h"

#include <thread>

void restBetweenFrames(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
}
