// The program's static objects. C++ orders construction only within one translation unit, so
// they are all defined here, in the order they must be built; exit destroys them in reverse, the
// texture cache first.
#include "app/Camera.h"
#include "game/LiveMode.h"
#include "render/TextureCache.h"
#include "screens/EndState.h"
#include "screens/StartState.h"

Camera mainCamera;
LiveMode liveMode("live");
StartState startState("start");
EndState endState("end");
std::map<const char*, Texture*> TextureCache::entries;
