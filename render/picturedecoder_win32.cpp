// Pictures decoded on Windows by libpng and libjpeg-turbo, into DevIL's layout.
#include "render/picturedecoder.h"

bool decodePicture(const unsigned char* bytes, std::size_t size, PictureFormat,
                   DecodedPicture& picture) {
    return decodePictureWithLibraries(bytes, size, picture);
}
