// A chain of puffs: fading, swelling, the short move and the growth of the chain.
#include "game/Shot.h"

#include "app/assets.h"
#include "game/arena.h"

namespace {
constexpr float SHOT_SIZE = 10.0f;  // world units when made
constexpr float START_ALPHA = 0.8f; // opacity at age 0
constexpr float FADE_RATE = 1.5f;   // opacity lost per second of age
constexpr float SWELL_RATE = 2.5f;  // share of the size gained per second
// A puff moves while younger than this, then makes the next puff. Compared in double: an age
// of the float nearest 0.02, just below it, still moves.
constexpr double MOVE_TIME = 0.02; // seconds
} // namespace

Shot::Shot(const Vec3& start, const Vec3& ownVelocity, float lifetime)
    : velocity(ownVelocity), life(lifetime), age(0.0f) {
    position = start;
    setTexture(SHOT_IMAGE);
    scale = {SHOT_SIZE, SHOT_SIZE, SHOT_SIZE};
}

void Shot::update(float dt) {
    float alpha = START_ALPHA - FADE_RATE * age;
    if (alpha < 0.0f) {
        alpha = 0.0f;
    } else if (alpha > 1.0f) {
        alpha = 1.0f;
    }
    color.a = alpha;

    const float swell = 1.0f + SWELL_RATE * dt;
    scale = {scale.x * swell, scale.y * swell, scale.z * swell};

    if (age < MOVE_TIME) {
        position.x = position.x + velocity.x * dt;
        position.y = position.y + velocity.y * dt;
        position.z = position.z + velocity.z * dt;
        wrapInArena(position, scale, velocity.x, velocity.y);
    } else if (!next) {
        // The new puff takes this puff's life before this frame's count-down, and is advanced
        // below in this same frame.
        next = std::make_unique<Shot>(position, velocity, life);
    }
    if (next) {
        next->update(dt);
    }

    life -= dt;
    age += dt;
}

Shot* Shot::tail() {
    Shot* shot = this;
    while (shot->next) {
        shot = shot->next.get();
    }
    return shot;
}

void Shot::drawChain() {
    for (Shot* shot = this; shot != nullptr; shot = shot->next.get()) {
        // A puff fades out long before its chain ends and keeps swelling to hundreds of units:
        // blended at opacity 0 it changes no pixel, but a software renderer would still fill it.
        if (shot->blend && !(shot->color.a > 0.0f)) {
            continue;
        }
        shot->draw();
    }
}
