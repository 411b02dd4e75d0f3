// SDL's start in a page: at once, on the page's only thread.
#include "platform/sdllibrary.h"

void startBesideFrames(void (*start)()) {
    start();
}
