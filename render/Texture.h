// A picture loaded into an OpenGL texture; owned by the texture cache for the whole run.
#pragma once

struct Texture {
    // OpenGL texture name; all bits set (-1 as signed) when the picture failed to load.
    unsigned int id = 0xFFFFFFFFu;
    // How many times the cache handed this record out; never lowered.
    int useCount = 1;
    // The path the picture was loaded from; null unless the load succeeded.
    const char* path = nullptr;
};
