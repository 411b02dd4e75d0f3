// Test support: one of SDL's virtual joysticks, described as a game controller.
#pragma once

#include <SDL.h>

// Attaches a virtual pad called `name` with every button and axis of a game controller, so
// SDL's mapping of it gives joystick button i the controller's button i, and the same for the
// axes. Returns its device index, or -1 where SDL refuses.
inline int attachVirtualPad(const char* name) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}
