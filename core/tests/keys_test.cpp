/*
 * KeyToChar is checked on a key number with modifiers and Caps Lock, through a table of cases that
 * pass the Caps Lock state in and one call that leaves it to the keyboard.
 */
#include "core/keys.h"

#include <gtest/gtest.h>

namespace korv {
namespace {

// The code is the key plus 1024 for Shift, 512 for Ctrl and 256 for Alt, so Shift with 65 gives
// 1089. Caps Lock flips Shift for a plain letter: alone it gives 1089, with Shift it gives 65
// again. A key without a character gives 0.
TEST(KeyToChar, CodesAndCharacters) {
    struct Case {
        uint16_t key;
        TShiftState shift;
        bool caps;
        int32_t code;
        char ch;
    } cases[] = {
        {65, 0, false, 65, 'a'},
        {65, ssShift, false, 1089, 'A'},
        {65, 0, true, 1089, 'A'},
        {65, ssShift, true, 65, 'a'},
        {65, ssCtrl, false, 577, 0},
        {65, ssCtrl, true, 577, 0}, // Caps Lock touches letters without other modifiers only
        {65, ssAlt, false, 321, 0},
        {49, ssShift, true, 1073, '!'}, // Caps Lock leaves digits alone
        {32, 0, false, 32, ' '},
        {32, ssShift, false, 1056, ' '},
        {48, 0, false, 48, '0'},
        {57, ssShift, false, 1081, '('},
        {96, 0, false, 96, '0'},
        {105, 0, false, 105, '9'},
        {106, ssShift, false, 1130, '*'},
        {107, 0, false, 107, '+'},
        {109, 0, false, 109, '-'},
        {110, 0, false, 110, '.'},
        {110, ssShift, false, 1134, 0},
        {111, 0, false, 111, '/'},
        {186, 0, false, 186, ';'},
        {192, 0, false, 192, '`'},
        {186, ssShift, false, 1210, ':'},
        {192, ssShift, false, 1216, '~'},
        {219, 0, false, 219, '['},
        {220, 0, false, 220, '\\'},
        {222, 0, false, 222, '\''},
        {222, ssShift, false, 1246, '"'},
        {220, ssShift, false, 1244, '|'},
        {13, 0, false, 13, 0},
        {90, ssShift | ssCtrl | ssAlt, false, 90 + 1024 + 512 + 256, 0},
    };
    for (const auto& c : cases) {
        // No row expects -1 or 'x', so an output the call leaves unwritten fails the case.
        int32_t code = -1;
        char ch = 'x';
        KeyToChar(c.key, c.shift, c.caps, code, ch);
        EXPECT_EQ(code, c.code) << c.key << " " << c.shift << " " << c.caps;
        EXPECT_EQ(ch, c.ch) << c.key << " " << c.shift << " " << c.caps;
    }
}

TEST(KeyToChar, ReadsCapsLockFromTheKeyboard) {
    int32_t code = 0;
    char ch = 0;
    // Caps Lock taken as on would give 1090 and 'B'.
    KeyToChar(66, 0, code, ch); // no keyboard events in the tests: Caps Lock is off
    EXPECT_EQ(code, 66);
    EXPECT_EQ(ch, 'b');
}

} // namespace
} // namespace korv
