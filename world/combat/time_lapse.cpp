#include "world/combat/time_lapse.h"

#include <cmath>
#include <limits>

#include "world/economy/base_services.h"
#include "world/economy/bases.h"
#include "world/combat/impacts.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_vehicles.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"
#include "world/sides/sides.h"
#include "world/units/visibility.h"

namespace korv {

namespace {

constexpr int32_t kTechImmuneToFields = 31;
constexpr int32_t kTechImmuneToShift = 28;
constexpr int32_t kUpgradeFieldStrength = 38;
constexpr int32_t kUpgradeShiftStrength = 37;
constexpr int32_t kTimeShiftImpact = 21;

int32_t Nearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

int32_t WeaponOf(const tjednotka* o) {
    if (const tvehicle* v = AsVehicle(o)) return v->weapon;
    if (const tbuilding* b = AsBuilding(o)) return b->turret_weapon;
    return 0;
}

int32_t FieldRadius(const tjednotka* o) {
    const int32_t w = WeaponOf(o);
    return w >= 1 && w <= MaxWeapons ? tdefvehicles.weapons[w].attack.range : 0;
}

int32_t FieldStrength(const tjednotka* o) {
    return GetUpgradeValue(kUpgradeFieldStrength, o->side) * timelapser_maxlimit / 100;
}

// Adds v to the strength without leaving the field's range.
void AddClamped(int32_t& field, int64_t v) {
    const int64_t s = static_cast<int64_t>(field) + v;
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    field = static_cast<int32_t>(s < lo ? lo : (s > hi ? hi : s));
}

void ChangeField(int32_t x, int32_t y, int32_t radius, int32_t strength, int32_t sign) {
    if (radius >= 2) NoteTimeFieldsOnMap();
    for (int32_t n = 2; n <= radius; ++n) {
        int32_t cx = x + n * HexDirX[4], cy = y + n * HexDirY[4];
        for (int32_t j = 0; j < 6; ++j) {
            for (int32_t k = 0; k < n; ++k) {
                if (thexcell* h = HexAt(cx, cy)) {
                    const double f = SightDistance(cx - x, cy - y);
                    AddClamped(h->timelapse, sign * static_cast<int64_t>(Nearest(strength * 73960.0 / (f * f))));
                }
                cx += HexDirX[j];
                cy += HexDirY[j];
            }
        }
    }
}

bool HasCentre(const tjednotka* o) { return o->lapse_x != 0 || o->lapse_y != 0; }

// The slowing of the time-shift impacts around a hex (0 when none reaches it
// strongly enough).
int32_t TimeShiftAt(int32_t x, int32_t y, int32_t d) {
    const int32_t range = timeshifting_range;
    for (const tpendingimpact* p = PendingImpacts; p != nullptr; p = p->next) {
        if (p->type != kTimeShiftImpact) continue;
        const int32_t u = GetUpgradeValue(kUpgradeShiftStrength, p->source_side);
        const int32_t s = HexDistance(x, y, p->x, p->y);
        if (s > range) continue;
        // A shift whose full length comes out as 0 ticks has no strength.
        const int32_t length = u * timeshifting_duration / 100;
        if (length == 0) continue;
        const int32_t strength = Nearest(static_cast<double>(timeshifting_strength) * p->due / length);
        const int32_t g = Nearest((range - std::sqrt(static_cast<double>(s)) + 1) * strength / (range + 1));
        if (g >= timeshifting_minlimit && g > d) d = g;
    }
    return d;
}

} // namespace

void AddTimeLapseField(int32_t x, int32_t y, int32_t radius, int32_t strength) { ChangeField(x, y, radius, strength, 1); }
void RemoveTimeLapseField(int32_t x, int32_t y, int32_t radius, int32_t strength) {
    ChangeField(x, y, radius, strength, -1);
}

void MoveTimeLapseField(tjednotka* o) {
    if (o == nullptr || !IsReadyAndManned(o)) return;
    if (o->kind == kKindBuilding && !HasBasePower(o)) return;
    if (o->lapse_x == o->x && o->lapse_y == o->y) return;
    const int32_t radius = FieldRadius(o), strength = FieldStrength(o);
    if (HasCentre(o)) RemoveTimeLapseField(o->lapse_x, o->lapse_y, radius, strength);
    AddTimeLapseField(o->x, o->y, radius, strength);
    o->lapse_x = o->x;
    o->lapse_y = o->y;
}

void DropTimeLapseField(tjednotka* o) {
    if (o == nullptr || !HasCentre(o)) return;
    RemoveTimeLapseField(o->lapse_x, o->lapse_y, FieldRadius(o), FieldStrength(o));
    o->lapse_x = o->lapse_y = 0;
}

void RefreshTimeLapseField(tjednotka* o) {
    if (o == nullptr || o->placed == 0) return;
    DropTimeLapseField(o);
    if (IsReady(o)) MoveTimeLapseField(o);
}

void ClearTimeLapseField() {
    if (const tmapgrid* m = CurrentMap)
        for (int32_t r = m->first_row; r <= m->last_row; ++r)
            for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) Hex(c, r).timelapse = 0;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* o = ObjectTable[i];
        if (o == nullptr || !HasWeapon49(o)) continue;
        o->lapse_x = o->lapse_y = 0;
        RefreshTimeLapseField(o);
    }
}

