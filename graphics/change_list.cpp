/*
 * Collects the screen rectangles that changed in a frame and turns them into the list of areas to
 * copy. Two buffers take turns: one gathers the current frame's areas and its scroll, and at the
 * swap these become the carried part of the other. A frame runs through adding areas and setting
 * the move, BuildRedrawList, NextRedrawRect until it returns false, and SwapChangeLists. All state
 * sits in one static object without a lock. A pending full redraw replaces the list once.
 */
#include "graphics/change_list.h"

#include <array>
#include <string>

#include "core/log.h"

namespace korv {

bool ChangeListStats = false;

namespace {

// The flag tells a move of (0, 0) that was set from no move at all.
struct TMove {
    bool set = false;
    int32_t dx = 0, dy = 0;
};

struct TAreaList {
    struct Entry {
        uint8_t returned = 0;
        TRect rect;
    };
    std::array<Entry, kChangeListSlots> entries;
    int32_t count = 0;

    // The first area that MergeIfCompact accepts takes the union; else the
    // rectangle is appended. A full list folds everything into its bounds.
    void Add(const TRect& r) {
        // Only the first fitting entry grows. The union is not compared with the other entries, so
        // areas in the list may overlap.
        for (int32_t i = 0; i < count; ++i) {
            TRect u;
            if (MergeIfCompact(r, entries[static_cast<size_t>(i)].rect, u)) {
                entries[static_cast<size_t>(i)].rect = u;
                return;
            }
        }
        if (count < kChangeListSlots) {
            entries[static_cast<size_t>(count++)] = Entry{0, r};
            return;
        }
        // With 500 entries stored, the next rectangle that fits none of them leaves a single
        // entry. It can cover far more than what changed, but no less.
        TRect bounds = r;
        for (int32_t i = 0; i < count; ++i) bounds = UnionRects(bounds, entries[static_cast<size_t>(i)].rect);
        entries[0] = Entry{0, bounds};
        count = 1;
    }
};

// The carried half holds the areas and the move of the frame before, as SwapChangeLists left them.
struct TFrameBuffer {
    TMove move, carriedMove;
    TAreaList areas;
    TAreaList carried;
};

struct TChangeList {
    int current = 0;
    TFrameBuffer buffers[2];
    TRect screen{0, 0, 0, 0};
    TAreaList redraw;
    bool fullRedraw = true;
    uint32_t added = 0, addedSpecial = 0, handedOut = 0;
};

TChangeList& CL() {
    static TChangeList cl;
    return cl;
}

TFrameBuffer& Cur() { return CL().buffers[CL().current]; }

} // namespace

// Empties both buffers but leaves the full-redraw request as it is, so one that is still pending
// covers the new screen size.
void ChangeListInit(int32_t width, int32_t height) {
    TChangeList& cl = CL();
    cl.screen = TRect{0, 0, width, height};
    for (TFrameBuffer& b : cl.buffers) {
        b.areas.count = b.carried.count = 0;
        b.move = b.carriedMove = TMove{};
    }
}

// A rectangle that does not touch the screen is dropped before it is counted. One that reaches
// over the edge is stored whole, not clipped.
void ChangeListAdd(const TRect& rect) {
    TChangeList& cl = CL();
    if (!RectsTouch(rect, cl.screen)) return;
    ++cl.added;
    Cur().areas.Add(rect);
}

// A second call in the same frame replaces the first move; the two are not added up.
void SetFrameMove(int32_t dx, int32_t dy) { Cur().move = TMove{true, dx, dy}; }

bool GetFrameMove(int32_t& dx, int32_t& dy) {
    const TMove& m = Cur().move;
    dx = m.set ? m.dx : 0;
    dy = m.set ? m.dy : 0;
    return m.set;
}

// A move of (4, 0) with a carried move of (3, -2) gives (7, -2). The result is true if either was
// set, even when they cancel out to zero.
bool GetTotalMove(int32_t& dx, int32_t& dy) {
    const TFrameBuffer& b = Cur();
    dx = dy = 0;
    if (b.move.set) dx += b.move.dx, dy += b.move.dy;
    if (b.carriedMove.set) dx += b.carriedMove.dx, dy += b.carriedMove.dy;
    return b.move.set || b.carriedMove.set;
}

void SwapChangeLists() {
    TChangeList& cl = CL();
    TFrameBuffer& old = cl.buffers[cl.current];
    cl.current ^= 1;
    TFrameBuffer& nw = cl.buffers[cl.current];
    // The old move has to be handed over before the next line clears it. The old areas keep their
    // count until that buffer becomes current again, when the swap empties them.
    nw.carriedMove = old.move;
    old.move = old.carriedMove = nw.move = TMove{};
    nw.carried.count = old.areas.count;
    for (int32_t i = 0; i < old.areas.count; ++i)
        nw.carried.entries[static_cast<size_t>(i)] = {0, old.areas.entries[static_cast<size_t>(i)].rect};
    nw.areas.count = 0;
    old.carried.count = 0;
}

void BuildRedrawList() {
    TChangeList& cl = CL();
    cl.redraw.count = 0;
    // The list stays empty here because NextRedrawRect will hand out the whole screen instead.
    if (cl.fullRedraw) return;
    const TFrameBuffer& b = Cur();
    for (int32_t i = 0; i < b.areas.count; ++i) cl.redraw.Add(b.areas.entries[static_cast<size_t>(i)].rect);
    for (int32_t i = 0; i < b.carried.count; ++i) {
        TRect r = b.carried.entries[static_cast<size_t>(i)].rect;
        // Carried areas were recorded before this frame's scroll, so they move with the picture: a
        // left edge at 100 with a dx of -8 is redrawn at 92.
        if (b.move.set) r = OffsetRectBy(r, b.move.dx, b.move.dy);
        cl.redraw.Add(r);
    }
}

bool NextRedrawRect(TRect& rect) {
    TChangeList& cl = CL();
    // Counts calls, so the closing call that returns false is included.
    ++cl.handedOut;
    if (cl.fullRedraw) {
        rect = cl.screen;
        // The request is used up by one call. The next call finds an empty list and returns false,
        // which ends the caller's loop.
        cl.fullRedraw = false;
        cl.redraw.count = 0;
        return true;
    }
    for (int32_t i = 0; i < cl.redraw.count; ++i) {
        auto& e = cl.redraw.entries[static_cast<size_t>(i)];
        if (!e.returned) {
            e.returned = 1;
            rect = e.rect;
            return true;
        }
    }
    cl.redraw.count = 0;
    return false;
}

void LogChangeListStats() {
    TChangeList& cl = CL();
    if (!ChangeListStats) return;
    DebugLog(4, "chlist - add:" + std::to_string(cl.added) + " addspec:" + std::to_string(cl.addedSpecial) +
                    " get:" + std::to_string(cl.handedOut));
    // The counters run even with the switch off, so the first line logged after switching it on
    // covers everything since the last reset.
    cl.added = cl.addedSpecial = cl.handedOut = 0;
}

int32_t ChangeListCount() { return Cur().areas.count; }
TRect ChangeListArea(int32_t index) {
    return index >= 0 && index < Cur().areas.count ? Cur().areas.entries[static_cast<size_t>(index)].rect : kNoRect;
}
int32_t RedrawListCount() { return CL().redraw.count; }

void ResetChangeList() { CL() = TChangeList{}; }

} // namespace korv
