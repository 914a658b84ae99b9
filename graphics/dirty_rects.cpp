/*
 * Collects the rectangles to repaint in two fixed-size stacks, one per layer, that share the
 * TDirtyPool code. Rectangles are added, merged against a clip and then popped until the pool is
 * empty. The ground pool alone obeys the full-redraw lock and receives the strips a scroll
 * uncovers. The lock and the scroll last until GrRectsReset.
 */
#include "graphics/dirty_rects.h"

#include <vector>

#include "graphics/view_geometry.h"

namespace korv {

TViewGeometryHook ViewGeometryHook = nullptr;

namespace {

// Two rectangles of positive area that neither overlap nor touch leave a gap
// inside their union, so the union always costs more than the two parts: the
// full test is needed only for touching pairs and for degenerate rectangles.
inline bool Proper(const TRect& r) { return r.Right > r.Left && r.Bottom > r.Top; }

// Between calls the entries below count are all valid, so Pop need not test the flag. Only Merge
// makes holes, and it closes them before it returns.
struct TDirtyPool {
    struct Entry {
        uint8_t valid = 0;
        TRect rect;
    };
    std::vector<Entry> entries = std::vector<Entry>(kDirtyPoolSlots);
    int32_t count = 0;

    void Add(const TRect& r, const char* fullText) {
        if (count >= kDirtyPoolSlots) throw ERectException(fullText);
        entries[static_cast<size_t>(count++)] = Entry{1, r};
    }
    bool Pop(TRect& r) {
        if (count <= 0) return false;
        Entry& e = entries[static_cast<size_t>(--count)];
        e.valid = 0;
        r = e.rect;
        return true;
    }
    // Drops the rectangles outside the clip, joins pairs that UnionRectCheck accepts, then closes
    // the gaps. The survivors are not cut to the clip.
    void Merge(const TRect& clip) {
        bool changed = false;
        for (int32_t i = 0; i < count; ++i) {
            Entry& e = entries[static_cast<size_t>(i)];
            if (e.valid && !RectsIntersect(e.rect, clip)) {
                e.valid = 0;
                changed = true;
            }
        }
        // A rectangle that grew may now join one it was compared with earlier, so passes repeat
        // until one joins nothing. Each join removes an entry, so this ends.
        for (bool merged = true; merged;) {
            merged = false;
            for (int32_t i = 0; i < count; ++i) {
                Entry& a = entries[static_cast<size_t>(i)];
                if (!a.valid) continue;
                TRect ar = a.rect;
                bool aProper = Proper(ar);
                for (int32_t j = i + 1; j < count; ++j) {
                    Entry& b = entries[static_cast<size_t>(j)];
                    if (!b.valid) continue;
                    const TRect& br = b.rect;
                    // Proper rectangles that neither overlap nor touch never join.
                    if (aProper && Proper(br) &&
                        (ar.Top > br.Bottom || ar.Left > br.Right || ar.Right < br.Left || ar.Bottom < br.Top))
                        continue;
                    TRect u;
                    if (UnionRectCheck(ar, br, u)) {
                        ar = a.rect = u;
                        aProper = Proper(ar);
                        b.valid = 0;
                        merged = changed = true;
                    }
                }
            }
        }
        if (!changed) return;
        // Moves valid entries down in their old order; n never passes i, so nothing is overwritten
        // before it is read.
        int32_t n = 0;
        for (int32_t i = 0; i < count; ++i)
            if (entries[static_cast<size_t>(i)].valid) entries[static_cast<size_t>(n++)] = entries[static_cast<size_t>(i)];
        for (int32_t i = n; i < count; ++i) entries[static_cast<size_t>(i)].valid = 0;
        count = n;
    }
};

// Built on first use, so the pool is ready even for callers that run during static initialisation.
TDirtyPool& GrPool() {
    static TDirtyPool p;
    return p;
}
TDirtyPool& OrPool() {
    static TDirtyPool p;
    return p;
}

bool g_full_lock = false;
int32_t g_scroll_dx = 0, g_scroll_dy = 0;

} // namespace

void AddGrRect(const TRect& rect) {
    // With the lock set, further ground rectangles are ignored; object rectangles are still taken.
    if (g_full_lock) return;
    GrPool().Add(rect, "out of free gr_rect!");
}

void AddGrRectFull(const TRect& rect) {
    // Added before the lock is set, since AddGrRect would otherwise refuse it.
    AddGrRect(rect);
    g_full_lock = true;
}

bool IsFullRedraw() { return g_full_lock; }

// Records the scroll and queues the uncovered edges, moved by the view origin. With w = 800, dx =
// 5 gives columns 0 to 6 and dx = -5 gives 794 to 800, one pixel more than the scroll. A diagonal
// scroll adds two strips.
void SetScrollOffset(int32_t dx, int32_t dy) {
    if (g_full_lock) return;
    g_scroll_dx = dx;
    g_scroll_dy = dy;
    const TViewGeometry v = CurrentViewGeometry();
    const int32_t w = v.width, h = v.height;
    auto strip = [&](TRect r) { AddGrRect(OffsetRectBy(r, v.origin_x, v.origin_y)); };
    if (dx > 0) strip({0, 0, dx + 1, h});
    if (dx < 0) strip({w + dx - 1, 0, w, h});
    if (dy > 0) strip({0, 0, w, dy + 1});
    if (dy < 0) strip({0, h + dy - 1, w, h});
}

bool GetScrollOffset(int32_t& dx, int32_t& dy) {
    dx = g_scroll_dx;
    dy = g_scroll_dy;
    return dx != 0 || dy != 0;
}

// Leaves the rectangles in the pool; only ResetDirtyRectPools empties it.
void GrRectsReset() {
    g_full_lock = false;
    g_scroll_dx = g_scroll_dy = 0;
}

bool HasGrRects() { return GrPool().count > 0; }
bool PopGrRect(TRect& rect) { return GrPool().Pop(rect); }
void MergeGrRects(const TRect& clip) { GrPool().Merge(clip); }
int32_t GrRectCount() { return GrPool().count; }

void AddOrRect(const TRect& rect) { OrPool().Add(rect, "out of free or_rect!"); }
bool HasOrRects() { return OrPool().count > 0; }
bool PopOrRect(TRect& rect) { return OrPool().Pop(rect); }
void MergeOrRects(const TRect& clip) { OrPool().Merge(clip); }
int32_t OrRectCount() { return OrPool().count; }

void ResetDirtyRectPools() {
    for (TDirtyPool* p : {&GrPool(), &OrPool()}) {
        for (int32_t i = 0; i < p->count; ++i) p->entries[static_cast<size_t>(i)].valid = 0;
        p->count = 0;
    }
    GrRectsReset();
}

} // namespace korv
