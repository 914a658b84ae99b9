#include "view/object_layer.h"

#include <algorithm>
#include <vector>

#include "graphics/dirty_rects.h"
#include "graphics/fixed_sprites.h"
#include "graphics/sprite_palette.h"
#include "graphics/layer.h"
#include "graphics/picset.h"
#include "graphics/reg_pic.h"
#include "graphics/rect_manager.h"
#include "platform/error.h"
#include "view/fog_copy.h"
#include "view/fog_objects.h"
#include "view/ground_layer.h"
#include "view/hex_geometry.h"
#include "view/sectors.h"
#include "view/view_hooks.h"
#include "world/map/envelement.h"
#include "world/objects/objects.h"
#include "world/objects/view_state.h"
#include "world/rules/def_terrain.h"
#include "world/rules/definition_readers.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

tlayer* g_obj = nullptr;
std::vector<TDrawEntry> g_list;
bool g_sorted = false;
// Entries listed in the sorted mode wait in listing order until the list is
// read; one stable sort then orders them as inserting each in turn would.
bool g_sort_pending = false;
bool g_banded = true;
int32_t g_repaint_rects = 0;
int64_t g_repaint_pixels = 0;

bool Skipped(int32_t priority) { return priority == 3 && !effect_options[EO_ColdMeats]; }

bool Visible(const tjednotka* o) {
    if (FogOffMode != 0) return true;
    const int32_t slot = GetVisionSlot(LocalSide);
    return o != nullptr && o->seen_by[slot] != 0;
}

// The draw list by bands of the view's rows, for the repaint of each dirty
// rectangle: a band lists, in list order, the entries whose rectangles reach
// into it (a row more above and below), with their rectangles. A rectangle
// is drawn over by the entries its bands list, in list order, under the
// same tests as the whole list would be: what a repaint costs follows its
// area, not the list's length. Drawing a picture leaves its rectangle as it
// is.
constexpr int32_t kBandRows = 32;

struct TBandEntry {
    int32_t index = 0;
    TRect rect{};
};

struct TDrawBands {
    int32_t top = 0, count = 0;
    std::vector<std::vector<TBandEntry>> bands;
    std::vector<TBandEntry> gathered;

    int32_t BandOf(int32_t y) const { return std::clamp((y - top) / kBandRows, 0, count - 1); }

    void Build(const TRect& view) {
        top = view.Top;
        count = std::max(1, (view.Bottom - view.Top + kBandRows - 1) / kBandRows);
        if (static_cast<int32_t>(bands.size()) < count) bands.resize(static_cast<size_t>(count));
        for (auto& b : bands) b.clear();
        for (int32_t i = 0; i < static_cast<int32_t>(g_list.size()); ++i) {
            const TRect& r = g_list[static_cast<size_t>(i)].picture->currentRect;
            if (!RectsIntersect(r, view)) continue;
            for (int32_t b = BandOf(r.Top - 1), last = BandOf(r.Bottom + 1); b <= last; ++b)
                bands[static_cast<size_t>(b)].push_back({i, r});
        }
    }

    // The entries that may meet the rectangle, in list order.
    const std::vector<TBandEntry>& Candidates(const TRect& r) {
        const int32_t first = BandOf(r.Top - 1), last = BandOf(r.Bottom + 1);
        if (first == last) return bands[static_cast<size_t>(first)];
        gathered.clear();
        for (int32_t b = first; b <= last; ++b)
            for (const TBandEntry& e : bands[static_cast<size_t>(b)])
                if (RectsIntersect(e.rect, r)) gathered.push_back(e);
        std::sort(gathered.begin(), gathered.end(),
                  [](const TBandEntry& a, const TBandEntry& b) { return a.index < b.index; });
        gathered.erase(std::unique(gathered.begin(), gathered.end(),
                                   [](const TBandEntry& a, const TBandEntry& b) { return a.index == b.index; }),
                       gathered.end());
        return gathered;
    }
};
TDrawBands g_bands;

