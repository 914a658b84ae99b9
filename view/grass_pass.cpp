/*
 * Turns the drawn ground state of map nodes into grass pictures and draws them into a layer.
 * NodeGrassOf packs a node's kind, stage, trample state and size into a record, and
 * ResolveNodeGrass unpacks that into a tuft with picture, palette and view position.
 * CollectGrassTufts does both for the nodes near a rectangle and sorts the tufts into horizontal
 * bands, from which DrawGrassTufts draws a clipped part. Tufts hold view coordinates, so the view
 * must not move between collecting and drawing.
 */
#include "view/grass_pass.h"

#include <algorithm>

#include "graphics/fixed_sprites.h"
#include "graphics/layer.h"
#include "graphics/picset.h"
#include "graphics/sprite_palette.h"
#include "view/hex_geometry.h"
#include "world/map/mapgrid.h"
#include "world/objects/view_state.h"
#include "world/rules/def_terrain.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// A well-mixed value of a node position, so that neighbouring tufts differ.
uint32_t NodeHash(int32_t c, int32_t r) {
    uint32_t h = static_cast<uint32_t>(c) * 0x9E3779B1u ^ static_cast<uint32_t>(r) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// The picture slot of each trample step (3 - trample state): untouched grass
// shows its untrampled pictures, any trampling the trampled ones.
constexpr int32_t kTrampleSlot[4] = {0, 1, 1, 1};

int32_t SlotCount(const tdefgrasstype& g, int32_t slot) {
    return std::min<int32_t>(slot == 0 ? g.untrampled_count : g.trampled_count, MaxGrassPictures);
}

} // namespace

TNodeGrass NodeGrassOf(int32_t c, int32_t r, const tgraphichex& node) {
    TNodeGrass g;
    const int32_t kind = node.drawn_flags >> 1;
    const int32_t density = node.drawn_grass & 15;
    if (kind < 1 || kind > MaxGrassTypes || density == 0) return g;
    const int32_t sizes = SlotCount(tdefgrass.types[kind], 0);
    if (sizes == 0) return g;
    const uint32_t h = NodeHash(c, r);
    // Adding the hash shifts the pattern value by position, and the mask wraps it to 0..15 to fit
    // the record's high four bits: pattern 5 with a hash whose low bits are 14 gives 19 & 15 = 3.
    const int32_t stage = static_cast<int32_t>(((node.drawn_grass >> 4) + h) & 15);
    const int32_t jitter = static_cast<int32_t>((h >> 8) & 7);
    // With 4 sizes, density 8 and jitter 7 give (32 + 7) / 16 = 2; density 15 would give 67 / 16 =
    // 4, so the cap holds the index at 3.
    const int32_t size = std::min(sizes - 1, (density * sizes + jitter) / 16);
    g.grass = static_cast<uint8_t>(kind | stage << 4);
    g.state = static_cast<uint8_t>(node.drawn_growth & 0xC0);
    g.variant = static_cast<uint8_t>((size + 1) << 1);
    return g;
}

bool ResolveNodeGrass(int32_t x, int32_t y, const tgraphichex& node, const TNodeGrass& grass, TGrassTuft& tuft) {
    const int32_t kind = grass.grass & 15;
    if (kind == 0 || kind > MaxGrassTypes) return false;
    const int32_t stage = (grass.grass >> 4) + 1;
    const int32_t trample = grass.state >> 6;
    const int32_t tint_row = std::clamp<int32_t>(node.tint, -3, 3) + 4;
    // Tint and shade are centred on index 4 of the palette grid. Trample states 0 and 1 take the
    // shade one column lower, and the outer max keeps it from reaching 0: shade 2 in state 1 gives
    // 5, shade -3 gives 1.
    const int32_t shade_col = std::max(std::clamp<int32_t>(node.shade, -3, 3) + 4 - (trample < 2 ? 1 : 0), 1);
    const int32_t slot = kTrampleSlot[3 - trample];
    const int32_t count = SlotCount(tdefgrass.types[kind], slot);
    int32_t v = grass.variant >> 1;
    // The variant was sized against the untrampled pictures, so it can exceed the count of the
    // trampled slot; it then falls back to the first picture.
    if (v == 0 || v > count) v = 1;
    if (count == 0) return false;
    const TPicSetSlot& set = GrassSets[kind][slot][v - 1];
    if (!SlotLoaded(set) || set->Count() == 0) return false;
    // Frames are numbered from 1, and the 16 stages wrap over however many there are: stage 14
    // with 6 frames shows 1 + 13 % 6 = 2.
    const TPic* pic = set->GetPic(static_cast<uint32_t>(1 + (stage - 1) % set->Count()));
    const TGrassShadeGrid& grid = GrassGrids[kind][slot][v - 1];
    const tspritepal* pal = grid.P[tint_row][shade_col] != nullptr ? grid.P[tint_row][shade_col] : grid.P[4][4];
    if (pic == nullptr || pal == nullptr) return false;
    tuft = {pic, pal->c, x, y, pic->GetRect(x, y)};
    return true;
}

