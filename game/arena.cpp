// The arena wrap rule shared by the player's cloud, the evil clouds and the puffs.
#include "game/arena.h"

namespace {
// The arena spans -400..400 by -300..300, y up.
constexpr float ARENA_HALF_WIDTH = 400.0f;  // world units
constexpr float ARENA_HALF_HEIGHT = 300.0f; // world units
} // namespace

void wrapInArena(Vec3& position, const Vec3& scale, float vx, float vy) {
    const float h = scale.x * 0.5f;
    const float k = scale.y * 0.5f;
    // Each test sees the position as the one before left it; all comparisons are strict, so an
    // object exactly touching the edge from outside stays where it is.
    if (vx > 0.0f && position.x - h > ARENA_HALF_WIDTH) {
        position.x = -ARENA_HALF_WIDTH - h;
    }
    if (vx < 0.0f && position.x + h < -ARENA_HALF_WIDTH) {
        position.x = ARENA_HALF_WIDTH + h;
    }
    if (vy > 0.0f && position.y - k > ARENA_HALF_HEIGHT) {
        position.y = -ARENA_HALF_HEIGHT - k;
    }
    if (vy < 0.0f && position.y + k < -ARENA_HALF_HEIGHT) {
        position.y = ARENA_HALF_HEIGHT + k;
    }
}
