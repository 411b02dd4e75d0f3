// SDL in a page: linked into the game (a page opens no libraries), its functions found by name
// in a table of the ones the game calls.
#include "platform/sdllibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstring>

namespace {
struct Named {
    const char* name;
    void* address;
};
#define SDL_CALL(name) {#name, reinterpret_cast<void*>(&::name)},
// clang-format off
const Named CALLS[] = {
    SDL_CALL(SDL_InitSubSystem)
    SDL_CALL(SDL_QuitSubSystem)
    SDL_CALL(SDL_SetHintWithPriority)
    SDL_CALL(SDL_ResetHint)
    SDL_CALL(SDL_GetHint)
    SDL_CALL(SDL_GetNumAudioDrivers)
    SDL_CALL(SDL_GetAudioDriver)
    SDL_CALL(SDL_RWFromConstMem)
    SDL_CALL(SDL_PollEvent)
    SDL_CALL(SDL_IsGameController)
    SDL_CALL(SDL_GameControllerOpen)
    SDL_CALL(SDL_GameControllerClose)
    SDL_CALL(SDL_GameControllerFromInstanceID)
    SDL_CALL(SDL_GameControllerGetJoystick)
    SDL_CALL(SDL_JoystickInstanceID)
    SDL_CALL(Mix_OpenAudioDevice)
    SDL_CALL(Mix_QuerySpec)
    SDL_CALL(Mix_AllocateChannels)
    SDL_CALL(Mix_LoadWAV_RW)
    SDL_CALL(Mix_PlayChannelTimed)
    SDL_CALL(Mix_HaltChannel)
    SDL_CALL(Mix_Playing)
    SDL_CALL(Mix_FreeChunk)
    SDL_CALL(Mix_CloseAudio)
    SDL_CALL(Mix_SetPostMix)
    SDL_CALL(Mix_RegisterEffect)
    SDL_CALL(Mix_UnregisterEffect)
    SDL_CALL(Mix_GetChunk)
    SDL_CALL(Mix_Volume)
    SDL_CALL(Mix_MasterVolume)
    SDL_CALL(Mix_Pause)
    SDL_CALL(Mix_Paused)
    SDL_CALL(Mix_Resume)
    SDL_CALL(Mix_PauseMusic)
    SDL_CALL(Mix_ResumeMusic)
};
// clang-format on
#undef SDL_CALL
} // namespace

void* sdlFunction(const char* name) {
    for (const Named& call : CALLS) {
        if (std::strcmp(call.name, name) == 0) {
            return call.address;
        }
    }
    return nullptr;
}
