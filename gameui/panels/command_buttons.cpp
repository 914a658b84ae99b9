/*
 * Pure calculations on the numbers and texts passed in, with no state kept between calls: a
 * button's place, its picture cell and its hint.
 */
#include "gameui/panels/command_buttons.h"

namespace korv::gameui {

namespace {
constexpr int32_t kCell = 36, kHalf = 18;
}

TRect CommandButtonRect(int32_t cell_left, int32_t cell_top, int32_t cell_width, int32_t x0, int32_t y0, int32_t w,
                        int32_t h) {
    const bool half = cell_width == kHalf;
    // Whole cells scale to the button size while the offset inside a cell stays in pixels: left 90
    // with w 40 and x0 10 gives 2 * 40 + 18 + 10 = 108.
    const int32_t left = (cell_left / kCell) * w + (cell_left % kCell) + x0;
    const int32_t top = (cell_top / kCell) * h + (cell_top % kCell) + y0;
    return {left, top, left + (half ? w / 2 : w), top + h};
}

TButtonCell CommandButtonCell(int32_t state, bool pressed_look, int32_t value, bool hover, int32_t row,
                              int32_t cell_w, int32_t cell_h, int32_t picture_w, int32_t picture_h) {
    int32_t column = 0;
    if (state == 1) column = pressed_look || value != 0 ? 4 : hover ? 2 : 1;
    else if (state == 3) column = 3;
    TButtonCell c{column * cell_w, row * cell_h};
    // Wraps once: with 36-pixel cells and height 360, row 10 moves to y 0.
    if (c.y + cell_h > picture_h) {
        c.y -= picture_h;
        c.x += picture_w / 2;
    }
    return c;
}

std::u16string CommandButtonHint(const std::u16string& caption, int32_t state, const std::u16string& reason,
                                 const std::u16string& cost_line) {
    if (state == 2) return caption + u"\r(" + reason + u")";
    return caption + cost_line;
}

} // namespace korv::gameui
