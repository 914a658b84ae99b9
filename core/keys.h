#pragma once
// The translation of a key press with its modifier keys into the program's
// key code and a character, by a fixed US keyboard table.
#include <cstdint>

namespace korv {

// Modifier keys and mouse buttons held with an input event.
using TShiftState = uint32_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;

// Key code: the virtual-key code + 1024 with Shift + 512 with Ctrl + 256 with Alt.
constexpr int32_t kKeyShift = 1024, kKeyCtrl = 512, kKeyAlt = 256;

// Builds the key code; with Caps Lock on, a letter without modifiers counts
// as shifted and a shifted letter as unshifted. ch is the character of the
// code, 0 when it has none.
void KeyToChar(uint16_t virtualKey, TShiftState shift, bool capsLockOn, int32_t& code, char& ch);

// The same, with Caps Lock read from the keyboard: on when it is toggled on
// and not held down at this moment.
void KeyToChar(uint16_t virtualKey, TShiftState shift, int32_t& code, char& ch);

} // namespace korv
