// A page's canvas cannot be taken away by another program: nothing to guard.
#include "platform/windowguard.h"

void guardWindow() {}
