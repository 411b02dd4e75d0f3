// The process-wide texture cache: each picture is read from disk once and shared afterwards.
#pragma once

#include "render/Texture.h"

#include <map>

// Hands out one Texture per path text; keyed by the address of the text, not its characters.
class TextureCache {
public:
    // The cached record for path, loading it on the first request. Never null.
    static Texture* acquire(const char* path);
    // Does nothing: textures live for the whole run. Safe after the cache itself is destroyed.
    static void release(Texture* texture);
    // Reads path through the picture decoder into a new OpenGL texture; leaves it bound.
    // Returns its id.
    static unsigned int load(Texture* texture, const char* path);

    // Defined among the program's static objects so it is built after, and destroyed before,
    // the screens (see app/globals.cpp).
    static std::map<const char*, Texture*> entries;
};
