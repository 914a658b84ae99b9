/*
 * Keeps the table of map marks and rebuilds the status icons at its end. Persistent marks form an
 * unbroken block at the front, and hexes refer to them by number, counted from 1; icons follow
 * without a number on their hex. Adding a mark therefore trims the icons, appends the mark and
 * rebuilds them, while removing one closes the gap and renumbers the hexes. The icons come from
 * each building's work, crew and base power, and the lookups filter marks by what a vision slot
 * knows.
 */
#include "world/economy/mapmarks.h"

#include <cstring>
#include <type_traits>

#include "world/economy/bases.h"
#include "world/economy/extensions.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv {

thexmark MapMarks[kMaxMapMarks];
int32_t MapMarkCount = 0;

namespace {

TMarkHintHook g_no_hints;
TMarkHintHook* g_hints = &g_no_hints;

// Kinds are compared as signed, so a stored 255 is -1 and counts as persistent. Icons use 3 to 9
// and 11 to 13; a new icon kind must stay clear of 10 and of values below 3, or trimming would
// keep it.
bool IsPersistent(const thexmark& m) { return MarkKind(m) < 3 || MarkKind(m) == kMarkTeleportExit; }

// When the table is full the icon is dropped silently. The hex is left alone, since its number
// belongs to a persistent mark.
void AppendIcon(int32_t x, int32_t y, int32_t kind, int32_t side, bool hint) {
    if (MapMarkCount >= kMaxMapMarks) return;
    thexmark& m = MapMarks[MapMarkCount++];
    m = thexmark{};
    m.x = x;
    m.y = y;
    m.kind = static_cast<uint8_t>(kind);
    m.known[0] = 1;
    m.known[GetVisionSlot(side)] = 1;
    if (hint && LocalSide != 0 && side == LocalSide) g_hints->ShowIconHint(kind);
}

// Returns 0 when no icon is due. The icon falls as supply rises: 24 percent gives 6, 59 gives 5,
// 84 gives 4, 99 gives 3 and 100 none. A missing store gives 6 before demand is even asked.
int32_t PowerIcon(const tbuilding* b, int32_t cls) {
    const tstore* s = b->base > 0 ? GetBaseStore(b->base) : nullptr;
    if (cls != 3 && cls != 7 && cls != 8 && cls != 32 && cls != 33) return 0;
    const bool tower = cls == 32 || cls == 33;
    if (s == nullptr || (tower && s->potential == 0)) return 6;
    if (GetBuildingPowerDemand(const_cast<tbuilding*>(b)) <= 0) return 0;
    const int32_t p = s->supply_percent;
    if (p < 25) return 6;
    if (p < 60) return 5;
    if (p < 85) return 4;
    if (p < 100) return 3;
    return 0;
}

// Besides adding icons this refreshes low_power, which is cleared first so that a shortage now
// over leaves no trace.
void BuildingIcons(tbuilding* b) {
    b->low_power = 0;
    const int32_t cls = KindClass(b);
    const auto add = [b](int32_t icon) { AppendIcon(b->x, b->y, icon, b->side, true); };
    if (cls == 34 && (b->teleport_x | b->teleport_y) == 0) add(11);
    if (b->activity == 52 && (cls == 2 || cls == 3) && HasQualifiedWorker(b) == 0) add(8);
    // Shows only just before the end: with a duration of 100, at progress 98 and 99.
    if (b->activity == 24 && (b->act_duration == b->act_progress + 1 || b->act_duration == b->act_progress + 2))
        add(12);
    const bool factory = cls == 2 || cls == 3;
    const bool lab = cls >= 6 && cls <= 8;
    const bool working = b->activity == 23 || b->activity == 26;
    const bool tower = (cls == 32 || cls == 33) && b->turret_weapon != 0 && b->turret_weapon != 11 &&
                       b->turret_weapon != 30 && b->turret_weapon != 49;
    if ((working && (factory || lab) && CanBuildingWork(b)) || tower) {
        const int32_t icon = PowerIcon(b, cls);
        if (icon != 0) {
            const tstore* s = b->base > 0 ? GetBaseStore(b->base) : nullptr;
            // The flag needs a supply below 60 percent, so a base at 70 shows icon 4 but leaves
            // low_power at 0.
            if (s == nullptr || s->supply_percent < 60) b->low_power = 1;
            add(icon);
        }
    } else if (working) {
        // Reached when CanBuildingWork refused. Without a worker the icon is 8; if the control
        // part is no obstacle, an extension must be missing and the icon is 9; otherwise the
        // suited occupant is lacking and it is 13.
        if (factory) {
            if (HasQualifiedWorker(b) == 0) add(8);
            else if (b->construct[2] != 5 || b->act_progress >= b->act_duration / 4 ||
                     FindControlSuitedOccupant(b) != nullptr)
                add(9);
            else add(13);
        } else if (lab) {
            // With a type 4 worker inside, the refusal can only come from research that also needs
            // type 6.
            add(HasQualifiedWorker(b) != 0 ? 13 : 7);
        }
    }
    if (cls == 36 && BaseLacksPower(b->base) && HasQualifiedWorker(b) != 0) {
        add(6);
        b->low_power = 1;
    }
}

// Moves x and y to the source only if one lies within 4 hexes. A negative side skips the test of
// what is known.
bool FindNearestSource(int32_t kind, int32_t& x, int32_t& y, int32_t side) {
    const int32_t slot = side >= 0 ? GetVisionSlot(side) : -1;
    int32_t best = -1, best_d = 0;
    for (int32_t i = 0; i < MapMarkCount; ++i) {
        const thexmark& m = MapMarks[i];
        if (MarkKind(m) != kind || (slot >= 0 && m.known[slot] == 0)) continue;
        const int32_t d = HexDistance(x, y, m.x, m.y);
        if (best < 0 || d < best_d) best = i, best_d = d;
    }
    if (best < 0 || best_d > 4) return false;
    x = MapMarks[best].x;
    y = MapMarks[best].y;
    return true;
}

} // namespace

