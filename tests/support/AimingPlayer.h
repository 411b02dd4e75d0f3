// A scripted player for whole-game tests and benchmarks: it turns towards the nearest evil cloud
// and holds the blow key while roughly aimed at it, through the screen's own input operations.
#pragma once

#include "game/LiveMode.h"
#include "screens/keys.h"

#include <cmath>

namespace aiming {
inline constexpr double DEAD_ZONE = 4.0;     // degrees off target that need no turn
inline constexpr double AIMED_DEGREES = 8.0; // close enough to blow
inline constexpr double DEGREES_PER_RADIAN = 180.0 / 3.141592653589793;
} // namespace aiming

// One frame's input. Puffs leave along (sin a, -cos a), so that is the direction to aim.
inline void aimAndBlow(LiveMode& live, float firingRange, bool mayBlow = true) {
    const EvilCloud* nearest = nullptr;
    float best = 1e9f;
    for (const auto& cloud : live.clouds) {
        const float d = std::hypot(cloud->position.x - live.player.position.x,
                                   cloud->position.y - live.player.position.y);
        if (d < best) {
            best = d;
            nearest = cloud.get();
        }
    }
    if (nearest == nullptr) {
        return;
    }
    const double dx = nearest->position.x - live.player.position.x;
    const double dy = nearest->position.y - live.player.position.y;
    const double wanted = std::atan2(dx, -dy) * aiming::DEGREES_PER_RADIAN;
    double turn = std::fmod(wanted - live.player.angle, 360.0);
    if (turn > 180.0) {
        turn -= 360.0;
    } else if (turn < -180.0) {
        turn += 360.0;
    }
    turn > aiming::DEAD_ZONE ? live.special(KEY_LEFT, 0, 0) : live.specialUp(KEY_LEFT, 0, 0);
    turn < -aiming::DEAD_ZONE ? live.special(KEY_RIGHT, 0, 0) : live.specialUp(KEY_RIGHT, 0, 0);
    const bool fire = mayBlow && std::fabs(turn) < aiming::AIMED_DEGREES && best < firingRange;
    fire ? live.keyboard(KEY_SPACE, 0, 0) : live.keyboardUp(KEY_SPACE, 0, 0);
}
