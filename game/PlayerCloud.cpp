// The player's cloud: the per-frame update and the hurt response.
#include "game/PlayerCloud.h"

#include "app/FrameClock.h"
#include "app/assets.h"
#include "game/arena.h"

#include <cmath>

namespace {
constexpr float CLOUD_SIZE = 50.0f;   // world units
constexpr float CLOUD_ALPHA = 0.7f;   // opacity once recovered
constexpr float NO_BLOW = -1.0f;      // blowTimer value when no blow face is showing
constexpr float RECOVERY_TIME = 6.0f; // seconds of pulsing after a hurt (or the start)
// The recovery pulse: one full cycle per second between 0.15 and 0.7 opacity. The sine runs
// in double precision and this shortened pi is part of the result.
constexpr double PULSE_PI = 3.14159;
constexpr double PULSE_AMPLITUDE = 0.275;
constexpr double PULSE_MIDDLE = 0.425;
constexpr float TURN_SPEED = 480.0f; // degrees per second
constexpr float DAMPING = 0.35f;     // share of the own velocity lost per second
constexpr float WIND_SPEED = 25.0f;  // units per second along +x
// Six hurts empty the health. Subtracted in double, so six steps end just below 0.
constexpr double HURT_DAMAGE = 1.0 / 6.0;
// How far green and blue fade at zero health: the tint goes from white to (1, 0.812, 0.267).
constexpr float HURT_GREEN_FADE = 0.188f;
constexpr float HURT_BLUE_FADE = 0.733f;
} // namespace

// The texture stays unset: the gameplay screen shows the normal face right after a reset.
PlayerCloud::PlayerCloud()
    : velocity{0.0f, 0.0f, 0.0f}, blowTimer(NO_BLOW), age(0.0f), health(1.0f) {
    scale = {CLOUD_SIZE, CLOUD_SIZE, CLOUD_SIZE};
    color.a = CLOUD_ALPHA;
}

void PlayerCloud::update(float dt, bool turnRight, bool turnLeft) {
    // The blow face gives way to the normal one in the frame its timer would cross 0, unless
    // the cloud is recovering: then the hurt face stays and the timer just keeps running down.
    if (0.0f < blowTimer && blowTimer < dt && age >= RECOVERY_TIME) {
        setTexture(CLOUD_NORMAL_IMAGE);
        blowTimer = NO_BLOW;
    } else {
        blowTimer = blowTimer - dt;
    }

    if (age < RECOVERY_TIME) {
        color.a = static_cast<float>(std::sin(age * 2 * PULSE_PI) * PULSE_AMPLITUDE + PULSE_MIDDLE);
        if (age + dt >= RECOVERY_TIME) {
            setTexture(CLOUD_NORMAL_IMAGE);
            color.a = CLOUD_ALPHA;
        }
    }
    age = age + dt;

    // Turning and damping follow the frame clock even when dt says otherwise.
    const float f = frameDelta;
    if (turnRight) {
        angle = angle - f * TURN_SPEED;
    } else if (turnLeft) {
        angle = angle + f * TURN_SPEED;
    }

    velocity.x = velocity.x + (-velocity.x * DAMPING) * f;
    velocity.y = velocity.y + (-velocity.y * DAMPING) * f;
    velocity.z = velocity.z + (-velocity.z * DAMPING) * f;

    // The wind carries the cloud but is never stored in its velocity.
    const float vx = velocity.x + WIND_SPEED;
    position.x = position.x + vx * dt;
    position.y = position.y + velocity.y * dt;
    position.z = position.z + velocity.z * dt;

    wrapInArena(position, scale, vx, velocity.y);
}

void PlayerCloud::hurt() {
    age = 0.0f;
    health = static_cast<float>(health - HURT_DAMAGE);
    setTexture(CLOUD_DIE_IMAGE);
    const float k = 1.0f - health;
    color.r = 1.0f;
    color.g = 1.0f - HURT_GREEN_FADE * k;
    color.b = 1.0f - HURT_BLUE_FADE * k;
}