// The passes first..last of the pictures over a rectangle: pass 0 the
// pictures without an occlusion outline, pass 1 those with one, pass 2 their
// outlines (which follow how much of each was hidden within the rectangle).
void PaintRect(const TRect& map_rect, int first, int last) {
    TObjectDrawHook& hook = ObjectDrawHook();
    const std::vector<TBandEntry>& candidates = g_bands.Candidates(map_rect);
    for (int pass = first; pass <= last; ++pass)
        for (const TBandEntry& c : candidates) {
            if (!RectsIntersect(c.rect, map_rect)) continue;
            const TDrawEntry& e = g_list[static_cast<size_t>(c.index)];
            if ((pass == 0) == (e.occlusion != 0) || Skipped(e.priority)) continue;
            if (!RectsIntersect(e.picture->currentRect, map_rect)) continue;
            if (pass < 2) hook.DrawRegPic(e.picture, g_obj);
            else hook.DrawRegPicOcclusion(e.picture, g_obj);
        }
}

// The repaint of a frame is composed band by band of this many view rows:
// in each band the ground pass's part is drawn, copied through the fog and
// drawn over by the pictures (passes 0 and 1) while the band's rows of both
// layers are still in the cache, so that the ground layer is not read back
// from memory after it was drawn. The outlines (pass 2) follow, each
// rectangle whole, as whether a picture shows its outline follows how much
// of it was hidden in the whole rectangle: the counts of its pieces are
// summed for it. Each pixel then sees the writes it saw when each rectangle
// was done whole, in the same order, as long as no two rectangles of a run
// overlap (see PaintBanded; the rectangles after two runs are done whole,
// one after another).
constexpr int32_t kPaintBandRows = 48;

struct TRepaint {
    TRect rect{};
    int32_t copies = 0;
    TFogCopyPart copy[4];
    // By pass (0, 1): the depth-draw mode the pass's pictures leave behind in
    // this rectangle (-1 when none of them sets it) and the list index of
    // the last that set it.
    int32_t mode_after[2] = {-1, -1};
    int32_t mode_from[2] = {-1, -1};
};
std::vector<TRepaint> g_repaints;

// The drawn and hidden counts of a picture of pass 1 in one piece of
// rectangle number rect.
struct THitCounts {
    size_t rect = 0;
    int32_t index = 0;
    int32_t drawn = 0, hidden = 0;
};
std::vector<THitCounts> g_hits;
// The bands the second run of a banded repaint still has to paint.
std::vector<TRect> g_bands_left;

// How many of the rectangles from first on meet none of those before them
// from first on.
size_t DisjointRun(const std::vector<TRepaint>& v, size_t first) {
    for (size_t j = first + 1; j < v.size(); ++j)
        for (size_t i = first; i < j; ++i)
            if (RectsIntersect(v[i].rect, v[j].rect)) return j - first;
    return v.size() - first;
}

// Passes 0 and 1 over a band's piece of rectangle number ri. The picture
// draws set the depth-draw mode they read themselves; which of them set it,
// and so the mode the whole rectangle would have left, is found by offering
// each the other mode. A picture drawn with its hit counts (depth-test mode
// 0 or below) adds them to the rectangle's.
void PaintPiece(const TRect& piece, TRepaint& p, size_t ri) {
    TObjectDrawHook& hook = ObjectDrawHook();
    const std::vector<TBandEntry>& candidates = g_bands.Candidates(piece);
    for (int pass = 0; pass < 2; ++pass)
        for (const TBandEntry& c : candidates) {
            if (!RectsIntersect(c.rect, piece)) continue;
            const TDrawEntry& e = g_list[static_cast<size_t>(c.index)];
            if ((pass == 0) == (e.occlusion != 0) || Skipped(e.priority)) continue;
            TRegPic* pic = e.picture;
            if (!RectsIntersect(pic->currentRect, piece)) continue;
            const bool own = pic->zDrawMode != 0;
            SetZDrawMode(!own);
            hook.DrawRegPic(pic, g_obj);
            if (ZDrawMode == own && c.index > p.mode_from[pass]) {
                p.mode_from[pass] = c.index;
                p.mode_after[pass] = own ? 1 : 0;
            }
            if (pass == 1 && pic->zTestMode <= 0) g_hits.push_back({ri, c.index, pic->drawnCount, pic->hiddenCount});
        }
}

void PaintWhole(const std::vector<TRepaint>& repaints, size_t first) {
    for (size_t i = first; i < repaints.size(); ++i) {
        const TRepaint& p = repaints[i];
        set_new_cliper_r(g_obj, MapToScreenRect(p.rect));
        CopyFogParts(p.copy, p.copies, p.rect, g_obj);
        PaintRect(p.rect, 0, 2);
        kill_old_cliper(g_obj);
    }
}

