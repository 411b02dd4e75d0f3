// The sample size a decoded picture goes to the GL in.
#pragma once

#include "render/picturecodec.h"

// Brings a decoded picture into a layout this platform's GL takes for a texture: unchanged on
// the desktop; in a page, whose WebGL takes no 16-bit samples, 16-bit samples become their high
// bytes.
void fitForUpload(DecodedPicture& picture);
