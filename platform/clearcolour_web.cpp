// The clear colour in a page, remembered here: WebGL answers a read of its state only once the
// browser's drawing has caught up with every call before it, which cost a letterboxed frame,
// whose bands change the clear colour and give it back, most of its time.
#include "platform/clearcolour.h"

#include <GL/gl.h>
#include <algorithm>

namespace {
float clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
} // namespace

void setClearColour(float red, float green, float blue, float alpha) {
    glClearColor(red, green, blue, alpha);
    clearColour[0] = red;
    clearColour[1] = green;
    clearColour[2] = blue;
    clearColour[3] = alpha;
}

void currentClearColour(float rgba[4]) {
    std::copy(clearColour, clearColour + 4, rgba);
}
