// Loading pictures through DevIL into OpenGL textures, once per path.
#include "render/TextureCache.h"
#include "app/filebytes.h"
#include "render/picturecodec.h"

#include <GL/gl.h>
#include <IL/il.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

bool imagingReady = false;

namespace {
// Every record ever made. Sprites hold pointers to them until the very end of the process,
// after the map of entries is destroyed, so they are kept in storage that is never destroyed.
std::vector<std::unique_ptr<Texture>>& allRecords() {
    static auto* records = new std::vector<std::unique_ptr<Texture>>;
    return *records;
}

// Whether OpenGL takes DevIL's pixel layout as it is (DevIL's format and type values are
// OpenGL's). Colour indices, and types wider than the fixed-function path reads, are not.
bool uploadsAsDecoded(ILint format, ILint type) {
    switch (format) {
    case IL_RGB:
    case IL_RGBA:
    case IL_BGR:
    case IL_BGRA:
    case IL_LUMINANCE:
    case IL_LUMINANCE_ALPHA:
    case IL_ALPHA:
        break;
    default:
        return false;
    }
    return type == IL_UNSIGNED_BYTE || type == IL_UNSIGNED_SHORT || type == IL_BYTE ||
           type == IL_SHORT || type == IL_UNSIGNED_INT || type == IL_INT || type == IL_FLOAT;
}

// The texture's own layout for a decoded format: the same channels, in OpenGL's order.
GLint internalFormatFor(ILint format) {
    switch (format) {
    case IL_RGBA:
    case IL_BGRA:
        return GL_RGBA;
    case IL_LUMINANCE:
        return GL_LUMINANCE;
    case IL_LUMINANCE_ALPHA:
        return GL_LUMINANCE_ALPHA;
    case IL_ALPHA:
        return GL_ALPHA;
    default:
        return GL_RGB;
    }
}

// Level 0 of the bound texture from the bound image, converting only what OpenGL cannot read.
void uploadBoundImage() {
    ILint format = ilGetInteger(IL_IMAGE_FORMAT);
    ILint type = ilGetInteger(IL_IMAGE_TYPE);
    if (!uploadsAsDecoded(format, type)) {
        // A palette keeps its transparency only if it has any.
        const ILint palette = ilGetInteger(IL_PALETTE_TYPE);
        const bool alpha =
            format == IL_RGBA || format == IL_BGRA || format == IL_LUMINANCE_ALPHA ||
            format == IL_ALPHA ||
            (format == IL_COLOUR_INDEX && (palette == IL_PAL_RGBA32 || palette == IL_PAL_BGRA32));
        ilConvertImage(alpha ? IL_RGBA : IL_RGB, IL_UNSIGNED_BYTE);
        format = ilGetInteger(IL_IMAGE_FORMAT);
        type = ilGetInteger(IL_IMAGE_TYPE);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormatFor(format), ilGetInteger(IL_IMAGE_WIDTH),
                 ilGetInteger(IL_IMAGE_HEIGHT), 0, static_cast<GLenum>(format),
                 static_cast<GLenum>(type), ilGetData());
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

// The picture file's bytes, read once, when DevIL may decode them, and the format to decode
// them as. Only regular files (a FIFO would block the open for good and a device could be read
// without end), only PNG and JPEG, and only pictures whose header, read by the format's own
// library, gives a size the renderer holds: a picture whose size cannot be read is refused.
bool readLoadable(const char* path, std::vector<unsigned char>& bytes, ILenum& type) {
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
    type = layout.format == PictureFormat::Png ? IL_PNG : IL_JPG;
    return layout.width <= largest && layout.height <= largest &&
           decodedBytes(layout) <= LARGEST_DECODED;
}
} // namespace

unsigned int TextureCache::load(Texture* texture, const char* path) {
    if (!imagingReady) {
        ilInit();
        // Every format then decodes top row first, the row the unit quad draws at the top,
        // whatever order the file stores its rows in.
        ilEnable(IL_ORIGIN_SET);
        ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
        imagingReady = true;
    }
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);

    // DevIL decodes the very bytes whose header was checked, in the format the check found.
    std::vector<unsigned char> bytes;
    ILenum type = IL_TYPE_UNKNOWN;
    const char* line;
    if (readLoadable(path, bytes, type) &&
        ilLoadL(type, bytes.data(), static_cast<ILuint>(bytes.size()))) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glGenTextures(1, &texture->id);
        glBindTexture(GL_TEXTURE_2D, texture->id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        uploadBoundImage();
        texture->path = path;
        line = "Loaded texture ";
    } else {
        line = "Couldn't load texture ";
    }
    std::printf("%s%s\n", line, path);
    std::fflush(stdout);

    ilDeleteImages(1, &image);
    return texture->id;
}
