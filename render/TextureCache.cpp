// Loading pictures through the picture decoder into OpenGL textures, once per path.
#include "render/TextureCache.h"
#include "platform/filebytes.h"
#include "render/picturecodec.h"
#include "render/picturedecoder.h"
#include "render/uploadformat.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// OpenGL 1.2's blue-first order, which Windows' OpenGL 1.1 header does not name.
constexpr unsigned int BGRA = 0x80E1;

// Every record ever made. Sprites hold pointers to them until the very end of the process,
// after the map of entries is destroyed, so they are kept in storage that is never destroyed.
std::vector<std::unique_ptr<Texture>>& allRecords() {
    static auto* records = new std::vector<std::unique_ptr<Texture>>;
    return *records;
}

// The texture's own layout for a decoded format: the same channels, in OpenGL's order.
GLint internalFormatFor(unsigned int format) {
    switch (format) {
    case GL_RGBA:
    case BGRA:
        return GL_RGBA;
    case GL_LUMINANCE:
        return GL_LUMINANCE;
    case GL_LUMINANCE_ALPHA:
        return GL_LUMINANCE_ALPHA;
    case GL_ALPHA:
        return GL_ALPHA;
    default:
        return GL_RGB;
    }
}

// Level 0 of the bound texture from the decoded picture.
void upload(const DecodedPicture& picture) {
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormatFor(picture.format),
                 static_cast<GLsizei>(picture.width), static_cast<GLsizei>(picture.height), 0,
                 picture.format, picture.type, picture.pixels.get());
}
} // namespace

Texture* TextureCache::acquire(const char* path) {
    auto found = entries.find(path);
    if (found != entries.end()) {
        found->second->useCount++;
        return found->second;
    }
    Texture* texture = allRecords().emplace_back(std::make_unique<Texture>()).get();
    load(texture, path);
    entries.emplace(path, texture);
    return texture;
}

void TextureCache::release(Texture*) {}

namespace {
// Larger sides are refused even where the renderer could hold them: one such picture would
// take gigabytes and many seconds to decode.
constexpr std::uint32_t LARGEST_SIDE = 8192; // pixels
// The decoded pixels of one picture, 4096 by 4096 in colour and alpha: sides within the limit
// can still multiply to gigabytes.
constexpr std::uint64_t LARGEST_DECODED = std::uint64_t{64} << 20; // bytes
// A picture file of this size is read into memory whole; nothing that decodes within the limit
// above compresses to more.
constexpr std::size_t LARGEST_FILE = std::size_t{64} << 20; // bytes

// The picture file's bytes, read once, when the decoder may decode them, and the format to
// decode them as. Only regular files (a FIFO would block the open for good and a device could be
// read without end), only PNG and JPEG, and only pictures whose header, read by the format's own
// library, gives a size the renderer holds: a picture whose size cannot be read is refused.
bool readLoadable(const char* path, std::vector<unsigned char>& bytes, PictureFormat& format) {
    PictureLayout layout;
    if (!readWholeFile(path, LARGEST_FILE, bytes) ||
        !readPictureLayout(bytes.data(), bytes.size(), layout)) {
        return false;
    }
    GLint largestTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestTexture);
    const std::uint32_t largest =
        largestTexture > 0 ? std::min(static_cast<std::uint32_t>(largestTexture), LARGEST_SIDE)
                           : LARGEST_SIDE;
    format = layout.format;
    return layout.width <= largest && layout.height <= largest &&
           decodedBytes(layout) <= LARGEST_DECODED;
}
} // namespace

unsigned int TextureCache::load(Texture* texture, const char* path) {
    // The decoder decodes the very bytes whose header was checked, in the format the check found.
    std::vector<unsigned char> bytes;
    PictureFormat format = PictureFormat::Png;
    DecodedPicture picture;
    const char* line;
    if (readLoadable(path, bytes, format) &&
        decodePicture(bytes.data(), bytes.size(), format, picture)) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glGenTextures(1, &texture->id);
        glBindTexture(GL_TEXTURE_2D, texture->id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        fitForUpload(picture);
        upload(picture);
        texture->path = path;
        line = "Loaded texture ";
    } else {
        line = "Couldn't load texture ";
    }
    std::printf("%s%s\n", line, path);
    std::fflush(stdout);
    return texture->id;
}
