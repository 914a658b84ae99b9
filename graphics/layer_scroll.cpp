// Scrolling of layers: a floating layer moves its origin, any other layer
// moves its rows and pixels.
#include <cstdlib>
#include <cstring>

#include "graphics/layer.h"
#include "graphics/layer_wrap.h"

namespace korv {

namespace {

// Moves one row's words dx columns (right for dx > 0) from src into dst and
// clears the uncovered columns, in pixel pairs: with an odd dx one word fewer
// than |dx| is cleared, as the pair-wise mover did.
void ShiftRow(const uint16_t* src, uint16_t* dst, int32_t width, int32_t dx) {
    const int32_t n = width - std::abs(dx);
    const int32_t clear = std::abs(dx) / 2 * 2;
    if (dx >= 0) {
        std::memmove(dst + dx, src, static_cast<size_t>(n) * 2);
        std::memset(dst, 0, static_cast<size_t>(clear) * 2);
    } else {
        std::memmove(dst, src - dx, static_cast<size_t>(n) * 2);
        std::memset(dst + width - clear, 0, static_cast<size_t>(clear) * 2);
    }
}

} // namespace

void layer_scroll(tlayer* layer, int32_t dx, int32_t dy) {
    if (!layer) throw ELayerException("layer_scroll: layer=nil");
    tlayer& l = *layer;
    if (l.dx <= 0 || l.dy <= 0) return;
    if (std::abs(dx) >= l.dx) dx = (dx < 0 ? -1 : 1) * (std::abs(dx) % l.dx);
    if (std::abs(dy) >= l.dy) dy = (dy < 0 ? -1 : 1) * (std::abs(dy) % l.dy);
    if (l.floating) {
        l.origin_x = layer_detail::PosMod(static_cast<int64_t>(l.origin_x) + l.dx - dx, l.dx);
        l.origin_y = layer_detail::PosMod(static_cast<int64_t>(l.origin_y) + l.dy - dy, l.dy);
        return;
    }
    if (dx == 0 && dy == 0) return;
    auto moveRow = [&](int32_t from, int32_t to) {
        ShiftRow(l.Row(from), l.Row(to), l.dx, dx);
        if (l.HasZ()) ShiftRow(l.ZRow(from), l.ZRow(to), l.dx, dx);
    };
    if (dy >= 0) {
        for (int32_t r = l.dy - 1 - dy; r >= 0; --r) moveRow(r, r + dy);
    } else {
        for (int32_t r = -dy; r < l.dy; ++r) moveRow(r, r + dy);
    }
}

} // namespace korv