// Only persistent marks are numbered on their hex: a status icon over an
// extraction building that stands on its source must not take the source's
// number (the hex would point at the icon, and at nothing once the icons
// are rebuilt).
void RenumberHexMarks() {
    for (int32_t k = 1; k <= MapMarkCount; ++k) {
        if (!IsPersistent(MapMarks[k - 1])) continue;
        thexcell* h = HexAt(MapMarks[k - 1].x, MapMarks[k - 1].y);
        if (h != nullptr && h->mark != 0) h->mark = static_cast<int16_t>(k);
    }
}

void SetMarkHintHook(TMarkHintHook* hook) { g_hints = hook != nullptr ? hook : &g_no_hints; }

void ClearMapMarks() {
    // A cleared mark is all zero bytes: the whole table in one stroke.
    static_assert(std::is_trivially_copyable_v<thexmark>);
    std::memset(static_cast<void*>(MapMarks), 0, sizeof MapMarks);
    MapMarkCount = 0;
}

// The kind must be a persistent one, because the rebuild at the end trims from the first other
// kind onward. Trimming before the append matters too: a mark placed behind icons would be dropped
// with them.
bool AddMapMark(int32_t column, int32_t row, int32_t kind, int32_t side) {
    thexcell* h = HexAt(column, row);
    if (h == nullptr || h->mark != 0 || h->unit != nullptr) return false;
    TrimMapMarks();
    if (MapMarkCount >= kMaxMapMarks) return false;
    thexmark& m = MapMarks[MapMarkCount++];
    m = thexmark{};
    m.x = column;
    m.y = row;
    m.kind = static_cast<uint8_t>(kind);
    if (side == -1) {
        for (uint8_t& k : m.known) k = 1;
    } else {
        m.known[GetVisionSlot(side)] = 1;
    }
    h->mark = static_cast<int16_t>(MapMarkCount);
    RebuildStatusMarks();
    return true;
}

