// Every file the game reads, one constant per asset, relative to the working directory.
// The texture cache keys on the address of the path text, so always pass these constants.
#pragma once

inline constexpr const char* SPLASH_IMAGE = "./img/splash.jpg";
inline constexpr const char* INSTRUCTIONS_IMAGE = "./img/instructions.jpg";
inline constexpr const char* WIN_IMAGE = "./img/win.jpg";
inline constexpr const char* LOSE_IMAGE = "./img/lose.jpg";
inline constexpr const char* BACKGROUND_IMAGE = "./img/bg.jpg";
inline constexpr const char* CLOUD_LAYER_IMAGE = "./img/bgclouds.png";
inline constexpr const char* CLOUD_NORMAL_IMAGE = "./img/cloud_normal.png";
inline constexpr const char* CLOUD_SHOOT_IMAGE = "./img/cloud_shoot.png";
inline constexpr const char* CLOUD_DIE_IMAGE = "./img/cloud_die.png";
inline constexpr const char* EVIL_CLOUD_IMAGE = "./img/evilcloud.png";
inline constexpr const char* SHOT_IMAGE = "./img/shot.png";

inline constexpr const char* MUSIC_SOUND = "./sounds/happydays.mp3";
inline constexpr const char* BLOW_SOUND = "./sounds/blow2.wav";
inline constexpr const char* HURT_SOUND = "./sounds/hurt.wav";
inline constexpr const char* GOOD_SOUND = "./sounds/good.wav";
inline constexpr const char* LEVEL_START_SOUND = "./sounds/levelstart.wav";
