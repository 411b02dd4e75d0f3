// Quitting in a page goes back to the title: the page, and the browser's keys, stay the player's.
#include "platform/session.h"

bool quitEndsProcess() {
    return false;
}
