// The player's cloud: steering, drift, the blow and hurt faces and the recovery pulse.
#pragma once

#include "render/Sprite.h"

// The friendly cloud the player turns and blows forward; it drifts with the wind.
class PlayerCloud : public Sprite {
public:
    PlayerCloud();

    // Advances one frame of dt seconds; turning and damping follow the frame clock instead.
    void update(float dt, bool turnRight, bool turnLeft);
    // Takes one sixth of the health, shows the hurt face and starts the recovery over.
    void hurt();

    Vec3 velocity;   // own motion in units per second, without the wind
    float blowTimer; // seconds the blow face has left; negative when none is showing
    float age;       // seconds since the last hurt (or the start); under 6 while recovering
    float health;    // 1 when whole; at or below 0 after six hurts
};
