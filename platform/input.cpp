#include "platform/input.h"

#include <SDL.h>

namespace korv::platform {

bool CapsLockToggled() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const bool held = keys && keys[SDL_SCANCODE_CAPSLOCK];
    return (SDL_GetModState() & KMOD_CAPS) != 0 && !held;
}

} // namespace korv::platform
