/*
 * Moves light ripples along the water paths and blends them into the object layer. TickWaterAnims
 * fits g_anims to the wanted number and steps each ripple; DrawWaterAnims then queues a background
 * item for each ripple in view, and DrawWaterAnim later paints it by its number. Positions are map
 * pixels until WaterAnimRect subtracts the view's corner. A ripple keeps only a path number, so it
 * has meaning only with the path list it was started on.
 */
#include "view/overlays/water_anims.h"

#include <algorithm>

#include "graphics/colour.h"
#include "graphics/fixed_sprites.h"
#include "graphics/layer.h"
#include "graphics/picset.h"
#include "graphics/reg_back.h"
#include "view/fog_copy.h"
#include "view/game_view.h"
#include "view/hex_geometry.h"
#include "view/object_layer.h"
#include "view/overlays/water_paths.h"
#include "view/presentation_random.h"
#include "view/sectors.h"
#include "world/objects/view_state.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

constexpr uint32_t kDefaultTint = 0xD0E0FF;
// Attempts at finding a stretch for a new ripple before the start is left
// for the next tick.
constexpr int32_t kStartAttempts = 1000;

std::vector<TWaterAnim> g_anims;
int32_t g_wanted = 0;
uint32_t g_tint = kDefaultTint;
int32_t g_divisor = 3;

int32_t Rand(int32_t n) { return PresentationRandom8(std::max(n, 0)); }

bool Enabled() { return effect_options[EO_WaterAnimations] && HaveWaterPaths(); }

const TWaterPath& PathOf(const TWaterAnim& a) { return WaterPaths()[static_cast<size_t>(a.path - 1)]; }

// False when no stretch was found within the attempts.
bool StartAnim(TWaterAnim& w) {
    const std::vector<TWaterPath>& paths = WaterPaths();
    for (int32_t attempt = 0; attempt < kStartAttempts; ++attempt) {
        w.path = Rand(static_cast<int32_t>(paths.size())) + 1;
        const TWaterPath& p = paths[static_cast<size_t>(w.path - 1)];
        // Two random step indexes, put in order, bound the stretch. The position is then walked
        // from the path's start to index a, because steps hold only directions.
        int32_t a = Rand(p.StepCount()), b = Rand(p.StepCount());
        if (a > b) std::swap(a, b);
        w.x = p.x;
        w.y = p.y;
        for (int32_t s = 0; s < a; ++s) {
            int32_t dx, dy;
            WaterStepMove(p.steps[static_cast<size_t>(s)], dx, dy);
            w.x += dx;
            w.y += dy;
        }
        // The first shape lasts 20 to 40 steps, yet ends at least 20 steps before the stretch
        // does, which leaves room to fade out: 41 steps give l = 21 and a change after 20 or 21.
        const int32_t l = std::min(b - a - 20, 40);
        w.until_change = 20 + Rand(l - 19);
        w.since_change = 0;
        w.prev_shape = 0;
        w.shape = Rand(6) + 1;
        w.first = a;
        w.last = b;
        if (b - a > kMinWaterStretch) {
            w.current = a;
            w.accumulator = 0;
            return true;
        }
    }
    return false;
}

void StepAnim(TWaterAnim& w) {
    if (w.current > w.last && !StartAnim(w)) return;
    const TWaterPath& p = PathOf(w);
    // Each tick adds 32 plus 6 per unit of speed, and a step costs 64. At speed 0 the sums run 32,
    // 64, 96, so the first step comes on tick 3 and later ones every second tick; at speed 15 a
    // tick adds 122 and can move two steps.
    w.accumulator += 6 * WaterStepSpeed(p.steps[static_cast<size_t>(w.current)]) + 32;
    while (w.accumulator > 64 && w.current <= w.last) {
        int32_t dx, dy;
        WaterStepMove(p.steps[static_cast<size_t>(w.current)], dx, dy);
        w.x += dx;
        w.y += dy;
        ++w.current;
        w.accumulator -= 64;
        ++w.since_change;
        if (w.since_change == w.until_change && w.current < w.last) {
            w.prev_shape = w.shape;
            // With fewer than 40 steps left the ripple fades to shape 0 exactly over the
            // remainder. left is at least 1 here, so until_change stays above 0.
            const int32_t left = w.last - w.current;
            if (left < 40) {
                w.shape = 0;
                w.until_change = left;
            } else {
                w.shape = Rand(5) + 1;
                // Rand(5) + 1 gives 1 to 5, so putting 6 in place of a repeat makes the new shape
                // differ from the old.
                if (w.shape == w.prev_shape) w.shape = 6;
                w.until_change = 20 + Rand(21);
            }
            w.since_change = 0;
        }
    }
    if (w.current > w.last) StartAnim(w);
}

