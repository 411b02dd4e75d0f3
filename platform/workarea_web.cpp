// The window's place in a page: the canvas follows the page, so there is no desktop to fit in.
#include "platform/workarea.h"

bool windowPlace(WindowPlace&) {
    return false;
}

void hintWindowAspect(int, int) {}
