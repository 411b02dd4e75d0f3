// A page draws at the display's pace whatever the game asks: there is no swap interval to set.
#include "platform/swapcontrol.h"

#include <emscripten/html5.h>

bool haveCurrentContext() {
    return emscripten_webgl_get_current_context() != 0;
}

void initSwapControl() {}

void setSwapInterval(bool) {}
