/*
 * Keeps the drawn ground in one wrap-around layer and redraws only the rectangles reported as
 * dirty. PlanGroundLayer scrolls the layer, takes those rectangles and collects their grass;
 * DrawPlannedGround draws a band of that plan and EndPlannedGround drops it, with g_plan as the
 * state between them. Each rectangle is filled from tiles, else from the whole-map image, else
 * with 0, before its grass goes over it. CreateGroundImage renders that image as shaded triangles,
 * six to a hex, and fills the palette it is read through.
 */
#include "view/ground_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/random.h"
#include "graphics/color_profile.h"
#include "graphics/colour.h"
#include "graphics/dirty_rects.h"
#include "graphics/layer.h"
#include "graphics/pixel_format.h"
#include "graphics/sprite_palette.h"
#include "view/fog_masks.h"
#include "view/grass_pass.h"
#include "view/hex_geometry.h"
#include "view/overlays/ground_anims.h"
#include "view/overlays/water_anims.h"
#include "view/terrain_tiles.h"
#include "world/map/mapgrid.h"
#include "world/objects/view_state.h"
#include "world/rules/def_terrain.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

tlayer* g_ground = nullptr;
tlayer256* g_image = nullptr;
tspritepal* g_image_palette = nullptr;
bool g_use_image = false;
// Set once UseGroundImage has built the image itself; switching on then builds it afresh each
// time, while an image made only by CreateGroundImage is kept.
bool g_image_from_use = false;
int32_t g_rect_count = 0;
int64_t g_pixel_count = 0;
int32_t g_tuft_count = 0;

// The C++ remainder keeps the sign of a, so -3 % 10 is -3 and is moved up to 7; a layer row or
// column must not be negative.
inline int32_t PosMod(int32_t a, int32_t m) {
    const int32_t r = a % m;
    return r < 0 ? r + m : r;
}

// Fills a view rectangle of the floating ground layer: pixels by the
// callback (view x, view y), depth 32.
template <typename Pixel> void FillGroundRect(const TRect& v, Pixel pixel) {
    tlayer* l = g_ground;
    for (int32_t y = v.Top; y < v.Bottom; ++y) {
        const int32_t py = PosMod(y + l->origin_y, l->dy);
        uint16_t* row = l->Row(py);
        uint16_t* z = l->ZRow(py);
        // The modulo is taken once per row, and the loop then wraps px by comparison. In a layer
        // 800 wide with origin 790, view x 20 lands in column 10.
        int32_t px = PosMod(v.Left + l->origin_x, l->dx);
        for (int32_t x = v.Left; x < v.Right; ++x) {
            row[px] = pixel(x, y);
            z[px] = 32;
            if (++px == l->dx) px = 0;
        }
    }
}

// The part clip (map pixels) of a dirty rectangle of the ground: the
// pixels from the tiles, the whole-map image or black, then the grass of
// the whole rectangle clipped to the part. Drawing a rectangle in parts
// gives the pixels drawing it whole gives (the tufts are chosen by the
// rectangle, not by the part).
void DrawGroundRectPart(const TRect& map_rect, const TGrassTufts& tufts, const TRect& clip, bool tiles) {
    const TRect v = MapToScreenRect(clip);
    if (tiles) {
        DrawTerrainRect(g_ground, v);
    } else if (g_use_image && g_image != nullptr) {
        const tmapgrid* m = CurrentMap;
        const int32_t ox = ViewLeft - (m ? m->bounds.left : -kTileImageLeft);
        const int32_t oy = ViewTop - (m ? m->bounds.top : -kTileImageTop);
        const uint16_t* pal = g_image_palette->c;
        FillGroundRect(v, [&](int32_t x, int32_t y) -> uint16_t {
            const int32_t ix = x + ox, iy = y + oy;
            if (ix < 0 || iy < 0 || ix >= g_image->width || iy >= g_image->height) return 0;
            return pal[g_image->Row(iy)[ix]];
        });
    } else {
        FillGroundRect(v, [](int32_t, int32_t) -> uint16_t { return 0; });
    }
    g_tuft_count += DrawGrassTufts(g_ground, tufts, map_rect, clip);
}

// The ground pass of a frame as planned: the dirty rectangles in the order
// they are drawn (clipped to the view) and the ground animations after
// them, drawn part by part as the object layer is composed.
struct TGroundPlan {
    std::vector<TRect> rects;
    // Entry i belongs to rects[i]. The vector can be longer than rects, since it only grows, which
    // lets its entries keep their storage.
    std::vector<TGrassTufts> tufts; // by rectangle, kept for the next plans
    bool tiles = false;
    bool anims = false;
};
TGroundPlan g_plan;

// One triangle of the whole-map image: the ground kind shaded by the
// interpolated node shading, with a little noise from the view's own stream.
struct TImagePoint {
    int32_t x, y;
    double v;
};

