// Resting in a page: never, since the browser calls each frame at its own pace and its main
// thread must not block.
#include "platform/eventwait.h"

void waitForWindowEvents(int) {}