// Passes 0 and 1 of rectangles first..end over a band.
void PaintBandPieces(const TRect& band, std::vector<TRepaint>& repaints, size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
        TRepaint& p = repaints[i];
        const TRect piece = IntersectRects(p.rect, band);
        if (RectIsEmpty(piece)) continue;
        set_new_cliper_r(g_obj, MapToScreenRect(piece));
        CopyFogParts(p.copy, p.copies, piece, g_obj);
        PaintPiece(piece, p, i);
        kill_old_cliper(g_obj);
    }
}

// The outlines of rectangles first..end once their passes 0 and 1 are done
// in every band: each picture's hit counts summed over its pieces in the
// rectangle, the depth-draw mode the rectangle done whole would have left
// (mode carries it from one rectangle to the next). Their hit counts leave
// the list.
void FinishRects(std::vector<TRepaint>& repaints, size_t first, size_t end, bool& mode) {
    std::sort(g_hits.begin(), g_hits.end(), [](const THitCounts& a, const THitCounts& b) {
        return a.rect != b.rect ? a.rect < b.rect : a.index < b.index;
    });
    size_t h = 0;
    for (; h < g_hits.size() && g_hits[h].rect < first; ++h) {}
    const size_t from = h;
    for (size_t i = first; i < end; ++i) {
        const TRepaint& p = repaints[i];
        for (int pass = 0; pass < 2; ++pass)
            if (p.mode_after[pass] >= 0) mode = p.mode_after[pass] != 0;
        for (; h < g_hits.size() && g_hits[h].rect == i;) {
            const int32_t index = g_hits[h].index;
            int32_t drawn = 0, hidden = 0;
            for (; h < g_hits.size() && g_hits[h].rect == i && g_hits[h].index == index; ++h)
                drawn += g_hits[h].drawn, hidden += g_hits[h].hidden;
            TRegPic* pic = g_list[static_cast<size_t>(index)].picture;
            pic->drawnCount = drawn;
            pic->hiddenCount = hidden;
        }
        SetZDrawMode(mode);
        set_new_cliper_r(g_obj, MapToScreenRect(p.rect));
        PaintRect(p.rect, 2, 2);
        kill_old_cliper(g_obj);
    }
    g_hits.erase(g_hits.begin() + static_cast<std::ptrdiff_t>(from), g_hits.begin() + static_cast<std::ptrdiff_t>(h));
}

// Two runs of rectangles, each run without overlaps: first..mid and
// mid..end (the second may be empty; its rectangles may overlap those of
// the first). The ground is drawn band by band with the first run. A band
// no rectangle of the first run reaches gets the second run's pieces at
// once, while the band's ground is still in the cache: the first run
// writes nothing there, and its outlines set the hit counts and the mode
// they read. The second run's other bands follow the first run's outlines.
// Each pixel so sees the writes of every rectangle done whole in turn.
void PaintBanded(const TRect& view, std::vector<TRepaint>& repaints, size_t mid, size_t end) {
    bool mode = ZDrawMode;
    g_hits.clear();
    g_bands_left.clear();
    for (int32_t y = view.Top; y < view.Bottom; y += kPaintBandRows) {
        const TRect band{view.Left, y, view.Right, std::min(y + kPaintBandRows, view.Bottom)};
        // The grass draws clear the mode, as they did before any picture.
        SetZDrawMode(true);
        DrawPlannedGround(band);
        if (!ZDrawMode) mode = false;
        PaintBandPieces(band, repaints, 0, mid);
        if (mid == end) continue;
        bool reached = false;
        for (size_t i = 0; i < mid && !reached; ++i)
            reached = repaints[i].rect.Top < band.Bottom && repaints[i].rect.Bottom > band.Top;
        if (reached) g_bands_left.push_back(band);
        else PaintBandPieces(band, repaints, mid, end);
    }
    FinishRects(repaints, 0, mid, mode);
    if (mid < end) {
        for (const TRect& band : g_bands_left) PaintBandPieces(band, repaints, mid, end);
        FinishRects(repaints, mid, end, mode);
    }
    SetZDrawMode(mode);
}

} // namespace

