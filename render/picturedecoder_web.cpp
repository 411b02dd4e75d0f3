// Pictures decoded in a page by libpng and libjpeg-turbo, into DevIL's layout; WebGL takes no
// 16-bit samples, so a 16-bit PNG keeps the high byte of each.
#include "render/picturedecoder.h"

#include <GL/gl.h>
#include <cstring>

bool decodePicture(const unsigned char* bytes, std::size_t size, PictureFormat,
                   DecodedPicture& picture) {
    if (!decodePictureWithLibraries(bytes, size, picture)) {
        return false;
    }
    if (picture.type == GL_UNSIGNED_SHORT) {
        std::vector<unsigned char> narrow(picture.pixels.size() / 2);
        for (std::size_t i = 0; i < narrow.size(); ++i) {
            unsigned short sample;
            std::memcpy(&sample, &picture.pixels[2 * i], sizeof sample);
            narrow[i] = static_cast<unsigned char>(sample >> 8);
        }
        picture.pixels.swap(narrow);
        picture.type = GL_UNSIGNED_BYTE;
    }
    return true;
}
