// In a page the title decodes the music; the page shows that it is busy (index.html's
// Module.decoding), with a bar the browser moves by itself while the page's thread is taken.
#include "platform/soundahead.h"

#include <emscripten.h>

bool decodesSoundAhead() {
    return true;
}

void showDecoding(bool on) {
    EM_ASM(
        {
            if (Module.decoding) {
                Module.decoding($0 != 0);
            }
        },
        on ? 1 : 0);
}
