/*
 * Loads numbered bitmap files into animation slots and pastes their current frame into the ground
 * layer, with the grass drawn over it. Planning picks the frame from the game tick and gives the
 * clipped rectangle; part drawing pastes what falls within a clip. DrawGroundAnims does both slot
 * by slot, while PlanGroundAnims keeps the rectangles for later DrawGroundAnimsPart calls, so it
 * must run before them and the planned slots must keep their records until the bands are done.
 */
#include "view/overlays/ground_anims.h"

#include <memory>

#include "core/datafile.h"
#include "core/log.h"
#include "graphics/dirty_rects.h"
#include "graphics/sprite_palette.h"
#include "platform/error.h"
#include "view/grass_pass.h"
#include "view/ground_layer.h"
#include "view/hex_geometry.h"
#include "view/overlays/indexed_bmp.h"
#include "view/terrain_tiles.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

std::unique_ptr<tanimground> g_slots[kGroundAnimSlots];

std::string FourDigits(int32_t k) {
    std::string s = std::to_string(k);
    while (s.size() < 4) s.insert(s.begin(), '0');
    return s;
}

} // namespace

std::string GroundAnimFrameName(const std::string& base, int32_t k) {
    const size_t dot = base.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : base.substr(dot + 1);
    const size_t body = dot == std::string::npos ? base.size() : dot;
    // The four characters before the dot are the frame number to replace: flow0000.bmp with k = 12
    // gives flow0012.bmp. A body shorter than four characters leaves an empty stem.
    const std::string stem = base.substr(0, body >= 4 ? body - 4 : 0);
    return stem + FourDigits(k) + (dot == std::string::npos ? "" : "." + ext);
}

void LoadGroundAnim(int32_t slot, const std::string& name, int32_t x, int32_t y, bool old_map) {
    if (slot < 0 || slot >= kGroundAnimSlots)
        throw Error("Animated ground slot " + std::to_string(slot) + " is not 0 to 8");
    ScaleOldMapPoint(x, y, old_map);
    // Emptied before reading, so a bitmap that throws leaves the slot free; the new record moves
    // in only after its frames are read.
    g_slots[slot].reset();
    auto a = std::make_unique<tanimground>();
    a->name = name;
    for (int32_t k = 0; k < kGroundAnimMaxFrames; ++k) {
        const std::string file = GroundAnimFrameName(name, k);
        std::optional<TDataBlock> bytes = LoadDataFile(file);
        // The first missing number ends the animation. If frame 0 is missing, the record is still
        // stored with no frames, and planning skips it.
        if (!bytes) break;
        try {
            a->frames.push_back(ReadIndexedBmp(bytes->data(), bytes->size(), file));
        } catch (const Error& e) {
            DebugLog(13, std::string("Animated ground ") + file + ": " + e.what());
            throw;
        }
    }
    a->frame_count = static_cast<int32_t>(a->frames.size());
    if (a->frame_count > 0) {
        a->width = a->frames[0]->width;
        a->height = a->frames[0]->height;
    }
    a->x = x;
    a->y = y;
    g_slots[slot] = std::move(a);
}

void FreeGroundAnims() {
    for (auto& s : g_slots) s.reset();
}

const tanimground* GroundAnimSlot(int32_t slot) {
    return slot >= 0 && slot < kGroundAnimSlots ? g_slots[slot].get() : nullptr;
}

int32_t GroundAnimFrameAt(int32_t tick, int32_t frame_count) {
    if (frame_count <= 0) return 0;
    const int32_t f = (tick / 7) % frame_count;
    // The remainder keeps the sign of the tick: tick -8 with 3 frames gives -1, moved up to frame
    // 2.
    return f < 0 ? f + frame_count : f;
}

namespace {

// The rectangles (map pixels, clipped to the view) of the slots the last
// plan drew; empty for a slot it left out.
TRect g_planned[kGroundAnimSlots];

// Picks the slot's frame for this tick and answers the rectangle it covers
// in the view (empty when nothing is drawn), marked for the object pass.
TRect PlanGroundAnim(int32_t slot) {
    tanimground* a = slot >= 0 && slot < kGroundAnimSlots ? g_slots[slot].get() : nullptr;
    if (a == nullptr || a->frame_count == 0 || GetGroundLayer() == nullptr) return {};
    a->current_frame = GroundAnimFrameAt(GameTick, a->frame_count);
    // Part drawing uses the palette without testing it, so a slot must be left out here when there
    // is none.
    if (HasNoTerrainTiles() || GetTerrainPalette() == nullptr) return {};
    TRect rect{a->x, a->y, a->x + a->width, a->y + a->height};
    if (!RectInView(rect)) return {};
    ClipRectToView(rect);
    AddOrRect(rect);
    return rect;
}

// The part clip (map pixels) of a planned slot drawn: its frame, then the
// grass of its rectangle over it.
void DrawGroundAnimPart(int32_t slot, const TRect& rect, const TRect& clip) {
    const tanimground* a = g_slots[slot].get();
    tlayer* ground = GetGroundLayer();
    const TRect part = IntersectRects(rect, clip);
    if (RectIsEmpty(part)) return;
    const tlayer256* frame = a->frames[static_cast<size_t>(a->current_frame)].get();
    // The layer's clip is narrowed to the part for the paste and put back before the grass, which
    // gets the part as an argument.
    const TRect saved = ground->clip;
    ground->clip = MapToScreenRect(part);
    const TRect origin = MapToScreenRect(TRect{a->x, a->y, a->x, a->y});
    paste_layer2562layer_clipxy(-origin.Left, -origin.Top, frame, ground, GetTerrainPalette()->c);
    ground->clip = saved;
    DrawGrassRect(ground, rect, part);
}

} // namespace

void DrawGroundAnim(int32_t slot) {
    const TRect rect = PlanGroundAnim(slot);
    if (!RectIsEmpty(rect)) DrawGroundAnimPart(slot, rect, rect);
}

void DrawGroundAnims() {
    for (int32_t s = 0; s < kGroundAnimSlots; ++s) DrawGroundAnim(s);
}

bool PlanGroundAnims() {
    bool any = false;
    for (int32_t s = 0; s < kGroundAnimSlots; ++s) {
        // Stored for empty results too, which wipes the rectangle of an earlier plan.
        g_planned[s] = PlanGroundAnim(s);
        any = any || !RectIsEmpty(g_planned[s]);
    }
    return any;
}

void DrawGroundAnimsPart(const TRect& band) {
    for (int32_t s = 0; s < kGroundAnimSlots; ++s)
        if (!RectIsEmpty(g_planned[s])) DrawGroundAnimPart(s, g_planned[s], band);
}

} // namespace korv
