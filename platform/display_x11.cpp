// The window system's offer on X11: GLUT's display and geometry options; X scales nothing itself.
#include "platform/display.h"

const char* windowSystemOptions() {
    return "-display DISPLAY -geometry WxH";
}

double displayScale() {
    return 1.0;
}

void followDisplayScale() {}
