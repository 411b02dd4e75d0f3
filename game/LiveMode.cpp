// The gameplay screen: set-up on entry, the frame's rules, drawing, input and wave spawning.
#include "game/LiveMode.h"

#include "app/FrameClock.h"
#include "app/assets.h"
#include "game/rand15.h"
#include "render/Texture.h"
#include "screens/EndState.h"
#include "screens/keys.h"

#include <cmath>

namespace {

// Sound names, as the bank knows them.
constexpr const char* MUSIC = "bg";
constexpr const char* BLOW = "blow";
constexpr const char* HURT = "hurt";
constexpr const char* GOOD = "good";
constexpr const char* LEVEL_START = "levelstart";

constexpr float BACKGROUND_SIZE =
    800.0f; // square, so 100 units reach past the view above and below
constexpr float CLOUD_LAYER_ALPHA = 0.6f;
// Texture-offset speeds of the background cloud layer, in pictures per second.
constexpr double CLOUD_LAYER_SCROLL_U = -0.01;
constexpr double CLOUD_LAYER_SCROLL_V = -0.005;

// Hits: a puff reaches a cloud when the centres are closer than this share of the two sizes.
constexpr double HIT_REACH = 0.5;
constexpr float SMALLEST_SPLITTING_SIZE = 35.0f; // smaller clouds vanish when hit
constexpr float SPLIT_SHRINK = 0.6f;
// Sideways part of each half's direction: close to tan 30 degrees, so the halves leave about
// 30 degrees to either side of the shot.
constexpr float SPLIT_SIDE = 0.5773f;
constexpr float SPLIT_SPEED_UP = 1.8f;
constexpr float SPLIT_SPIN_TIME = 2.0f; // seconds
constexpr int WAVES_TO_WIN = 3;

constexpr float BLOW_INTERVAL = 0.33f; // seconds; the next blow needs strictly more
// Degrees to radians with pi taken as 3.14159.
constexpr double DEGREES_TO_RADIANS = 0.017453277777777776;
constexpr float BLOW_PUSH = 75.0f;      // units per second, added to the player's velocity
constexpr float BLOW_FACE_TIME = 0.25f; // seconds
constexpr float RECOVERY_TIME = 6.0f;   // seconds after a reset or hurt without touch or loss
constexpr float PUFF_START_DISTANCE = 10.0f;
constexpr float PUFF_SPEED = 200.0f; // units per second
constexpr float PUFF_LIFE = 1.5f;    // seconds
// Touches: an evil cloud hurts when the centres are closer than this share of the two sizes.
constexpr double TOUCH_REACH = 0.4;

// Waves: clouds start at least this far from the player along each axis, at this speed.
constexpr float SPAWN_CLEARANCE = 100.0f;
constexpr float SPAWN_SPEED = 35.0f;
constexpr float SPAWN_SIZE = 85.0f;
constexpr float GROW_IN_TIME = 0.5f; // seconds

// The id of a texture record whose picture failed to load.
constexpr unsigned int NO_TEXTURE = 0xFFFFFFFFu;
constexpr float PAUSED_PICTURE_SIZE = 800.0f; // a square as wide as the logical view
// Where the paused picture could not be loaded, a black layer of this opacity stands in for it.
constexpr Color PAUSED_SHADE{0.0f, 0.0f, 0.0f, 0.55f};

float squaredDistance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

float length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vec3 scaled(const Vec3& v, float factor) {
    return {v.x * factor, v.y * factor, v.z * factor};
}

// v divided by its own length, then times speed and factor, rounded at each step.
Vec3 directed(const Vec3& v, float speed, float factor) {
    const float len = length(v);
    return {v.x / len * speed * factor, v.y / len * speed * factor, v.z / len * speed * factor};
}

// Whether two objects' centres are strictly closer than reach times the sum of their sizes.
bool withinReach(const Sprite& a, const Sprite& b, double reach) {
    const double r = (a.scale.x + b.scale.x) * reach;
    return squaredDistance(a.position, b.position) < r * r;
}

float now() {
    return static_cast<float>(elapsedMs / 1000.0);
}

} // namespace

LiveMode::~LiveMode() {
    shots.clear();
    clouds.clear();
    sounds.close();
}