const TPic* ShapeFrame(const TWaterAnim& w, int32_t shape) {
    if (shape <= 0) return nullptr;
    const TPicSetSlot& set = WaterRippleSets[PathOf(w).ripple_set];
    if (!SlotLoaded(set) || shape > set->Count()) return nullptr;
    const TPic* pic = set->GetPic(static_cast<uint32_t>(shape));
    return pic != nullptr && pic->Loaded && pic->Kind == 'E' ? pic : nullptr;
}

// The frame that gives the ripple its size: the previous shape's, else the current one's.
const TPic* SizeFrame(const TWaterAnim& w) {
    const TPic* f = ShapeFrame(w, w.prev_shape);
    return f != nullptr ? f : ShapeFrame(w, w.shape);
}

// The remainder in 0..m - 1 for negative a too: PosMod(-3, 10) is 7, where % gives -3.
int32_t PosMod(int32_t a, int32_t m) {
    const int32_t r = a % m;
    return r < 0 ? r + m : r;
}

// Outside the frame reads as 0, the value for no ripple, so two shapes of different size can share
// one rectangle.
uint8_t FramePixel(const TPic* f, int32_t x, int32_t y) {
    if (f == nullptr || x < 0 || y < 0 || x >= f->Width || y >= f->Height) return 0;
    const size_t i = static_cast<size_t>(y) * f->Width + static_cast<size_t>(x);
    return i < f->Data.size() ? f->Data[i] : 0;
}

} // namespace

void SetWantedWaterAnims(int32_t n) { g_wanted = std::clamp(n, 0, kMaxWaterAnims); }
int32_t WantedWaterAnims() { return g_wanted; }
void SetWaterLook(uint32_t tint, int32_t divisor) {
    g_tint = tint & 0xFFFFFF;
    g_divisor = std::max(divisor, 1);
}
uint32_t WaterTint() { return g_tint; }
int32_t WaterDivisor() { return g_divisor; }
void ResetWaterSettings() {
    g_wanted = 0;
    g_tint = kDefaultTint;
    g_divisor = 3;
}

void ClearWaterAnims() { g_anims.clear(); }
const std::vector<TWaterAnim>& WaterAnims() { return g_anims; }

void TickWaterAnims() {
    if (!Enabled()) return;
    if (g_wanted < static_cast<int32_t>(g_anims.size())) {
        g_anims.resize(static_cast<size_t>(g_wanted));
    } else {
        while (static_cast<int32_t>(g_anims.size()) < g_wanted) {
            TWaterAnim w;
            if (!StartAnim(w)) break;
            g_anims.push_back(w);
        }
    }
    for (TWaterAnim& w : g_anims) StepAnim(w);
}

TRect WaterAnimRect(int32_t n) {
    if (n < 1 || n > static_cast<int32_t>(g_anims.size())) return {};
    const TWaterAnim& w = g_anims[static_cast<size_t>(n - 1)];
    const TPic* f = SizeFrame(w);
    const tlayer* layer = GetObjectLayer();
    if (f == nullptr || layer == nullptr) return {};
    // The size comes from the previous shape while there is one. DrawWaterAnim repeats this rule
    // and the corner, so change both together.
    const int32_t left = w.x - f->Width / 2 - ViewLeft, top = w.y - f->Height / 2 - ViewTop;
    TRect r{left, top, left + f->Width, top + f->Height};
    r = IntersectRects(r, TRect{0, 0, layer->dx, layer->dy});
    return RectIsEmpty(r) ? TRect{} : r;
}

