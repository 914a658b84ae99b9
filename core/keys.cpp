/*
 * Turns a virtual key and its modifiers into one combined code and the character it types.
 * Modifiers add fixed offsets to the key, Caps Lock then adjusts letters, and a lookup gives the
 * character, or 0 when there is none.
 */
#include "core/keys.h"

#include "platform/input.h"

namespace korv {
namespace {

// Shifted codes lie 1024 above the plain ones: 65 gives 'a' and 1089 gives 'A'.
char CharOfCode(int32_t code) {
    if (code == 32 || code == 1056) return ' ';
    if (code >= 48 && code <= 57) return char('0' + code - 48);
    if (code >= 65 && code <= 90) return char('a' + code - 65);
    if (code >= 1089 && code <= 1114) return char('A' + code - 1089);
    if (code >= 96 && code <= 105) return char('0' + code - 96);
    if (code >= 1072 && code <= 1081) return ")!@#$%^&*("[code - 1072];
    if (code >= 186 && code <= 192) return ";=,-./`"[code - 186];
    if (code >= 219 && code <= 222) return "[\\]'"[code - 219];
    if (code >= 1210 && code <= 1216) return ":+<_>?~"[code - 1210];
    if (code >= 1243 && code <= 1246) return "{|}\""[code - 1243];
    switch (code) {
    case 106: case 1130: return '*';
    case 107: case 1131: return '+';
    case 109: case 1133: return '-';
    case 110: return '.';
    case 111: case 1135: return '/';
    default: return 0;
    }
}

} // namespace

void KeyToChar(uint16_t virtualKey, TShiftState shift, bool capsLockOn, int32_t& code, char& ch) {
    code = virtualKey;
    if (shift & ssShift) code += kKeyShift;
    if (shift & ssCtrl) code += kKeyCtrl;
    if (shift & ssAlt) code += kKeyAlt;
    // Caps Lock reverses Shift for letters only, so 65 becomes 1089 and 1089 becomes 65. The else
    // keeps the second step from undoing the first.
    if (capsLockOn) {
        if (code >= 65 && code <= 90) code += kKeyShift;
        else if (code >= 1089 && code <= 1114) code -= kKeyShift;
    }
    ch = CharOfCode(code);
}

void KeyToChar(uint16_t virtualKey, TShiftState shift, int32_t& code, char& ch) {
    KeyToChar(virtualKey, shift, platform::CapsLockToggled(), code, ch);
}

} // namespace korv