bool LiveMode::enter(State*) {
    sounds.init();
    sounds.loadLooping(MUSIC_SOUND, MUSIC);
    sounds.loadOneShot(BLOW_SOUND, BLOW);
    sounds.loadOneShot(HURT_SOUND, HURT);
    sounds.loadOneShot(GOOD_SOUND, GOOD);
    sounds.loadOneShot(LEVEL_START_SOUND, LEVEL_START);
    sounds.play(MUSIC);

    background.scale = {BACKGROUND_SIZE, BACKGROUND_SIZE, BACKGROUND_SIZE};
    background.setTexture(BACKGROUND_IMAGE);
    cloudLayer.scale = {BACKGROUND_SIZE, BACKGROUND_SIZE, BACKGROUND_SIZE};
    cloudLayer.setTexture(CLOUD_LAYER_IMAGE);
    cloudLayer.color.a = CLOUD_LAYER_ALPHA;

    lastBlowTime = 0.0f;
    setPaused(false);
    cloudLayer.texTransform = true;
    level = 0;
    fireHeld = false;
    rightHeld = false;
    leftHeld = false;

    // The player is reset before the spawn, which keeps the wave away from its position.
    player = PlayerCloud();
    player.setTexture(CLOUD_NORMAL_IMAGE);
    spawnWave();

    // Read now rather than at the first pause, which would stop play for as long as reading the
    // large picture takes; after the first wave, so the console's lines up to the first wave
    // are the same whether or not the game has a paused picture.
    if (pausedPicture.texture == nullptr) {
        pausedPicture.scale = {PAUSED_PICTURE_SIZE, PAUSED_PICTURE_SIZE, PAUSED_PICTURE_SIZE};
        pausedPicture.setTexture(PAUSED_IMAGE);
    }
    return true;
}

bool LiveMode::teardown(void*) {
    sounds.stop(MUSIC);
    sounds.stopAll();
    clouds.clear();
    shots.clear();
    return true;
}

void LiveMode::draw() {
    background.draw();
    cloudLayer.draw();
    for (size_t i = 0; i < clouds.size(); ++i) {
        clouds[i]->draw();
    }
    player.draw();
    for (size_t k = 0; k < shots.size(); ++k) {
        shots[k]->drawChain();
    }
    if (paused) {
        // An untextured quad would cover the frozen scene in white: without its picture the
        // paused sprite only darkens the scene.
        const bool pictureMissing =
            pausedPicture.texture == nullptr || pausedPicture.texture->id == NO_TEXTURE;
        pausedPicture.color = pictureMissing ? PAUSED_SHADE : Color();
        pausedPicture.draw();
    }
}

void LiveMode::update() {
    if (paused) {
        return;
    }
    const float dt = frameDelta;

    cloudLayer.texOffset.u += CLOUD_LAYER_SCROLL_U * dt;
    cloudLayer.texOffset.v += CLOUD_LAYER_SCROLL_V * dt;

    for (size_t i = 0; i < clouds.size(); ++i) {
        clouds[i]->update(dt);
    }

    // Chains: the newest puff as it was before this frame's advance is the one that can hit.
    for (size_t k = 0; k < shots.size();) {
        Shot& chain = *shots[k];
        const Shot* front = chain.tail();
        chain.update(dt);
        if (!(chain.life > 0.0f)) {
            shots.erase(shots.begin() + k);
            continue;
        }
        size_t hit = 0;
        while (hit < clouds.size() && !withinReach(*front, *clouds[hit], HIT_REACH)) {
            ++hit;
        }
        if (hit == clouds.size()) {
            ++k;
            continue;
        }
        sounds.play(GOOD);
        if (clouds[hit]->scale.x < SMALLEST_SPLITTING_SIZE) {
            clouds.erase(clouds.begin() + hit);
        } else {
            split(static_cast<int>(hit), chain);
        }
        shots.erase(shots.begin() + k);
    }

    if (clouds.empty()) {
        ++level;
        if (level == WAVES_TO_WIN) {
            won = true;
            switchTo(&endState);
            return;
        }
        spawnWave();
    }

    player.update(dt, rightHeld, leftHeld);

    const float time = now();
    if (fireHeld && lastBlowTime + BLOW_INTERVAL < time) {
        blow(time);
    }

    if (player.age < RECOVERY_TIME) {
        return;
    }
    if (!(player.health > 0.0f)) {
        won = false;
        switchTo(&endState);
        return;
    }
    for (size_t i = 0; i < clouds.size(); ++i) {
        if (withinReach(*clouds[i], player, TOUCH_REACH)) {
            sounds.play(HURT);
            player.hurt();
            return;
        }
    }
}

