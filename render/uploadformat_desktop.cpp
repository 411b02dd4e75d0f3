// On the desktop the GL takes 8- and 16-bit samples alike.
#include "render/uploadformat.h"

void fitForUpload(DecodedPicture&) {}
