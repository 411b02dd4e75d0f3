// The display in a page: no window-system options, and the canvas is sized in device pixels
// by the page itself (platform/glut_web.cpp).
#include "platform/display.h"

const char* windowSystemOptions() {
    return "";
}

double displayScale() {
    return 1.0;
}

void followDisplayScale() {}