void LiveMode::split(int index, const Shot& chain) {
    EvilCloud& cloud = *clouds[index];
    const float size = cloud.scale.x * SPLIT_SHRINK;
    cloud.scale = {size, size, size};
    const float speed = length(cloud.velocity);
    const float shotSpeed = length(chain.velocity);
    const Vec3 u{chain.velocity.x / shotSpeed, chain.velocity.y / shotSpeed,
                 chain.velocity.z / shotSpeed};
    const Vec3 p{SPLIT_SIDE * u.y, SPLIT_SIDE * -u.x, 0.0f};
    const Vec3 clockwise{u.x + p.x, u.y + p.y, u.z + p.z};
    const Vec3 counterClockwise{u.x - p.x, u.y - p.y, u.z - p.z};

    cloud.velocity = directed(clockwise, speed, SPLIT_SPEED_UP);
    cloud.spinTimer = SPLIT_SPIN_TIME;
    cloud.spinReverse = false;

    const Vec3 otherVelocity = directed(counterClockwise, speed, SPLIT_SPEED_UP);
    clouds.push_back(std::make_unique<EvilCloud>(cloud.position, otherVelocity, size));
    clouds.back()->spinTimer = SPLIT_SPIN_TIME;
    clouds.back()->spinReverse = true;
}

void LiveMode::blow(float time) {
    sounds.play(BLOW);
    const double theta = player.angle * DEGREES_TO_RADIANS;
    // The picture's upward axis turned by the angle: the cloud is pushed this way and the puffs
    // leave the opposite way.
    const Vec3 forward{static_cast<float>(-std::sin(theta)), static_cast<float>(std::cos(theta)),
                       0.0f};
    player.velocity.x += BLOW_PUSH * forward.x;
    player.velocity.y += BLOW_PUSH * forward.y;
    player.velocity.z += BLOW_PUSH * forward.z;
    if (!(player.age < RECOVERY_TIME)) {
        player.setTexture(CLOUD_SHOOT_IMAGE);
    }
    player.blowTimer = BLOW_FACE_TIME;
    lastBlowTime = time;
    const Vec3 start{player.position.x - PUFF_START_DISTANCE * forward.x,
                     player.position.y - PUFF_START_DISTANCE * forward.y,
                     player.position.z - PUFF_START_DISTANCE * forward.z};
    shots.push_back(std::make_unique<Shot>(start, scaled(forward, -PUFF_SPEED), PUFF_LIFE));
}

void LiveMode::keyboard(unsigned char key, int, int) {
    if (key == KEY_SPACE) {
        fireHeld = true;
    }
}

void LiveMode::keyboardUp(unsigned char key, int, int) {
    if (key == KEY_SPACE) {
        fireHeld = false;
    }
}

void LiveMode::special(int key, int, int) {
    if (key == KEY_LEFT) {
        leftHeld = true;
    } else if (key == KEY_RIGHT) {
        rightHeld = true;
    }
}

void LiveMode::specialUp(int key, int, int) {
    if (key == KEY_LEFT) {
        leftHeld = false;
    } else if (key == KEY_RIGHT) {
        rightHeld = false;
    }
}

void LiveMode::pauseKey() {
    setPaused(!paused);
}

void LiveMode::hidden() {
    setPaused(true);
}

int LiveMode::stillPicture() const {
    return paused ? 0 : MOVING;
}

void LiveMode::setPaused(bool on) {
    paused = on;
    holdFrameClock(on);
    sounds.pause(on);
}

void LiveMode::spawnWave() {
    for (int i = 0; i < level * 2 + 3; ++i) {
        // Each axis keeps its own clearance: a box around the player, not a circle.
        int x;
        do {
            x = rand15() % 800 - 400;
        } while (std::fabs(static_cast<float>(x) - player.position.x) < SPAWN_CLEARANCE);
        int y;
        do {
            y = rand15() % 600 - 300;
        } while (std::fabs(static_cast<float>(y) - player.position.y) < SPAWN_CLEARANCE);
        // 32767 is odd, so neither component can be 0 and the length never is.
        const float dx = static_cast<float>(rand15() / 32767.0 * 2 - 1);
        const float dy = static_cast<float>(rand15() / 32767.0 * 2 - 1);
        const float len = std::sqrt(dx * dx + dy * dy);
        const Vec3 velocity{dx / len * SPAWN_SPEED, dy / len * SPAWN_SPEED, 0.0f};
        clouds.push_back(std::make_unique<EvilCloud>(
            Vec3{static_cast<float>(x), static_cast<float>(y), 0.0f}, velocity, SPAWN_SIZE));
        EvilCloud& added = *clouds.back();
        added.fullSize = added.scale.x;
        added.growTimer = GROW_IN_TIME;
    }
    sounds.play(LEVEL_START);
}
