/*
 * Scatters short-lived sparks over hexes the viewer sees and counts each one down through its
 * pictures. A tick first ages its list, then walks the map's hexes in long random strides and adds
 * a spark where a stride lands on a hex that qualifies; drawing reads the list as the tick left
 * it. The contamination and time-lapse lists share the helpers for this and differ in picture
 * sets, stride, ticks per frame and the test a hex must pass.
 */
#include "view/effects/sparks.h"

#include <algorithm>
#include <vector>

#include "graphics/fixed_sprites.h"
#include "graphics/picset.h"
#include "view/effects/effect_random.h"
#include "view/effects/effect_view.h"
#include "view/game_view.h"
#include "world/combat/impacts.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_constants.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

std::vector<TSpark> g_sib, g_lapser;

struct TSource {
    int32_t x = 0, y = 0, radius = 0;
};

const TPicSet* SparkSet(TPicSetSlot* sets, int32_t count, int32_t set) {
    return set >= 0 && set < count && SlotLoaded(sets[set]) ? sets[set].get() : nullptr;
}

// Ages the list from the last to the first; a spark at 0 gives its place to the last.
void Age(std::vector<TSpark>& list) {
    // Going backwards, the spark moved into a freed place has already been aged this tick, so none
    // is aged twice or skipped.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].countdown > 0) {
            --list[i].countdown;
            continue;
        }
        list[i] = list.back();
        list.pop_back();
    }
}

// The largest last column of any row, plus one: the number of index places SparkHex gives to each
// row.
int32_t RowLength(const tmapgrid* m) {
    int32_t last = 0;
    for (int32_t r = m->first_row; r <= m->last_row; ++r) last = std::max<int32_t>(last, m->row_last[r]);
    return last + 1;
}

template <typename Qualifies>
void Spread(std::vector<TSpark>& list, int32_t step_base, TPicSetSlot* sets, int32_t set_count, int32_t per_frame,
            Qualifies qualifies) {
    const int32_t a = EffectRandom18(50) + step_base;
    int32_t b = EffectRandom18(a);
    int32_t col = 0, row = 0;
    bool on_map = false;
    // The walk ends when the list is full or SparkHex runs past the last row; a hex off the map is
    // merely passed over.
    while (static_cast<int32_t>(list.size()) < kMaxSparks && SparkHex(b, col, row, on_map)) {
        if (on_map && HexSeenNow(col, row) && qualifies(col, row)) {
            const TPoint32 p = HexToScreen(col, row);
            const int32_t set = EffectRandom18(set_count);
            const TPicSet* s = SparkSet(sets, set_count, set);
            const int32_t frames = s != nullptr ? s->Count() : 0;
            // 8 frames at 10 ticks each give 79, which Draw shows as frame 8 first and as frame 1
            // for the last ten ticks. Without a loaded set the countdown is 0 and the next Age
            // removes the spark.
            list.push_back(TSpark{p.x, p.y, col, row, set, std::clamp(frames * per_frame - 1, 0, 255)});
        }
        b += a;
    }
}

void Draw(const std::vector<TSpark>& list, TPicSetSlot* sets, int32_t count, int32_t per_frame) {
    for (const TSpark& s : list) {
        const TPicSet* set = SparkSet(sets, count, s.set);
        const int32_t f = s.countdown / per_frame + 1;
        // A restored countdown may ask for a frame past the end of the set; the spark then stays
        // undrawn until the countdown has come down far enough.
        if (set != nullptr && f <= set->Count())
            AddBackPicture(s.x - ViewLeft, s.y - ViewTop, set, nullptr, static_cast<uint16_t>(f));
    }
}

} // namespace

bool SparkHex(int32_t b, int32_t& col, int32_t& row, bool& on_map) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr || b < 0) return false;
    const int32_t n = RowLength(m);
    row = b / n;
    if (row > m->last_row) return false;
    // With 100 places a row, index 250 is place 50 of row 2, counted from that row's first column.
    // Places beyond the end of a shorter row are reported through on_map.
    col = (row >= 0 && row < kMapMaxRows ? m->row_first[row] : 0) + b % n;
    on_map = IsHexOnMap(col, row);
    return true;
}

void TickSibCont() {
    std::vector<TSource> sources;
    // The first ten matching impacts in list order serve as sources; later ones are left out.
    for (const tpendingimpact* n = PendingImpacts; n != nullptr && sources.size() < 10; n = n->next) {
        if (n->type == 20) sources.push_back({n->x, n->y, contamination_range});
        else if (n->type == 25) sources.push_back({n->x, n->y, siberiumexplosion_contamination_range});
    }
    // Ageing comes before the early return, so sparks already shown still run out after the last
    // source is gone.
    Age(g_sib);
    if (sources.empty() || SibContainerCount <= 0) return;
    Spread(g_sib, 1750, SibContainerSets, SibContainerCount, 10, [&](int32_t col, int32_t row) {
        for (const TSource& s : sources)
            if (HexDistance(s.x, s.y, col, row) <= 100 && HexPixelDistance(col - s.x, row - s.y) / 86 <= s.radius)
                return true;
        return false;
    });
}

void DrawSibCont() { Draw(g_sib, SibContainerSets, SibContainerCount, 10); }
void ClearSibCont() { g_sib.clear(); }
int32_t SibContCount() { return static_cast<int32_t>(g_sib.size()); }
// The index is not checked, and the reference holds only until the list next changes.
const TSpark& GetSibCont(int32_t n) { return g_sib[static_cast<size_t>(n)]; }

void TickLapserAnims() {
    Age(g_lapser);
    if (TimeLapserCount <= 0) return;
    Spread(g_lapser, 250, TimeLapserSets, TimeLapserCount, 4, [](int32_t col, int32_t row) {
        const thexcell* h = HexAt(col, row);
        return h != nullptr && (h->timelapse >= timelapser_minlimit || h->timelapse_sources > 0);
    });
}

void DrawLapserAnims() { Draw(g_lapser, TimeLapserSets, TimeLapserCount, 4); }
void ClearLapserAnims() { g_lapser.clear(); }
int32_t LapserAnimCount() { return static_cast<int32_t>(g_lapser.size()); }

void GetLapserAnim(int32_t n, int32_t& x, int32_t& y, int32_t& countdown, int32_t& set) {
    const TSpark& s = g_lapser[static_cast<size_t>(n)];
    x = s.x, y = s.y, countdown = s.countdown, set = s.set;
}

bool RestoreLapserAnim(int32_t x, int32_t y, int32_t set, int32_t countdown, std::string& why) {
    // The lower bound of 1 lets set 0 pass even while no sets are loaded.
    if (set < 0 || set >= std::max(TimeLapserCount, 1))
        return why = "time-lapser spark set " + std::to_string(set) + " is not among the loaded sets", false;
    if (countdown < 0 || countdown > 255)
        return why = "time-lapser spark countdown " + std::to_string(countdown) + " is not 0 to 255", false;
    // The hex is stored as 0, 0 because drawing needs just the map pixel. A full list drops the
    // spark, yet the record still counts as good.
    if (static_cast<int32_t>(g_lapser.size()) < kMaxSparks) g_lapser.push_back(TSpark{x, y, 0, 0, set, countdown});
    return true;
}

} // namespace korv