void DrawWaterAnims() {
    if (!Enabled()) return;
    TRegBack* back = ViewBackItems();
    if (back == nullptr) return;
    if (!WaterAnimDrawer) WaterAnimDrawer = DrawWaterAnim;
    for (int32_t n = 1; n <= static_cast<int32_t>(g_anims.size()); ++n) {
        const TRect r = WaterAnimRect(n);
        if (RectIsEmpty(r)) continue;
        if (TRegBackItem* item = back->NewItem()) {
            item->SetCustom(n, r);
            back->AddItem(item);
        }
    }
}

int32_t RippleStrength(int32_t p, int32_t c, bool has_prev, bool has_cur, int32_t weight, int32_t divisor) {
    int32_t n = 0;
    // Pixel 0 means none; otherwise a lower value is stronger. A current pixel of 55 at weight 255
    // with divisor 3 gives 200 * 255 / 3 / 255 = 66.
    if (has_prev && p != 0) n += (255 - p) * (255 - weight);
    if (has_cur && c != 0) n += (255 - c) * weight;
    return std::min(n / std::max(divisor, 1) / 255, 255);
}

uint16_t BlendRipplePixel(uint16_t pixel, int32_t a, uint32_t tint) {
    // Returned as it is, since q would be 255 of 256 and darken the pixel slightly.
    if (a <= 0) return pixel;
    const TRGB old = Pixel16ToRGB(pixel);
    // The share of the old colour. For a = 66, q is 189, and a red of 100 under a tint of 208
    // becomes (18900 + 13728) / 256 = 127.
    const int32_t q = (65280 - 255 * a) / 256;
    auto mix = [&](uint8_t o, uint32_t t) { return static_cast<uint8_t>(std::min((o * q + static_cast<int32_t>(t) * a) / 256, 255)); };
    return RGBToPixel16(mix(old.r, (tint >> 16) & 255), mix(old.g, (tint >> 8) & 255), mix(old.b, tint & 255));
}

void DrawWaterAnim(int32_t n) {
    tlayer* layer = GetObjectLayer();
    const TRect r = WaterAnimRect(n);
    if (layer == nullptr || !layer->HasZ() || RectIsEmpty(r)) return;
    const TWaterAnim& w = g_anims[static_cast<size_t>(n - 1)];
    if (FogOffMode == 0) {
        // Fog is tested once, at the centre of the clipped rectangle, so a ripple is drawn or left
        // out as a whole.
        const int32_t cx = (r.Left + r.Right) / 2 + ViewLeft, cy = (r.Top + r.Bottom) / 2 + ViewTop;
        if ((GetSectorFogAt(cx, cy) & kFogVisible) == 0) return;
    }
    const TPic* prev = ShapeFrame(w, w.prev_shape);
    const TPic* cur = ShapeFrame(w, w.shape);
    const TPic* size = prev != nullptr ? prev : cur;
    const int32_t weight = w.until_change > 0 ? 255 * w.since_change / w.until_change : 0;
    // The unclipped corner, so that a ripple cut by the view's edge still reads the right frame
    // pixels. A non-empty r means that size is not null.
    const int32_t left = w.x - size->Width / 2 - ViewLeft, top = w.y - size->Height / 2 - ViewTop;
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const int32_t py = PosMod(y + (layer->floating ? layer->origin_y : 0), layer->dy);
        uint16_t* row = layer->Row(py);
        const uint16_t* z = layer->ZRow(py);
        for (int32_t x = r.Left; x < r.Right; ++x) {
            const int32_t px = PosMod(x + (layer->floating ? layer->origin_x : 0), layer->dx);
            if (z[px] < kWaterDepth) continue;
            const int32_t a = RippleStrength(FramePixel(prev, x - left, y - top), FramePixel(cur, x - left, y - top),
                                             prev != nullptr, cur != nullptr, std::clamp(weight, 0, 255), g_divisor);
            row[px] = BlendRipplePixel(row[px], a, g_tint);
        }
    }
}

} // namespace korv
