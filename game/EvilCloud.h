// An evil cloud: drifts with the wind, grows in after a split and spins when hit.
#pragma once

#include "render/Sprite.h"

// One evil cloud; the gameplay screen splits it into smaller ones until they vanish.
class EvilCloud : public Sprite {
public:
    EvilCloud(const Vec3& start, const Vec3& ownVelocity, float size);

    // Advances one frame of dt seconds: grow-in, spin, drift and wrap.
    void update(float dt);

    Vec3 velocity;    // own motion in units per second, without the wind
    float spinTimer;  // seconds of spin left; the angle is this times 360 degrees
    bool spinReverse; // spins the other way, through negative angles
    float growTimer;  // seconds of grow-in left, counted down from 0.5
    float fullSize;   // the size the grow-in heads for, in world units
};