void RefreshGrassShades() {
    std::vector<TGrassPaletteSource> sources;
    for (int32_t k = 1; k <= MaxGrassTypes; ++k) {
        const tdefgrasstype& g = tdefgrass.types[k];
        for (int32_t t = 0; t < 2; ++t) {
            const int32_t count = t == 0 ? g.untrampled_count : g.trampled_count;
            for (int32_t v = 0; v < count && v < MaxGrassPictures; ++v)
                sources.push_back({ExtractBracketText(g.name), t == 1, v, t == 0 ? g.untrampled[v] : g.trampled[v], &GrassGrids[k][t][v]});
        }
    }
    RefreshTerrainPalettes(sources);
}

void InitObjectLayer() {
    RefreshGrassShades();
    if (g_obj == nullptr) {
        g_obj = create_layer_zbuffer(ViewWidth, ViewHeight, "obj");
        clear_layer_zbuffer(g_obj, 0);
    }
}

void RecreateObjectLayer() {
    free_layer(g_obj);
    g_obj = create_layer_zbuffer(ViewWidth, ViewHeight, "obj");
    clear_layer_zbuffer(g_obj, 0);
    RectManInit(ViewWidth, ViewHeight);
}

tlayer* GetObjectLayer() { return g_obj; }
void FreeObjectLayer() { free_layer(g_obj); }

namespace {

// The list from the top of the screen to the bottom, equal bottoms in their
// listing order: the order a stable sort gives, without the buffer a stable
// sort takes from the heap every frame.
void SettleDrawList() {
    if (!g_sort_pending) return;
    g_sort_pending = false;
    std::sort(g_list.begin(), g_list.end(), [](const TDrawEntry& a, const TDrawEntry& b) {
        return a.key != b.key ? a.key > b.key : a.order < b.order;
    });
}

} // namespace

void ClearDrawList(bool sorted) {
    g_list.clear();
    g_list.reserve(kDrawListSize);
    g_sorted = sorted;
    g_sort_pending = false;
}

int32_t DrawListCount() { return static_cast<int32_t>(g_list.size()); }
const TDrawEntry& DrawListEntry(int32_t i) {
    SettleDrawList();
    return g_list[static_cast<size_t>(i)];
}

void AddToDrawList(TRegPic* picture, int32_t priority) {
    if (picture == nullptr) return;
    if (picture->rectsStale) picture->CalcRects();
    const TRect& r = picture->currentRect;
    if (IsNoRect(r) || !RectInView(r) || DrawListCount() >= kDrawListSize) return;
    TDrawEntry e;
    e.unchanged = picture->changed ? 0 : 1;
    e.occlusion = picture->occlusionOutline;
    e.priority = priority;
    e.key = -r.Bottom;
    e.order = DrawListCount();
    e.picture = picture;
    if (picture->changed) AddOrRect(picture->GetDirtyRect());
    g_list.push_back(e);
    if (g_sorted) g_sort_pending = true;
}

void DrawObjectLayer() {
    ClearDrawList(true);
    TObjectDrawHook& hook = ObjectDrawHook();
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* o = ObjectTable[i];
        if (o == nullptr || o->placed == 0) continue;
        if (o->kind != kKindHuman && o->kind != kKindVehicle && o->kind != kKindBuilding) continue;
        hook.UpdateObjectScreenPos(o);
        TRegPic* pic = nullptr;
        if (tclovek* h = AsHuman(o)) {
            int32_t mode;
            if (h->in_building_mark == 1) mode = Visible(h->inside) ? 0 : 2;
            else mode = !Visible(h) || h->inside != nullptr ? 2 : 0;
            pic = hook.DrawHuman(h, mode);
        } else if (tvehicle* v = AsVehicle(o)) {
            pic = hook.DrawVehicle(v, Visible(v) ? 0 : 2);
        } else if (tbuilding* b = AsBuilding(o)) {
            pic = hook.DrawBuilding(b, Visible(b) ? 0 : 2);
        }
        AddToDrawList(pic, 1);
    }
    SettleDrawList();
    g_sorted = false;
    const bool fog_on = FogOffMode == 0;
    hook.DrawGroundSpots(fog_on);
    for (tenvelement* e : EnvElements) {
        if (e == nullptr) continue;
        const int32_t mode = fog_on ? GetHexFogState(e->x, e->y) : 0;
        AddToDrawList(hook.DrawMapFeature(e, mode), 2);
    }
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* o = ObjectTable[i];
        if (o == nullptr || o->placed == 0 || o->kind != kKindCrate) continue;
        if (!fog_on || GetHexFogState(o->x, o->y) == 0) AddToDrawList(hook.DrawCrate(o, 0), 1);
    }
    for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next) {
        tjednotka* o = n->obj;
        if (o == nullptr || o->placed == 0 || o->kind != kKindCrate) continue;
        if (!fog_on || GetHexFogState(o->x, o->y) == 0) AddToDrawList(hook.DrawCrate(o, 0), 1);
    }
    hook.DrawRemains(fog_on);
    hook.DrawBattleFlags(fog_on);
    for (int32_t i = 0; i < FogObjectCount(); ++i) AddToDrawList(hook.DrawFogObject(*GetFogObject(i)), 1);
    hook.ClearForcedRedraw();
    PaintDirtySectors();
}

