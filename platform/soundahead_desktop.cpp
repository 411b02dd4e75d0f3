// On the desktop the game decodes its sounds as it starts.
#include "platform/soundahead.h"

bool decodesSoundAhead() {
    return false;
}

void showDecoding(bool) {}
