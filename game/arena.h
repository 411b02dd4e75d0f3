// The wrapping arena: what leaves by one edge comes back in by the opposite one.
#pragma once

#include "render/Sprite.h"

// Moves an object that has wholly left the arena, in the direction it travels, to just outside
// the opposite edge. vx and vy are its velocity as the caller counts it (wind included or not);
// an axis with velocity 0 never wraps, and z never does.
void wrapInArena(Vec3& position, const Vec3& scale, float vx, float vy);
