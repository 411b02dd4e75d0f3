// The lock around SDL's start, the same on every platform.
#include "platform/sdllibrary.h"

std::mutex& sdlStartLock() {
    // Never destroyed: the pads' start may still hold it while the process exits.
    static std::mutex* const lock = new std::mutex;
    return *lock;
}
