// Loading pictures through DevIL and ILUT into OpenGL textures, once per path.
#include "render/TextureCache.h"
#include "render/imagesize.h"

#include <GL/gl.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>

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
        iluInit();
        ilutRenderer(ILUT_OPENGL);
        imagingReady = true;
    }
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);

    const char* line;
    if (loadable(path) && ilLoadImage(path)) {
        // ILUT uploads the image's bottom row as texture row 0, but the unit quad draws row 0
        // at the top: flip so the first row of the file is row 0 and pictures stand upright.
        iluFlipImage();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glGenTextures(1, &texture->id);
        glBindTexture(GL_TEXTURE_2D, texture->id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        ilutGLTexImage(0);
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
