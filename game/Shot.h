// A puff of a blown chain: each puff moves briefly, then rests and puffs out the next one.
#pragma once

#include "render/Sprite.h"

#include <memory>

// One puff; it owns the puffs behind it, so destroying the first puff frees the whole chain.
class Shot : public Sprite {
public:
    Shot(const Vec3& start, const Vec3& ownVelocity, float lifetime);

    // Advances this puff and every puff behind it by dt seconds, growing the chain once this
    // puff has stopped moving.
    void update(float dt);
    // The newest puff of the chain; a puff with nothing behind it is its own tail.
    Shot* tail();
    // Draws this puff, then every puff behind it in chain order; puffs faded out completely are
    // skipped, as they would leave every pixel as it is.
    void drawChain();

    Vec3 velocity;              // units per second; the wind does not carry puffs
    float life;                 // seconds left; only the first puff's is read by the game
    float age;                  // seconds since this puff was made
    std::unique_ptr<Shot> next; // the puff made after this one; null at the newest
};
