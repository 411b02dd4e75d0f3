// Every file the game reads, one constant per asset, relative to the working directory.
// The texture cache keys on the address of the path text, so always pass these constants; as
// arrays they have one address in the whole program.
#pragma once

inline constexpr char SPLASH_IMAGE[] = "./img/splash.jpg";
inline constexpr char INSTRUCTIONS_IMAGE[] = "./img/instructions.jpg";
inline constexpr char WIN_IMAGE[] = "./img/win.jpg";
inline constexpr char LOSE_IMAGE[] = "./img/lose.jpg";
inline constexpr char BACKGROUND_IMAGE[] = "./img/bg.jpg";
inline constexpr char CLOUD_LAYER_IMAGE[] = "./img/bgclouds.png";
inline constexpr char CLOUD_NORMAL_IMAGE[] = "./img/cloud_normal.png";
inline constexpr char CLOUD_SHOOT_IMAGE[] = "./img/cloud_shoot.png";
inline constexpr char CLOUD_DIE_IMAGE[] = "./img/cloud_die.png";
inline constexpr char EVIL_CLOUD_IMAGE[] = "./img/evilcloud.png";
inline constexpr char SHOT_IMAGE[] = "./img/shot.png";
// Loaded after the first wave's pictures, so the lines before it are what they always were.
inline constexpr char PAUSED_IMAGE[] = "./img/paused.png";

inline constexpr char MUSIC_SOUND[] = "./sounds/happydays.mp3";
inline constexpr char BLOW_SOUND[] = "./sounds/blow2.wav";
inline constexpr char HURT_SOUND[] = "./sounds/hurt.wav";
inline constexpr char GOOD_SOUND[] = "./sounds/good.wav";
inline constexpr char LEVEL_START_SOUND[] = "./sounds/levelstart.wav";
