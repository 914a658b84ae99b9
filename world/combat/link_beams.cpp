/*
 * Keeps the beams between link objects and finds hostile ones over a hex. LinkWeapon10Group drops
 * and rebuilds the beam of each pair: AddLink stores a line from BuildHexLine in a slot and raises
 * the beam count of its map hexes, and RemoveLinks lowers the counts along that same stored line.
 * Lines and counts must therefore change together. FindBeamOverObject uses the count as a cheap
 * filter and walks the stored lines of the roster only where it is above zero.
 */
#include "world/combat/link_beams.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "world/economy/base_services.h"
#include "world/rules/def_terrain.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/objects/objmap_hooks.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// The list is created with its first hex, so a line without hexes stays nil. Hexes past
// kLinkLineMax are dropped.
void AddLineHex(thexlist*& list, int32_t x, int32_t y) {
    if (list == nullptr) list = NewShape(0);
    if (list->count >= kLinkLineMax) return;
    list->hexes.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    ++list->count;
}

template <typename F> void ForLineHexes(const thexlist* line, F&& f) {
    if (line == nullptr) return;
    for (int32_t i = 0; i < line->count; ++i) f((*line)[i].x, (*line)[i].y);
}

// Placed table objects with weapon 10, in number order.
template <typename F> void ForPlacedLinkObjects(F&& f) {
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* q = ObjectTable[i];
        if (q != nullptr && q->placed != 0 && HasWeapon10(q)) f(q);
    }
}

void TestHex(int32_t x, int32_t y, const tjednotka* o, const tlinkroster& roster, tbeamhit& out, bool& done) {
    if (done) return;
    const thexcell* h = HexAt(x, y);
    if (h == nullptr || h->beams == 0) return;
    done = true;
    FindEnemyBeamAt(x, y, o->side, o, roster, out);
}

} // namespace

void BuildHexLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, thexlist*& list) {
    FreeShape(list);
    const bool forward = x1 <= x2;
    const int32_t x0 = forward ? x1 : x2, y0 = forward ? y1 : y2;
    const int32_t xe = forward ? x2 : x1, ye = forward ? y2 : y1;
    const int32_t dy = ye - y0;
    int32_t dx = xe - x0;
    if (dy > 0) dx -= dy;
    if (dx == 0 && dy == 0) return;
    // A step of +1 in both x and y is one move on this grid, so dy is first taken out of a rising
    // dx. From (10,10) to (16,12) dx becomes 4 and n is 4; k 1 to 3 give (11,10), (13,11) and
    // (14,11), and the test below puts (12,11) in before (13,11) to close the gap.
    const int32_t n = std::abs(dy) >= dx ? std::abs(dy) : std::abs(dx);
    int32_t px = 0, py = 0;
    for (int32_t k = 1; k < n; ++k) {
        const int32_t y = y0 + static_cast<int32_t>(static_cast<double>(dy) * k / n);
        int32_t x = x0 + static_cast<int32_t>(static_cast<double>(dx) * k / n);
        if (y >= y0) x += y - y0;
        if (y < y0) {
            if (!((px == x && py == y + 1) || (px == x - 1 && py == y))) AddLineHex(list, x - 1, y);
        } else if (y > y0 && x - x0 > y - y0) {
            if (!((px == x - 1 && py == y - 1) || (px == x - 1 && py == y))) AddLineHex(list, x - 1, y);
        }
        AddLineHex(list, x, y);
        px = x, py = y;
    }
    // The line is always built from the end with the smaller x. A line cut at the limit therefore
    // lacks the hexes nearest the larger x, whichever way it is read.
    if (list != nullptr && !forward) std::reverse(list->hexes.begin(), list->hexes.end());
}

void AddLink(tjednotka* a, tjednotka* b) {
    if (a == nullptr || b == nullptr) return;
    for (tlinkslot& s : a->links) {
        // Partner 0 marks a free slot. When all slots are taken, nothing is stored, counted or
        // shown.
        if (s.partner != 0) continue;
        s.partner = b->number;
        BuildHexLine(a->x, a->y, b->x, b->y, s.line);
        ForLineHexes(s.line, [](int32_t x, int32_t y) {
            // The count stops at the top of its type, because wrapping to 0 would make a crossed
            // hex look free of beams.
            if (thexcell* h = HexAt(x, y); h != nullptr && h->beams < std::numeric_limits<uint16_t>::max()) ++h->beams;
        });
        ObjMapHooks().ShowLinkBeam(a, b);
        return;
    }
}

