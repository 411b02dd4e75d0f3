// Quitting on the desktop ends the process.
#include "platform/session.h"

bool quitEndsProcess() {
    return true;
}
