#include "view/fog_copy.h"

#include <vector>

#include "graphics/layer.h"
#include "view/fog_masks.h"
#include "view/ground_layer.h"
#include "view/hex_geometry.h"
#include "view/sectors.h"

namespace korv {

uint8_t FogOffMode = 0;

namespace {

TFogCopyCounts g_counts;
std::vector<uint8_t> g_mask; // grown when too small, never shrunk

void CopyByBits(const TRect& map_rect, uint8_t bits, tlayer* target) {
    const tlayer* ground = GetGroundLayer();
    const TRect v = MapToScreenRect(map_rect);
    switch (bits) {
    case kFogVisible:
        ++g_counts.plain;
        paste_layer2layer_rect_ex(v, ground, v, target, kRectCopy | kRectZ, 0, nullptr);
        return;
    case kFogRemembered:
        ++g_counts.dimmed;
        paste_layer2layer_rect_ex(v, ground, v, target, kRectDim | kRectZ, 0, nullptr);
        return;
    case kFogNever:
        ++g_counts.black;
        paste_layer2layer_rect_ex(v, ground, v, target, kRectFill, 0, nullptr);
        paste_layer2layer_rect_ex(v, ground, v, target, kRectZ, 0, nullptr);
        return;
    default:
        ++g_counts.masked;
        BuildRectFogMask(map_rect, g_mask);
        paste_layer2layer_rect_ex(v, ground, v, target, kRectMask | kRectZ, 0, g_mask.data());
        return;
    }
}

} // namespace

TFogCopyCounts& FogCopyCounts() { return g_counts; }

void CopyGroundWithFog(const TRect& rect, tlayer* target) {
    if (GetGroundLayer() == nullptr || target == nullptr) return;
    TRect r = rect;
    ClipRectToView(r);
    if (RectIsEmpty(r)) return;
    const uint8_t bits = FogOffMode != 0 ? uint8_t{kFogVisible} : GetRectFogBits(r);
    const bool uniform = bits == kFogVisible || bits == kFogRemembered || bits == kFogNever;
    if (!uniform && r.Right - r.Left > 150 && r.Bottom - r.Top > 150) {
        for (int32_t q = 0; q < 4; ++q) {
            const TRect part = QuarterRect(r, q);
            if (RectIsEmpty(part)) continue;
            CopyByBits(part, FogOffMode != 0 ? uint8_t{kFogVisible} : GetRectFogBits(part), target);
        }
        return;
    }
    CopyByBits(r, bits, target);
}

} // namespace korv
