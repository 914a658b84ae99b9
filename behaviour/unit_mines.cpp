/*
 * Inserts mines at index 0 of the mark array and removes them by number, keeping the humans'
 * `charge`, a 1-based mark number with 0 for none, in step. Both lay functions write the owner
 * into `MapMarks[0]` right after a successful insertion, because the new mark stands there.
 */
#include "behaviour/unit_mines.h"

#include "world/economy/mapmarks.h"
#include "world/sides/sides.h"

namespace korv {
namespace {

constexpr int32_t kChargeStart = -100;

// 0 stands for an insertion at the front, which moves the references up by one. Removing mark 2
// turns charges 1, 2 and 3 into 1, 0 and 2.
void ShiftHumanReferences(int32_t removed) {
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tclovek* h = AsHuman(ObjectTable[i]);
        if (h == nullptr || h->charge <= 0) continue;
        if (removed == 0)
            ++h->charge;
        else if (h->charge == removed)
            h->charge = 0;
        else if (h->charge > removed)
            --h->charge;
    }
}

bool InsertAtFront(int32_t x, int32_t y, int32_t side, uint8_t kind, int16_t owner, bool one_per_hex) {
    if (MapMarkCount >= kMaxMapMarks) return false;
    // Negative kinds stand at the front, so the scan ends at the first other mark.
    if (one_per_hex)
        for (int32_t i = 0; i < MapMarkCount && MarkKind(MapMarks[i]) < 0; ++i)
            if (MapMarks[i].x == x && MapMarks[i].y == y) return false;
    for (int32_t i = MapMarkCount; i > 0; --i) MapMarks[i] = MapMarks[i - 1];
    ++MapMarkCount;
    thexmark& m = MapMarks[0];
    m = thexmark{};
    m.x = x;
    m.y = y;
    m.kind = kind;
    m.owner = owner;
    m.known[0] = 1;
    m.known[GetVisionSlot(side)] = 1;
    RenumberHexMarks();
    ShiftHumanReferences(0);
    return true;
}

} // namespace

bool PlaceMine(int32_t x, int32_t y, int32_t side, int32_t kind) {
    return InsertAtFront(x, y, side, static_cast<uint8_t>(kind), 0, true);
}

void LayMineAtUnit(tjednotka* o) {
    if (o != nullptr && PlaceMine(o->x, o->y, o->side, kChargeStart)) MapMarks[0].owner = o->number;
}

bool PlaceRemoteMine(int32_t x, int32_t y, int32_t side) {
    return InsertAtFront(x, y, side, kRemoteMineKind, static_cast<int16_t>(side), false);
}

void LayUnitMine(tclovek* h) {
    if (h == nullptr || h->charge > 0 || !PlaceRemoteMine(h->x, h->y, h->side)) return;
    // Set only after the insertion, whose shift of the older references would have raised it to 2.
    h->charge = 1;
    MapMarks[0].owner = h->number;
}

void RemoveMine(int32_t n) {
    if (n < 1 || n > MapMarkCount || MarkKind(MapMarks[n - 1]) > 0) return;
    RemoveMapMarkNumber(n);
    ShiftHumanReferences(n);
}

} // namespace korv
