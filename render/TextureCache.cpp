// Loading pictures through DevIL into OpenGL textures, once per path.
#include "render/TextureCache.h"
#include "render/imagesize.h"

#include <GL/gl.h>
#include <IL/il.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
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
constexpr long LARGEST_SIDE = 8192; // pixels

// Whether DevIL may be handed the file. Only regular files: a FIFO would block the open for
// good and a device could be read without end. And only pictures the renderer can hold, told
// from the header, so a small file declaring a huge picture is never decoded.
bool loadable(const char* path) {
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    long width = 0;
    long height = 0;
    if (!readImageSize(path, width, height)) {
        return true; // not a header we read; DevIL judges it
    }
    GLint largestTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestTexture);
    const long largest =
        largestTexture > 0 ? std::min<long>(largestTexture, LARGEST_SIDE) : LARGEST_SIDE;
    return width <= largest && height <= largest;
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

    const char* line;
    if (loadable(path) && ilLoadImage(path)) {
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
