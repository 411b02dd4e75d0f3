// Test support: which picture a sprite shows.
#pragma once

#include "render/Sprite.h"
#include "render/TextureCache.h"

// Whether the sprite shows the cache's record for the path constant (found by the address of
// the path text, as the cache keys it), without acquiring it.
inline bool shows(const Sprite& sprite, const char* path) {
    const auto entry = TextureCache::entries.find(path);
    return entry != TextureCache::entries.end() && entry->second == sprite.texture;
}