bool TimeLapseFieldOn(const tjednotka* o) { return o != nullptr && HasCentre(o); }

void NoteTimeFieldsOnMap() {
    if (CurrentMap != nullptr) CurrentMap->time_fields = true;
}

namespace {

// Inline here: every object's tick asks it.
inline bool MaySlowTime() {
    const tmapgrid* m = CurrentMap;
    return m != nullptr && (m->time_fields || timelapser_minlimit <= 0);
}

} // namespace

bool HexesMaySlowTime() { return MaySlowTime(); }

namespace {

// An object's turn where a hex of the map may slow it. Out of line: without
// a field or an area on the map every object's tick takes the short way.
[[gnu::noinline]] bool AdvanceOnHex(tjednotka* o) {
    if (o->time_acc >= 1) o->time_acc -= 1;
    int32_t x = o->x, y = o->y;
    if (const tclovek* h = AsHuman(o); h != nullptr && h->inside != nullptr) x = h->inside->x, y = h->inside->y;
    const thexcell* hex = HexAt(x, y);
    // The hex first: most lie in no field, and then the side's research does not matter.
    int32_t d = 0;
    if (hex != nullptr && hex->timelapse >= timelapser_minlimit && !HasResearched(o->side, kTechImmuneToFields))
        d = timelapser_intensity;
    if (hex != nullptr && hex->timelapse_sources != 0 && !HasResearched(o->side, kTechImmuneToShift))
        d = TimeShiftAt(x, y, d);
    if (d != 0)
        o->time_acc += static_cast<float>(1000 - d) / 1000.0f;
    else
        o->time_acc = 1;
    return o->time_acc >= 1;
}

} // namespace

bool AdvanceObjectTime(tjednotka* o, bool advance) {
    if (o == nullptr) return true;
    if (!advance) return o->time_acc >= 1;
    // Without a field or an area on the map (or without a map) the hex reads
    // would give no slowing: the accumulator is reset as they would.
    if (!MaySlowTime()) {
        o->time_acc = 1;
        return true;
    }
    return AdvanceOnHex(o);
}

// The world's answers to the object map's time-lapse hooks.
void TBaseObjMapHooks::MoveTimeLapseField(tjednotka* o) { korv::MoveTimeLapseField(o); }
void TBaseObjMapHooks::DropTimeLapseField(tjednotka* o) { korv::DropTimeLapseField(o); }
void TBaseObjMapHooks::RefreshTimeLapseField(tjednotka* o) { korv::RefreshTimeLapseField(o); }
bool TBaseObjMapHooks::TimeLapseFieldOn(const tjednotka* o) { return korv::TimeLapseFieldOn(o); }
void TBaseObjMapHooks::ResyncTimeLapseField(tjednotka* o) { korv::RefreshTimeLapseField(o); }
void TBaseObjMapHooks::ClearTimeLapseField() { korv::ClearTimeLapseField(); }

} // namespace korv
