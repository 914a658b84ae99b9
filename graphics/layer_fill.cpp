// Fills of layers in logical coordinates.
#include <cstring>

#include "graphics/layer.h"
#include "graphics/layer_wrap.h"

namespace korv {

using layer_detail::FillWrapped;

// Limited to the clip rectangle; the depth plane is not touched.
void clear_layer(tlayer* layer, uint16_t colour) {
    if (!layer) throw ELayerException("clear_layer: layer=nil");
    FillWrapped(layer, layer->clip, colour, false);
}

// Takes the rectangle as given, without consulting the clip, and ignores a null layer where
// clear_layer raises.
void clear_layer_rect(const TRect& rect, tlayer* layer, uint16_t colour) {
    if (!layer) return;
    FillWrapped(layer, rect, colour, false);
}

void clear_layer_zbuffer(tlayer* layer, uint16_t value) {
    if (!layer) throw ELayerException("clear_layer_zbuffer: layer=nil");
    if (!layer->HasZ()) throw ELayerException("clear_layer_zbuffer: no zbuffer");
    if (layer_clip_is_full(layer)) {
        // The whole plane in one 32-bit fill, the value in both halves.
        uint32_t* z = reinterpret_cast<uint32_t*>(layer->ZRow(0));
        // The pitch is a multiple of 4, so the division is exact: dx = 5 gives 12 bytes, and 10
        // rows give 30 words. The padding word of odd widths is overwritten too, which harms no
        // pixel.
        const size_t words = static_cast<size_t>(layer->dy) * static_cast<size_t>(layer->pitch) / 4;
        const uint32_t v = value | (static_cast<uint32_t>(value) << 16);
        std::fill_n(z, words, v);
        return;
    }
    FillWrapped(layer, layer->clip, value, true);
}

} // namespace korv
