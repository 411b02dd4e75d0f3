// Pictures decoded in a page by libpng and libjpeg-turbo, into DevIL's layout, as on Windows.
#include "render/picturedecoder.h"

bool decodePicture(const unsigned char* bytes, std::size_t size, PictureFormat,
                   DecodedPicture& picture) {
    return decodePictureWithLibraries(bytes, size, picture);
}
