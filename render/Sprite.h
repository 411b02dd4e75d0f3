// The render record of everything visible, with the shared quad and render-state caches.
#pragma once

struct Texture;

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Vec2 {
    float u = 0.0f, v = 0.0f;
};

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// A unit square centred on its origin, moved, turned, scaled, tinted and textured, drawn in one
// call. Game objects extend it, so a pointer to any of them is a pointer to its Sprite.
class Sprite {
public:
    Sprite();
    Sprite(const Sprite&) = default;
    Sprite& operator=(const Sprite&) = default;
    ~Sprite();

    // Releases the old texture and acquires the one for path; its id, or -1 when none loaded.
    int setTexture(const char* path);
    // Draws with the current modelview matrix as parent; skips state the caches say is set.
    void draw();

    Vec3 position;
    Vec3 pivot;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    float angle = 0.0f; // degrees about z, counter-clockwise
    Color color;
    bool blend = true;
    bool hidden = false;
    Vec2 texOffset;
    Vec2 texScale{1.0f, 1.0f};
    bool texTransform = false;
    Texture* texture = nullptr; // borrowed from the texture cache
};

// The display list every sprite draws; 0 until built.
extern unsigned int UnitQuad;
// The texture id the last draw left bound; -1 while texturing is disabled.
extern int boundTexture;
// Whether the last draw left blending enabled.
extern bool blendEnabled;