void FillTriangle(TImagePoint a, TImagePoint b, TImagePoint c, int32_t kind, TThreadRandom& rnd) {
    if (a.y > b.y) std::swap(a, b);
    if (b.y > c.y) std::swap(b, c);
    if (a.y > b.y) std::swap(a, b);
    if (c.y == a.y) return;
    auto edge = [](const TImagePoint& p, const TImagePoint& q, int32_t y, double& x, double& v) {
        const double t = q.y == p.y ? 0.0 : static_cast<double>(y - p.y) / (q.y - p.y);
        x = p.x + (q.x - p.x) * t;
        v = p.v + (q.v - p.v) * t;
    };
    // Both end rows are drawn, as are both end columns below, so neighbouring triangles overlap on
    // a shared edge instead of leaving gaps; the later one wins there.
    for (int32_t y = a.y; y <= c.y; ++y) {
        if (y < 0 || y >= g_image->height) continue;
        double xl, vl, xr, vr;
        // The long edge a-c bounds every row, and the other side is a-b above b and b-c from b
        // down. Either can be the left one, hence the swap of ends and values below.
        edge(a, c, y, xl, vl);
        if (y < b.y) edge(a, b, y, xr, vr);
        else edge(b, c, y, xr, vr);
        int32_t l = static_cast<int32_t>(std::nearbyint(xl)), r = static_cast<int32_t>(std::nearbyint(xr));
        if (l > r) {
            std::swap(l, r);
            std::swap(vl, vr);
        }
        uint8_t* row = g_image->Row(y);
        for (int32_t x = l; x <= r; ++x) {
            if (x < 0 || x >= g_image->width) continue;
            const double t = r == l ? 0.0 : static_cast<double>(x - l) / (r - l);
            double v = vl + (vr - vl) * t;
            v += rnd.Next(600) / 100.0;
            v -= rnd.Next(600) / 100.0;
            // Shade 8 stands for v = 0, and 6 units of v make one step: v = 20 gives 3 + 8 = 11,
            // and v = -60 gives -2, clamped to 0.
            const int32_t shade = std::clamp(static_cast<int32_t>(std::nearbyint(v / 6)) + 8, 0, 15);
            // Each kind owns 16 palette entries: kind 3 with shade 11 is entry 43. Kinds 1 to 16
            // exactly fill a byte, so the caller must clamp to that range.
            row[x] = static_cast<uint8_t>((kind - 1) * 16 + shade);
        }
    }
}

// Does nothing because the image only borrows the colours of g_image_palette, which
// FreeGroundLayers releases separately.
void FreeImagePalette(uint16_t*) {}

} // namespace

tlayer* GetGroundLayer() { return g_ground; }
tlayer256* GetGroundImage() { return g_image; }

void CreateGroundLayers() {
    FreeTerrainTiles();
    TerrainLoadedForMission = false;
    FreeFogMaskCache();
    free_layer(g_ground);
    g_ground = create_float_layer(ViewWidth, ViewHeight, "ground");
}

void RecreateGroundLayer() {
    free_layer(g_ground);
    g_ground = create_float_layer(ViewWidth, ViewHeight, "ground");
    clear_layer_zbuffer(g_ground, 32);
}

void ResetGround() {
    if (!TerrainLoadedForMission) FreeTerrainTiles();
    BuildFogMaskCache();
    if (g_ground == nullptr) g_ground = create_float_layer(ViewWidth, ViewHeight, "ground");
    clear_layer(g_ground, RGBTo16(0xFF0000));
    clear_layer_zbuffer(g_ground, 32);
    ClearWaterAnims();
}

void FreeGroundLayers() {
    free_layer256(g_image);
    // Out of the colour profile's registry too: the next mission's profile
    // recolours every registered palette.
    FreeSpritePalette(g_image_palette);
    g_use_image = false;
    free_layer(g_ground);
    FreeGroundAnims();
}

void PlanGroundLayer() {
    // Emptied before the layer check, so that without a layer no earlier plan is left to draw.
    g_plan.rects.clear();
    g_plan.anims = false;
    if (g_ground == nullptr) return;
    g_rect_count = 0;
    g_pixel_count = 0;
    g_tuft_count = 0;
    const bool tiles = !HasNoTerrainTiles();
    g_plan.tiles = tiles;
    if (IsFullRedraw()) g_ground->origin_x = g_ground->origin_y = 0;
    int32_t dx, dy;
    if (GetScrollOffset(dx, dy)) layer_scroll(g_ground, dx, dy);
    const TRect view = ViewRect();
    MergeGrRects(view);
    TRect r;
    while (PopGrRect(r)) {
        if (tiles) AlignRectEven(r);
        if (!RectsIntersect(r, view)) continue;
        ClipRect(r, view);
        ++g_rect_count;
        g_pixel_count += RectPixelCount(MapToScreenRect(r));
        AddOrRect(r);
        g_plan.rects.push_back(r);
        if (g_plan.tufts.size() < g_plan.rects.size()) g_plan.tufts.emplace_back();
        // Collected once for the whole rectangle, so that each band draws from the same choice of
        // tufts however the view is divided.
        CollectGrassTufts(r, g_plan.tufts[g_plan.rects.size() - 1]);
    }
    if (effect_options[EO_GroundAnimations]) g_plan.anims = PlanGroundAnims();
}

