// The game's picture decoder: DevIL on Linux, libpng and libjpeg-turbo on Windows (where DevIL
// is not built), both giving the same pixels.
#pragma once

#include "render/picturecodec.h"

#include <cstddef>

// Decodes the picture in bytes[0, size), whose header readPictureLayout found to be `format`.
// False when the decoder refuses it.
bool decodePicture(const unsigned char* bytes, std::size_t size, PictureFormat format,
                   DecodedPicture& picture);
