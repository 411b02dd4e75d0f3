// An evil cloud's construction and per-frame update.
#include "game/EvilCloud.h"

#include "app/assets.h"
#include "game/arena.h"

namespace {
constexpr float EVIL_CLOUD_ALPHA = 0.7f;
// The grow-in takes this long, the size growing linearly from 0 towards fullSize.
constexpr float GROW_TIME = 0.5f;   // seconds
constexpr float SPIN_RATE = 360.0f; // degrees per second of spinTimer left
constexpr float WIND_SPEED = 25.0f; // units per second along +x
} // namespace

EvilCloud::EvilCloud(const Vec3& start, const Vec3& ownVelocity, float size)
    : velocity(ownVelocity), spinTimer(0.0f), spinReverse(false), growTimer(0.0f), fullSize(size) {
    position = start;
    scale = {size, size, size};
    setTexture(EVIL_CLOUD_IMAGE);
    color.a = EVIL_CLOUD_ALPHA;
}

void EvilCloud::update(float dt) {
    // The size is set before the count-down, so the last one set stays a little below
    // fullSize: nothing tops it up afterwards.
    if (growTimer > 0.0f) {
        const float size = (GROW_TIME - growTimer) * fullSize / GROW_TIME;
        scale = {size, size, size};
        growTimer -= dt;
    }
    // Likewise the spin leaves its last small angle in place rather than returning to 0.
    if (spinTimer > 0.0f) {
        angle = spinReverse ? -(spinTimer * SPIN_RATE) : spinTimer * SPIN_RATE;
        spinTimer -= dt;
    }

    const float vx = velocity.x + WIND_SPEED;
    position.x = position.x + vx * dt;
    position.y = position.y + velocity.y * dt;
    position.z = position.z + velocity.z * dt;

    // A cloud flying against the wind at exactly wind speed stands still and never wraps
    // sideways.
    wrapInArena(position, scale, vx, velocity.y);
}