void DrawPlannedGround(const TRect& band) {
    if (g_ground == nullptr) return;
    for (size_t i = 0; i < g_plan.rects.size(); ++i) {
        const TRect& r = g_plan.rects[i];
        const TRect part = IntersectRects(r, band);
        if (!RectIsEmpty(part)) DrawGroundRectPart(r, g_plan.tufts[i], part, g_plan.tiles);
    }
    if (g_plan.anims) DrawGroundAnimsPart(band);
}

void EndPlannedGround() {
    g_plan.rects.clear();
    g_plan.anims = false;
}

void DrawGroundLayer() {
    PlanGroundLayer();
    DrawPlannedGround(ViewRect());
    EndPlannedGround();
}

// Takes node coordinates. The area is placed by the node's present height: a node at pixel (28,
// 60) marks 13 to 43 across and 30 to 70 down. Nothing is marked when that lies outside the view.
void InvalidateHexGround(int32_t c, int32_t r) {
    const TPoint32 p = NodeToScreen(c, r);
    const TRect rect{p.x - 15, p.y - 30, p.x + 15, p.y + 10};
    if (RectInView(rect)) AddGrRect(rect);
}

void CreateGroundImage() {
    const tmapgrid* m = CurrentMap;
    free_layer256(g_image);
    if (m == nullptr) return;
    const int32_t w = m->bounds.right - m->bounds.left, h = m->bounds.bottom - m->bounds.top;
    g_image = create_layer256(w, h, "ground create image256");
    for (int32_t y = 0; y < g_image->height; ++y) std::memset(g_image->Row(y), 0, static_cast<size_t>(g_image->width));
    if (g_image_palette == nullptr) g_image_palette = new tspritepal;
    for (int32_t g = 0; g < 16; ++g)
        for (int32_t k = 0; k < 16; ++k) {
            // Kinds count from 1, so group g holds kind g + 1; groups past MaxGrounds come out
            // black.
            const int32_t c = g + 1 <= MaxGrounds ? tdefgrounds.grounds[g + 1].dummy_color : 0;
            // Level 10 is the plain colour, lower levels darken it and higher ones brighten it: a
            // channel of 200 gives 100 at level 5 and 300, cut to 255, at level 15.
            auto ch = [&](int32_t shift) { return std::min(255, ((c >> shift) & 0xFF) * k / 10); };
            g_image_palette->c[16 * g + k] = RGBToPixel16(static_cast<uint8_t>(ch(0)), static_cast<uint8_t>(ch(8)),
                                                          static_cast<uint8_t>(ch(16)));
        }
    BuildDimmedHalf(g_image_palette);
    RegisterPalette(g_image_palette, 1, 0, "Terrain", 0);
    g_image->palette = g_image_palette->c;
    g_image->palette_free = FreeImagePalette;
    // The view's own stream: the simulation's streams are never touched.
    TThreadRandom rnd(static_cast<uint32_t>(StreamSeed(2)));
    // Node steps to the corners, clockwise from the top: on flat ground 12 pixels up, then 14
    // right and 6 up, and so on round. Consecutive entries must be adjacent corners, since each
    // pair forms a triangle with the centre.
    static constexpr int8_t kCornerDc[6] = {0, 1, 1, 0, -1, -1};
    static constexpr int8_t kCornerDr[6] = {-1, 0, 1, 1, 0, -1};
    for (int32_t row = m->first_row; row <= m->last_row; ++row)
        for (int32_t col = m->row_first[row]; col <= m->row_last[row]; ++col) {
            int32_t cc, cr;
            HexCentreNode(col, row, cc, cr);
            auto point = [&](int32_t c, int32_t r) {
                const TPoint32 p = NodeToScreen(c, r);
                const double v = IsNodeOnMap(c, r) ? m->node_rows[r][c].shade_raw : 0;
                return TImagePoint{p.x - m->bounds.left, p.y - m->bounds.top, v};
            };
            const TImagePoint centre = point(cc, cr);
            TImagePoint corners[6];
            for (int j = 0; j < 6; ++j) corners[j] = point(cc + kCornerDc[j], cr + kCornerDr[j]);
            const int32_t kind = std::clamp<int32_t>(Hex(col, row).ground, 1, 16);
            for (int j = 0; j < 6; ++j) FillTriangle(centre, corners[j], corners[(j + 1) % 6], kind, rnd);
        }
    g_use_image = true;
}

void UseGroundImage(bool on) {
    if (on && (g_image == nullptr || g_image_from_use)) {
        CreateGroundImage();
        g_image_from_use = true;
    }
    g_use_image = on;
    // The source of the ground pixels may have changed, so the whole view has to be drawn again.
    AddGrRect(ViewRect());
}

// True does not mean the image is what gets drawn: DrawGroundRectPart prefers tiles when the plan
// has them.
bool GroundImageInUse() { return g_use_image && g_image != nullptr; }
int32_t LastGroundRectCount() { return g_rect_count; }
int64_t LastGroundPixelCount() { return g_pixel_count; }
// Grows while the bands of a plan are drawn, so it is complete only after the last one; the other
// two counts are final once PlanGroundLayer returns.
int32_t LastGrassTuftCount() { return g_tuft_count; }

} // namespace korv