void PaintDirtySectors() {
    g_repaint_rects = 0;
    g_repaint_pixels = 0;
    if (g_obj == nullptr) {
        DrawPlannedGround(ViewRect());
        EndPlannedGround();
        return;
    }
    SettleDrawList();
    const TRect view = ViewRect();
    // The pictures stand at map pixels; the layer begins at the view's corner.
    RegPicOriginX = ViewLeft;
    RegPicOriginY = ViewTop;
    TRect r;
    uint8_t bits, second;
    while (PopDirtySector(r, bits, second))
        if (RectsIntersect(r, view)) AddOrRect(r);
    int32_t dx, dy;
    if (GetScrollOffset(dx, dy)) layer_scroll(g_obj, dx, dy);
    MergeOrRects(view);
    g_bands.Build(view);
    g_repaints.clear();
    ResetFogCopyPlans();
    while (PopOrRect(r)) {
        if (IsBadRect(r)) continue;
        ClipRect(r, view);
        const TRect v = MapToScreenRect(r);
        if (RectIsEmpty(v)) continue;
        ++g_repaint_rects;
        g_repaint_pixels += RectPixelCount(v);
        RectManAdd(v);
        TRepaint& p = g_repaints.emplace_back();
        p.rect = r;
        p.copies = PlanFogCopy(r, p.copy);
    }
    // Two runs of rectangles banded (a full repaint listed after the small
    // ones it covers is the second), any after them whole: by then the
    // ground is whole.
    const size_t mid = g_banded ? DisjointRun(g_repaints, 0) : 0;
    const size_t end = mid + (g_banded ? DisjointRun(g_repaints, mid) : 0);
    if (mid > 0) PaintBanded(view, g_repaints, mid, end);
    else DrawPlannedGround(view);
    PaintWhole(g_repaints, end);
    EndPlannedGround();
}

void AnimateObjects() {
    TObjectDrawHook& hook = ObjectDrawHook();
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* o = ObjectTable[i];
        if (o == nullptr || o->placed == 0) continue;
        if (tclovek* h = AsHuman(o)) hook.AnimateHuman(h);
        else if (tvehicle* v = AsVehicle(o)) hook.AnimateVehicle(v);
    }
}

void CompareObjectPictures(TRegPic* current, const TRegPic* previous) {
    if (current->SameAs(previous)) {
        current->changed = 0;
    } else {
        current->changed = 1;
        current->CopyRectFrom(*previous);
    }
}

void FreePicturePair(TRegPic*& current, TRegPic*& previous) {
    if (current != nullptr && previous != nullptr) {
        const TRect r = UnionRects(current->GetDirtyRect(), previous->GetDirtyRect());
        if (!IsNoRect(r)) AddOrRect(r);
    }
    delete current;
    delete previous;
    current = previous = nullptr;
}

void obj_draw_jednotka_opustila_mapu(const tjednotka* o) {
    TRegPic** pair = ObjectDrawHook().UnitPictures(o);
    if (pair == nullptr) return;
    try {
        FreePicturePair(pair[0], pair[1]);
    } catch (const std::exception& e) {
        pair[0] = pair[1] = nullptr;
        throw Error(std::string("procedure obj_draw_jednotka_opustila_mapu(obj:pjednotka); ") + e.what());
    }
}

void SetBandedRepaints(bool on) { g_banded = on; }

int32_t LastRepaintRectCount() { return g_repaint_rects; }
int64_t LastRepaintPixelCount() { return g_repaint_pixels; }

} // namespace korv
