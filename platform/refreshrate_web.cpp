// The display's rate in a page: not known to the game, whose frames come at the browser's pace.
#include "platform/refreshrate.h"

int displayRefreshRate() {
    return 0;
}
