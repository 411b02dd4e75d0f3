// SDL's start on the desktop: on a thread of its own, left to end by itself.
#include "platform/sdllibrary.h"

#include <thread>

void startBesideFrames(void (*start)()) {
    std::thread(start).detach();
}
