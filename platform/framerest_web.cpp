// The pause between frames in a page: the browser's own pace (see platform/glut_web.cpp).
#include "platform/framerest.h"

void restBetweenFrames(std::chrono::milliseconds) {}
