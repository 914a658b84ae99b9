#pragma once
// The input event every control's HandleEvent receives: a window message
// turned into a record with the position relative to the receiver.
#include <cstdint>

namespace korv {

// Event kinds (10 is not used).
enum : uint8_t {
    EvLeftDown = 0, EvRightDown = 1, EvLeftUp = 2, EvRightUp = 3, EvMouseMove = 4, EvMouseLeave = 5,
    EvMouseEnter = 6, EvKeyDown = 7, EvKeyUp = 8, EvChar = 9, EvWheel = 11,
};

// Shift flags.
enum : uint8_t {
    ShiftKey = 1, ShiftAlt = 2, ShiftCtrl = 4, ShiftLeftButton = 8, ShiftRightButton = 16, ShiftMiddleButton = 32,
    ShiftDoubleClick = 64,
};

struct uievent {
    uint8_t Kind = 0;
    uint8_t IsMouse = 0;
    uint8_t Inside = 0;
    int32_t X = 0, Y = 0;
    int32_t X2 = 0, Y2 = 0;
    int32_t Key = 0;
    uint8_t Shift = 0;
    int32_t WheelDelta = 0;
};

} // namespace korv