bool DrawNodeGrass(tlayer* layer, const TRect& clip, int32_t x, int32_t y, const tgraphichex& node,
                   const TNodeGrass& grass, TRect* drawn) {
    TGrassTuft t;
    if (!ResolveNodeGrass(x, y, node, grass, t) || !RectsIntersect(t.rect, clip)) return false;
    if (drawn != nullptr) *drawn = t.rect;
    t.pic->DrawZFloat(layer, x, y, t.palette, 32);
    return true;
}

void CollectGrassTufts(const TRect& map_rect, TGrassTufts& list) {
    std::vector<TGrassTuft>& tufts = list.tufts;
    tufts.clear();
    for (auto& b : list.bands) b.clear();
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    const TRect grown{map_rect.Left - 10, map_rect.Top - 50, map_rect.Right + 10, map_rect.Bottom};
    const TNodeRange nr = PixelRectToNodeRange(grown);
    const TRect view_clip = MapToScreenRect(map_rect);
    for (int32_t c = nr.left; c < nr.right; ++c) {
        // Two columns to the right raise a node by 12 pixels, as much as one row lowers it, so the
        // row window slides by one row per two columns to stay level.
        const int32_t shift = (c - nr.left) / 2;
        for (int32_t r = nr.top + shift; r <= nr.bottom + shift - 1; ++r) {
            // Must come first: node_rows is indexed next, and NodeToRect throws for a node off the
            // map.
            if (!IsNodeOnMap(c, r)) continue;
            const tgraphichex& n = m->node_rows[r][c];
            const TNodeGrass g = NodeGrassOf(c, r, n);
            if ((g.grass & 15) == 0 || !RectsIntersect(NodeToRect(c, r), map_rect)) continue;
            const TPoint32 p = NodeToScreen(c, r);
            TGrassTuft t;
            if (!ResolveNodeGrass(p.x - ViewLeft, p.y - ViewTop, n, g, t) || !RectsIntersect(t.rect, view_clip))
                continue;
            const int32_t top = std::max(t.rect.Top, view_clip.Top), bottom = std::min(t.rect.Bottom, view_clip.Bottom);
            // A negative top occurs only when the rectangle starts above the view, and
            // DrawGrassTufts then ignores the bands. Otherwise the exclusive bottom needs the - 1:
            // rows 40 to 100 reach bands 0 to 99 / 48 = 2.
            if (top >= 0) {
                const size_t last = static_cast<size_t>((bottom - 1) / kTuftBandRows);
                if (list.bands.size() <= last) list.bands.resize(last + 1);
                for (size_t b = static_cast<size_t>(top / kTuftBandRows); b <= last; ++b)
                    list.bands[b].push_back(static_cast<uint32_t>(tufts.size()));
            }
            tufts.push_back(t);
        }
    }
}

int32_t DrawGrassTufts(tlayer* layer, const TGrassTufts& list, const TRect& map_rect, const TRect& part) {
    const std::vector<TGrassTuft>& tufts = list.tufts;
    if (layer == nullptr || tufts.empty()) return 0;
    const TRect piece = IntersectRects(map_rect, part);
    if (RectIsEmpty(piece)) return 0;
    const TRect whole = MapToScreenRect(map_rect);
    const TRect view_clip = MapToScreenRect(piece);
    set_new_cliper_r(layer, view_clip);
    int32_t drawn = 0;
    auto draw = [&](const TGrassTuft& t) {
        if (!RectsIntersect(t.rect, view_clip)) return;
        t.pic->DrawZFloat(layer, t.x, t.y, t.palette, 32);
        // A tuft is counted in the part holding its first row within the rectangle.
        if (std::max(t.rect.Top, whole.Top) >= view_clip.Top) ++drawn;
    };
    // A part within one band draws from the band's list, else from them all.
    const int32_t band = view_clip.Top / kTuftBandRows;
    // The bands list every tuft only if the rectangle starts at or below the view's top. Rows 48
    // to 96 give 48 / 48 = 95 / 48 = 1 and use band 1; rows 40 to 60 span two bands and walk the
    // whole list.
    if (view_clip.Top >= 0 && whole.Top >= 0 && (view_clip.Bottom - 1) / kTuftBandRows == band) {
        if (static_cast<size_t>(band) < list.bands.size())
            for (const uint32_t i : list.bands[static_cast<size_t>(band)]) draw(tufts[i]);
    } else {
        for (const TGrassTuft& t : tufts) draw(t);
    }
    kill_old_cliper(layer);
    return drawn;
}

int32_t DrawGrassRect(tlayer* layer, const TRect& map_rect) { return DrawGrassRect(layer, map_rect, map_rect); }

int32_t DrawGrassRect(tlayer* layer, const TRect& map_rect, const TRect& part) {
    if (CurrentMap == nullptr || layer == nullptr) return 0;
    // Kept between calls for its storage; CollectGrassTufts refills it each time, so its contents
    // count only within one call.
    static TGrassTufts tufts;
    CollectGrassTufts(map_rect, tufts);
    return DrawGrassTufts(layer, tufts, map_rect, part);
}

} // namespace korv
