#pragma once
// The command buttons' geometry and looks: where a button of an icon's
// picture cell stands in the panel's grid, which cell of the button
// picture shows it in each state, and the hint it shows (the caption, a
// cost line, the reason of a disabled button). The icon table that names
// the icons and their groups feeds these.
#include <cstdint>
#include <string>

#include "graphics/rect.h"

namespace korv::gameui {

// An icon's button: the grid origin (x0, y0) and button size (W, H) of the
// "CommButtons" row, the icon's cell (left and top in 36-pixel units with
// the offset inside the cell) and its cell width (18 for a half).
TRect CommandButtonRect(int32_t cell_left, int32_t cell_top, int32_t cell_width, int32_t x0, int32_t y0, int32_t w,
                        int32_t h);

struct TButtonCell {
    int32_t x = 0, y = 0;
    bool operator==(const TButtonCell&) const = default;
};
// The source cell of a button's picture: the column by the state (2 disabled,
// 1 enabled: pressed or a value 4, hover 2, else 1; 3 checked), the row by
// the picture row; rows past the picture's height continue in its right half.
TButtonCell CommandButtonCell(int32_t state, bool pressed_look, int32_t value, bool hover, int32_t row,
                              int32_t cell_w, int32_t cell_h, int32_t picture_w, int32_t picture_h);

// The hint of a button: the caption, then the cost line (empty: none), or
// for a disabled button (state 2) the reason in brackets on a new line.
std::u16string CommandButtonHint(const std::u16string& caption, int32_t state, const std::u16string& reason,
                                 const std::u16string& cost_line);

// The key code a button hands to the game's key handling.
inline constexpr int32_t CommandKeyCode(int32_t icon_code) { return 0xBB00 + icon_code; }

} // namespace korv::gameui