namespace {
// Removing mark 2 of 4 turns marks 3 and 4 into 2 and 3, so their hexes need new numbers. The hex
// is cleared only if it showed this very mark; an icon's removal leaves the source beneath it
// numbered.
void RemoveMarkAt(int32_t at) {
    const int32_t column = MapMarks[at].x, row = MapMarks[at].y;
    for (int32_t i = at; i + 1 < MapMarkCount; ++i) MapMarks[i] = MapMarks[i + 1];
    MapMarks[MapMarkCount - 1] = thexmark{};
    --MapMarkCount;
    if (thexcell* h = HexAt(column, row); h != nullptr && h->mark == at + 1) h->mark = 0;
    RenumberHexMarks();
}
} // namespace

void RemoveMapMark(int32_t column, int32_t row, int32_t kind) {
    for (int32_t i = 0; i < MapMarkCount; ++i) {
        // The cast lets a negative kind match its stored byte, -1 against 255.
        if (MapMarks[i].x == column && MapMarks[i].y == row && MapMarks[i].kind == static_cast<uint8_t>(kind)) {
            RemoveMarkAt(i);
            return;
        }
    }
}

void RemoveMapMarkNumber(int32_t k) {
    if (k >= 1 && k <= MapMarkCount) RemoveMarkAt(k - 1);
}

void TrimMapMarks() {
    int32_t n = 0;
    while (n < MapMarkCount && IsPersistent(MapMarks[n])) ++n;
    for (int32_t i = n; i < MapMarkCount; ++i) MapMarks[i] = thexmark{};
    MapMarkCount = n;
}

void RebuildStatusMarks() {
    TrimMapMarks();
    for (int32_t i = 0; i < ObjectCount; ++i) {
        pjednotka o = ObjectTable[i];
        if (o == nullptr || o->placed == 0) continue;
        if (tbuilding* b = AsBuilding(o)) {
            BuildingIcons(b);
        } else if (const tvehicle* v = AsVehicle(o)) {
            if (v->control == 2 && v->controller != nullptr && v->controller->anim4 > 0)
                AppendIcon(v->x, v->y, 6, v->side, false);
        }
    }
}

bool FindNearestOilSource(int32_t& x, int32_t& y, int32_t side) { return FindNearestSource(kMarkOil, x, y, side); }
bool FindNearestSiberiumSource(int32_t& x, int32_t& y, int32_t side) {
    return FindNearestSource(kMarkSiberium, x, y, side);
}

// Persistent marks come first in the table, so a source answers before an icon above it. The kind
// is returned as an unsigned byte: a charge of kind -1 gives 255, distinct from -1 for none.
int32_t MapMarkKindAt(int32_t x, int32_t y, int32_t side) {
    const int32_t slot = side != -1 ? GetVisionSlot(side) : -1;
    for (int32_t i = 0; i < MapMarkCount; ++i) {
        const thexmark& m = MapMarks[i];
        if (m.x != x || m.y != y) continue;
        if (slot >= 0 && m.known[slot] == 0) continue;
        return m.kind;
    }
    return -1;
}

// Level 1 reveals oil only, level 2 siberium as well. Asking again for the same slot gives 0, so a
// discovery is reported once.
int32_t DetectResourceSource(int32_t slot, int32_t x, int32_t y, int32_t level) {
    const thexcell* h = HexAt(x, y);
    if (h == nullptr || h->mark <= 0 || h->mark > MapMarkCount || slot < 0 || slot >= 9) return 0;
    thexmark& m = MapMarks[h->mark - 1];
    const int8_t k = MarkKind(m);
    if ((k != kMarkOil && k != kMarkSiberium) || k > level || m.known[slot] != 0) return 0;
    m.known[slot] = 1;
    return k;
}

} // namespace korv
