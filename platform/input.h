#pragma once
// Keyboard state.
namespace korv::platform {

// True when Caps Lock is toggled on and its key is not held down right now.
bool CapsLockToggled();

} // namespace korv::platform
