// In a page 16-bit samples are narrowed to their high bytes: WebGL takes no 16-bit upload.
#include "render/uploadformat.h"

#include <GL/gl.h>
#include <cstring>

void fitForUpload(DecodedPicture& picture) {
    if (picture.type != GL_UNSIGNED_SHORT) {
        return;
    }
    const std::size_t samples = picture.pixelBytes / 2;
    std::shared_ptr<unsigned char> narrow(new unsigned char[samples],
                                          std::default_delete<unsigned char[]>());
    for (std::size_t i = 0; i < samples; ++i) {
        unsigned short sample;
        std::memcpy(&sample, picture.pixels.get() + 2 * i, sizeof sample);
        narrow.get()[i] = static_cast<unsigned char>(sample >> 8);
    }
    picture.pixels = std::move(narrow);
    picture.pixelBytes = samples;
    picture.type = GL_UNSIGNED_BYTE;
}
