// The clear colour on the desktop, where reading GL's state back is a cheap call to the driver.
#include "platform/clearcolour.h"

#include <GL/gl.h>

void setClearColour(float red, float green, float blue, float alpha) {
    glClearColor(red, green, blue, alpha);
}

void currentClearColour(float rgba[4]) {
    glGetFloatv(GL_COLOR_CLEAR_VALUE, rgba);
}