bool RemoveLinks(tjednotka* a, const tjednotka* b, bool hide) {
    if (a == nullptr) return false;
    bool removed = false;
    for (tlinkslot& s : a->links) {
        if (s.partner == 0 || (b != nullptr && s.partner != b->number)) continue;
        ForLineHexes(s.line, [&](int32_t x, int32_t y) {
            thexcell* h = HexAt(x, y);
            if (h == nullptr || h->beams == 0) return;
            --h->beams;
            removed = true;
        });
        // The picture goes before the slot is cleared, since the partner is looked up from it.
        if (hide) HideLinkBeam(a, GetObjectByNumber(s.partner));
        FreeShape(s.line);
        s.partner = 0;
    }
    return removed;
}

// With a partner given, only o's own slots are searched, so o must be the lower-numbered of the
// two. With nil, the other link objects are scanned as well, because lower-numbered ones keep
// their beams to o in their slots. Then o must not be nil: RemoveLinks would read it as anyone.
bool RemoveAllLinks(tjednotka* o, tjednotka* other, bool hide) {
    bool removed = RemoveLinks(o, other, hide);
    if (other == nullptr)
        ForPlacedLinkObjects([&](tjednotka* q) {
            if (q != o && RemoveLinks(q, o, hide)) removed = true;
        });
    return removed;
}

void HideLinkBeam(const tjednotka* a, const tjednotka* b) {
    if (a != nullptr && b != nullptr && b->number < a->number) std::swap(a, b);
    ObjMapHooks().HideLinkBeam(a, b);
}

void LinkWeapon10Group(tjednotka* o) {
    if (o == nullptr || !HasWeapon10(o)) return;
    ForPlacedLinkObjects([&](tjednotka* q) {
        if (q == o || q->side != o->side) return;
        tjednotka* lo = q->number < o->number ? q : o;
        tjednotka* hi = lo == o ? q : o;
        // The picture is left alone here because AddLink shows the pair again; it is hidden only
        // when the pair no longer qualifies.
        const bool removed = RemoveLinks(lo, hi, false);
        if (HexDistance(o->x, o->y, q->x, q->y) <= kLinkBeamReach && IsReadyAndManned(o) && IsReadyAndManned(q))
            AddLink(lo, hi);
        else if (removed)
            HideLinkBeam(lo, hi);
    });
}

void FindEnemyBeamAt(int32_t x, int32_t y, int32_t skip_side, const tjednotka* o, const tlinkroster& roster,
                     tbeamhit& out) {
    out = {};
    for (int32_t side = 1; side <= 8; ++side) {
        if (side == skip_side || !IsEnemyOfSide(side, o)) continue;
        for (int32_t i = 0; i < roster.count[side]; ++i) {
            pjednotka u = roster.units[side][i];
            if (u == nullptr) continue;
            for (const tlinkslot& s : u->links) {
                if (s.partner == 0 || s.line == nullptr) continue;
                // There is no early exit, so a later match replaces an earlier one. An x of 0 ends
                // the line.
                for (int32_t e = 0; e < s.line->count && (*s.line)[e].x != 0; ++e)
                    if ((*s.line)[e].x == x && (*s.line)[e].y == y) out = {u, GetObjectByNumber(s.partner)};
            }
        }
    }
}

void FindBeamOverObject(const tjednotka* o, const tlinkroster& roster, tbeamhit& out) {
    out = {};
    if (o == nullptr) return;
    bool done = false;
    if (const tclovek* h = AsHuman(o)) {
        if (h->inside == nullptr) TestHex(o->x, o->y, o, roster, out, done);
    } else if (o->kind == kKindCrate) {
        TestHex(o->x, o->y, o, roster, out, done);
    } else if (o->kind == kKindVehicle) {
        if (o->size != 3 && o->size != 4) return;
        const thexlist& shape = shape_table[o->size == 3 ? 4 : 5];
        // Size 3 uses its shape unturned; size 4 is turned by the vehicle's direction through the
        // rotation tables.
        const int32_t d = o->size == 3 ? 0 : o->dir % 6;
        for (int32_t i = 0; i < shape.count && !done; ++i) {
            const int32_t sx = shape[i].x, sy = shape[i].y;
            TestHex(o->x + sx * RotA[d][0] + sy * RotA[d][1], o->y + sx * RotB[d][0] + sy * RotB[d][1], o, roster,
                    out, done);
        }
    } else if (o->kind == kKindBuilding && o->shape != nullptr) {
        for (int32_t i = 0; i < o->shape->count && !done; ++i)
            TestHex(o->x + (*o->shape)[i].x, o->y + (*o->shape)[i].y, o, roster, out, done);
    }
}

// The world's answers to the object map's link-beam hooks.
void TBaseObjMapHooks::LinkWeapon10Group(tjednotka* o) { korv::LinkWeapon10Group(o); }
void TBaseObjMapHooks::DropLinkBeams(tjednotka* o) { RemoveAllLinks(o, nullptr, true); }

} // namespace korv
