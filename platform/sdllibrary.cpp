// The lock around SDL's start, the same on every platform.
#include "platform/sdllibrary.h"

std::mutex& sdlStartLock() {
    static std::mutex lock;
    return lock;
}
