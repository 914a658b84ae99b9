/*
 * Plans a ground copy as one to four rectangles with their fog states, then carries the plan out,
 * whole or clipped to bands. Mixed parts refer by index to node lists in a shared pool, and each
 * copy paints its piece of the mask from them into one shared buffer. A plan keeps the fog it was
 * made with, so later fog changes show in the next plan. ResetFogCopyPlans starts the pool over
 * and ends the use of earlier plans' mixed parts.
 */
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
// The mask nodes of the planned mixed copies, by TFogCopyPart::nodes; the
// lists are kept for the next plans.
std::vector<TFogMaskNodes> g_nodes;
size_t g_nodes_used = 0;

// Copies the part clip of a planned copy; the count of its kind goes up in
// the part that holds its top row.
void CopyByBits(const TFogCopyPart& plan, const TRect& clip, tlayer* target) {
    const tlayer* ground = GetGroundLayer();
    const TRect map_rect = IntersectRects(plan.rect, clip);
    if (RectIsEmpty(map_rect)) return;
    const bool first = map_rect.Top == plan.rect.Top;
    const TRect v = MapToScreenRect(map_rect);
    switch (plan.bits) {
    case kFogVisible:
        g_counts.plain += first;
        paste_layer2layer_rect_ex(v, ground, v, target, kRectCopy | kRectZ, 0, nullptr);
        return;
    case kFogRemembered:
        g_counts.dimmed += first;
        paste_layer2layer_rect_ex(v, ground, v, target, kRectDim | kRectZ, 0, nullptr);
        return;
    case kFogNever:
        g_counts.black += first;
        paste_layer2layer_rect_ex(v, ground, v, target, kRectFill, 0, nullptr);
        // The fill call does not ask for Z, so the ground's Z goes over in a call of its own.
        paste_layer2layer_rect_ex(v, ground, v, target, kRectZ, 0, nullptr);
        return;
    default:
        g_counts.masked += first;
        // The mask covers just map_rect, packed at its width, so it is painted anew for each band.
        // The painter may grow the buffer, so data() is taken afterwards.
        PaintRectFogMask(g_nodes[static_cast<size_t>(plan.nodes)], map_rect, g_mask);
        paste_layer2layer_rect_ex(v, ground, v, target, kRectMask | kRectZ, 0, g_mask.data());
        return;
    }
}

} // namespace

TFogCopyCounts& FogCopyCounts() { return g_counts; }

int32_t PlanFogCopy(const TRect& rect, TFogCopyPart (&parts)[4]) {
    if (GetGroundLayer() == nullptr) return 0;
    TRect r = rect;
    ClipRectToView(r);
    if (RectIsEmpty(r)) return 0;
    const uint8_t bits = FogOffMode != 0 ? uint8_t{kFogVisible} : GetRectFogBits(r);
    const bool uniform = bits == kFogVisible || bits == kFogRemembered || bits == kFogNever;
    int32_t n = 0;
    // Both sides must exceed 150: a mixed 200 x 160 area is cut, a 200 x 150 one stays whole.
    if (!uniform && r.Right - r.Left > 150 && r.Bottom - r.Top > 150) {
        for (int32_t q = 0; q < 4; ++q) {
            const TRect part = QuarterRect(r, q);
            if (RectIsEmpty(part)) continue;
            parts[n++] = {part, FogOffMode != 0 ? uint8_t{kFogVisible} : GetRectFogBits(part)};
        }
    } else {
        parts[n++] = {r, bits};
    }
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t b = parts[i].bits;
        if (b == kFogVisible || b == kFogRemembered || b == kFogNever) continue;
        if (g_nodes_used == g_nodes.size()) g_nodes.emplace_back();
        CollectRectFogNodes(parts[i].rect, g_nodes[g_nodes_used]);
        // An index stays valid when a later plan makes g_nodes grow and move; a pointer would not.
        parts[i].nodes = static_cast<int32_t>(g_nodes_used++);
    }
    return n;
}

// The lists themselves stay for reuse, so the next plan overwrites the nodes that older parts
// still point to.
void ResetFogCopyPlans() { g_nodes_used = 0; }

void CopyFogParts(const TFogCopyPart* parts, int32_t count, const TRect& clip, tlayer* target) {
    if (GetGroundLayer() == nullptr || target == nullptr) return;
    for (int32_t i = 0; i < count; ++i) CopyByBits(parts[i], clip, target);
}

void CopyGroundWithFog(const TRect& rect, tlayer* target) {
    if (target == nullptr) return;
    TFogCopyPart parts[4];
    // This also invalidates the mixed parts of plans held elsewhere, so do not call it between
    // planning and copying in bands.
    ResetFogCopyPlans();
    const int32_t n = PlanFogCopy(rect, parts);
    for (int32_t i = 0; i < n; ++i) CopyFogParts(&parts[i], 1, parts[i].rect, target);
}

} // namespace korv
