// In a page 16-bit samples are narrowed to their high bytes: WebGL takes no 16-bit upload.
#include "render/uploadformat.h"

#include <GL/gl.h>
#include <cstring>

void fitForUpload(DecodedPicture& picture) {
    if (picture.type != GL_UNSIGNED_SHORT) {
        return;
    }
    std::vector<unsigned char> narrow(picture.pixels.size() / 2);
    for (std::size_t i = 0; i < narrow.size(); ++i) {
        unsigned short sample;
        std::memcpy(&sample, &picture.pixels[2 * i], sizeof sample);
        narrow[i] = static_cast<unsigned char>(sample >> 8);
    }
    picture.pixels.swap(narrow);
    picture.type = GL_UNSIGNED_BYTE;
}
