/*
 * Ties extension buildings to the class-3 factories they stand beside and answers, from those
 * links, what a building can make and whether it can do its job. RelinkExtensions builds the links
 * from map positions, using the same attach points that FindExtensionPlace offers for a new
 * extension. FactoryHasExtensionClass reads the links, and the searches for a factory in a base,
 * CanStartProduction and CanBuildingWork rest on it. Their answers are therefore as fresh as the
 * last relink.
 */
#include "world/economy/extensions.h"

#include "world/economy/bases.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_people.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_vehicles.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

constexpr int32_t kActUnderConstruction = 18;
constexpr int32_t kActWorking = 23;
constexpr int32_t kActResearching = 26;

bool IsExtensionClass(int32_t c) { return c >= 16 && c <= 25; }
// The remainder of a negative number is negative in C++, so 6 is added before the second
// remainder: -1 gives 5 and 7 gives 1.
int32_t Mod6(int32_t d) { return ((d % 6) + 6) % 6; }

int32_t OccupantClassType(const tjednotka* o) { return GetHumanClassType(o); }

} // namespace

// Part numbers start at 1, so 0 or a number past the table reads as class 0 instead of indexing
// outside it. FactoryHasExtensionClass accepts class 0 in any class 2 or 3 factory.
int32_t ChassisProducedIn(int32_t n) { return n > 0 && n <= MaxChassis ? tdefvehicles.chassis[n].produced_in : 0; }
int32_t EngineProducedIn(int32_t n) { return n > 0 && n <= MaxEngines ? tdefvehicles.engines[n].produced_in : 0; }
int32_t ControlProducedIn(int32_t n) { return n > 0 && n <= MaxControls ? tdefvehicles.controls[n].produced_in : 0; }
int32_t WeaponProducedIn(int32_t n) { return n > 0 && n <= MaxWeapons ? tdefvehicles.weapons[n].produced_in : 0; }

bool HasOccupantOfClassType(const tbuilding* b, int32_t class_type) {
    if (b == nullptr) return false;
    for (int32_t i = 0; i < b->occupant_count && i < 16; ++i)
        if (b->occupants[i] != nullptr && OccupantClassType(b->occupants[i]) == class_type) return true;
    return false;
}

// The class is the outer loop, so preference beats seat order: a class 12 in the last seat is
// chosen before a class 16 in the first.
pjednotka FindControlSuitedOccupant(const tbuilding* b) {
    if (b == nullptr) return nullptr;
    for (int32_t cls : {12, 16, 15, 17}) {
        for (int32_t i = 0; i < b->occupant_count && i < 16; ++i)
            if (b->occupants[i] != nullptr && GetHumanClass(b->occupants[i]) == cls) return b->occupants[i];
    }
    return nullptr;
}

// Each point lies 3 or 4 steps from the anchor, and the facing is the step direction plus or minus
// 3. With f = 4, point 1 steps three times in direction 6, taken as 0, and faces 9, taken as 3.
void GetAttachOffset(int32_t& x, int32_t& y, int32_t& f, int32_t point) {
    int32_t steps, dir, facing;
    switch (point) {
    case 1: steps = 3, dir = f + 2, facing = f + 5; break;
    case 2: steps = 3, dir = f + 4, facing = f + 1; break;
    case 3: steps = 4, dir = f + 1, facing = f + 4; break;
    case 4: steps = 4, dir = f + 5, facing = f + 2; break;
    case 5: steps = 4, dir = f + 3, facing = f; break;
    default: return;
    }
    dir = Mod6(dir);
    x += steps * HexDirX[dir];
    y += steps * HexDirY[dir];
    f = Mod6(facing);
}

// Picks the nearest factory first and then the nearest of its five points, so a closer point of a
// second factory is not considered. Both distances may be at most 10. The reference arguments
// change only on success, and on a tie the earlier object or point stays.
bool FindExtensionPlace(int32_t& x, int32_t& y, int32_t& facing, tbuilding*& factory, int32_t nation, int32_t side) {
    tbuilding* best = nullptr;
    int32_t best_d = 0;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tbuilding* b = AsBuilding(ObjectTable[i]);
        if (b == nullptr || b->placed == 0 || KindClass(b) != 3 || b->nation != nation) continue;
        if (side != 0 && b->side != side) continue;
        const int32_t d = HexDistance(x, y, b->x, b->y);
        if (best == nullptr || d < best_d) best = b, best_d = d;
    }
    if (best == nullptr || best_d > 10) return false;
    int32_t px = 0, py = 0, pf = 0, pd = 0;
    for (int32_t p = 1; p <= 5; ++p) {
        // GetAttachOffset overwrites its arguments, so each point starts again from the factory's
        // anchor and direction.
        int32_t ax = best->x, ay = best->y, af = best->dir % 6;
        GetAttachOffset(ax, ay, af, p);
        const int32_t d = HexDistance(x, y, ax, ay);
        if (p == 1 || d < pd) px = ax, py = ay, pf = af, pd = d;
    }
    if (pd > 10) return false;
    x = px;
    y = py;
    facing = pf;
    factory = best;
    return true;
}

// The slots of ext depend on the class: a class-3 factory keeps the extension at point j in ext[j
// - 1], an extension keeps its factory in ext[0]. Back links are cleared in a pass of their own,
// because clearing them in the second loop could erase a link that a factory earlier in the table
// had just set.
void RelinkExtensions(int32_t side) {
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tbuilding* b = AsBuilding(ObjectTable[i]);
        if (b == nullptr || b->placed == 0 || (side != 0 && b->side != side)) continue;
        if (IsExtensionClass(KindClass(b))) b->ext[0] = nullptr;
    }
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tbuilding* b = AsBuilding(ObjectTable[i]);
        if (b == nullptr || b->placed == 0 || (side != 0 && b->side != side)) continue;
        const int32_t cls = KindClass(b);
        if (cls == 2) {
            for (TObjSlot& l : b->ext) l = nullptr;
        } else if (cls == 3) {
            for (int32_t j = 1; j <= 5; ++j) {
                b->ext[j - 1] = nullptr;
                int32_t ax = b->x, ay = b->y, af = b->dir % 6;
                GetAttachOffset(ax, ay, af, j);
                const thexcell* h = HexAt(ax, ay);
                tbuilding* e = h != nullptr ? AsBuilding(h->unit) : nullptr;
                if (e == nullptr || e->side != b->side || e->nation != b->nation) continue;
                // Only an idle or working extension is linked. One still under construction is
                // passed over, so the links must be rebuilt once it is finished.
                if (!IsExtensionClass(KindClass(e)) || (e->activity != 0 && e->activity != kActWorking)) continue;
                b->ext[j - 1] = e;
                e->ext[0] = b;
            }
        }
    }
}

// A class 2 factory makes parts of class 2 or without a class; a class 3 factory adds its own
// class and those of its linked extensions. A part of class 17, say, needs a linked class 17
// extension that is not under construction.
bool FactoryHasExtensionClass(const tbuilding* b, int32_t cls) {
    const int32_t own = KindClass(b);
    if (own != 2 && own != 3) return false;
    // A part that names no producing class (-1) is made anywhere, like 0.
    if (cls == own || cls <= 0 || cls == 2) return true;
    if (own != 3) return false;
    for (pjednotka p : b->ext) {
        const tbuilding* e = AsBuilding(p);
        if (e != nullptr && KindClass(e) == cls && e->activity != kActUnderConstruction) return true;
    }
    return false;
}

bool BaseHasFactoryFor(int32_t base, int32_t cls, int32_t nation) {
    if (base == 0) return false;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tbuilding* b = AsBuilding(ObjectTable[i]);
        if (b == nullptr || b->placed == 0 || b->base != base || b->nation != nation) continue;
        const int32_t c = KindClass(b);
        if ((c == 2 || c == 3) && IsReady(b) && FactoryHasExtensionClass(b, cls)) return true;
    }
    return false;
}

// Returns the first match in table order, which may be the asking building itself. An invalid
// weapon number gives class 0, so then the first ready factory fits.
tbuilding* FindBaseFactory(const tbuilding* from, int32_t weapon) {
    if (from == nullptr || from->base == 0) return nullptr;
    const int32_t cls = WeaponProducedIn(weapon);
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tbuilding* b = AsBuilding(ObjectTable[i]);
        if (b == nullptr || b->placed == 0 || b->base != from->base || b->nation != from->nation) continue;
        const int32_t c = KindClass(b);
        if ((c == 2 || c == 3) && IsReady(b) && FactoryHasExtensionClass(b, cls)) return b;
    }
    return nullptr;
}

// Tests design, nation, technology and extensions, but not workers or power, which CanBuildingWork
// and CanBuildingWorkNow cover. Weapon comes before control here, while CheckVehicleDesign takes
// control first.
bool CanStartProduction(const tbuilding* f, int32_t chassis, int32_t engine, int32_t weapon, int32_t control) {
    const int32_t c = KindClass(f);
    if (c != 2 && c != 3) return false;
    int32_t text_id = 0;
    if (!CheckVehicleDesign(chassis, engine, control, weapon, text_id)) return false;
    struct tpart {
        int32_t tech, produced_in, nation;
        bool nation_bound;
    };
    auto tech_of = [](int32_t t) { return static_cast<int32_t>(t); };
    const tpart parts[4] = {
        {chassis > 0 && chassis <= MaxChassis ? tech_of(tdefvehicles.chassis[chassis].technology) : 0,
         ChassisProducedIn(chassis), chassis > 0 && chassis <= MaxChassis ? tdefvehicles.chassis[chassis].nation : 0,
         true},
        {engine > 0 && engine <= MaxEngines ? tech_of(tdefvehicles.engines[engine].technology) : 0,
         EngineProducedIn(engine), 0, false},
        {control > 0 && control <= MaxControls ? tech_of(tdefvehicles.controls[control].technology) : 0,
         ControlProducedIn(control), 0, false},
        {weapon > 0 && weapon <= MaxWeapons ? tech_of(tdefvehicles.weapons[weapon].technology) : 0,
         WeaponProducedIn(weapon), weapon > 0 && weapon <= MaxWeapons ? tdefvehicles.weapons[weapon].nation : 0,
         true},
    };
    for (const tpart& p : parts) {
        if (p.nation_bound && p.nation != f->nation) return false;
        if (p.tech != 0 && !HasResearched(f->side, p.tech)) return false;
        if (!FactoryHasExtensionClass(f, p.produced_in)) return false;
    }
    return true;
}

// Looks at the crew and turret weapon only. CanBuildingWork asks for more, and the status icons
// use the difference to tell a missing worker from another obstacle.
int32_t HasQualifiedWorker(const tbuilding* b) {
    switch (KindClass(b)) {
    case 2: case 3: case 36: return HasOccupantOfClassType(b, 3) ? 1 : 0;
    case 6: case 7: case 8: return HasOccupantOfClassType(b, 4) ? 1 : 0;
    case 32: return b->turret_weapon == 0 || b->occupant_count == 0 ? 0 : 1;
    case 33: return b->turret_weapon != 0 ? 1 : 0;
    default: return 1;
    }
}

bool CanBuildingWork(const tbuilding* b) {
    if (b == nullptr) return false;
    switch (KindClass(b)) {
    case 2: case 3: {
        bool ok = true;
        if (b->activity == kActWorking) {
            ok = FactoryHasExtensionClass(b, ChassisProducedIn(b->construct[0])) &&
                 FactoryHasExtensionClass(b, EngineProducedIn(b->construct[1])) &&
                 FactoryHasExtensionClass(b, ControlProducedIn(b->construct[2])) &&
                 FactoryHasExtensionClass(b, WeaponProducedIn(b->construct[3]));
            // Control 5 needs a suited occupant only during the first quarter of the job: with a
            // duration of 100 the occupant may leave once progress reaches 25.
            if (ok && b->construct[2] == 5)
                ok = b->act_progress >= b->act_duration / 4 || FindControlSuitedOccupant(b) != nullptr;
        }
        return ok && HasOccupantOfClassType(b, 3);
    }
    case 6: case 7: case 8: {
        bool ok = true;
        // These research numbers need someone of class type 6 in addition to the type 4 that the
        // laboratory needs anyway.
        if (b->activity == kActResearching &&
            (b->research == 2 || b->research == 3 || b->research == 4 || b->research == 11))
            ok = HasOccupantOfClassType(b, 6);
        return ok && HasOccupantOfClassType(b, 4);
    }
    case 32: return b->turret_weapon != 0 && b->occupant_count != 0;
    case 33: return b->turret_weapon != 0;
    case 36: return HasOccupantOfClassType(b, 3);
    default: return true;
    }
}

bool CanBuildingWorkNow(tbuilding* b) {
    if (b == nullptr || !CanBuildingWork(b)) return false;
    // A building that draws no power keeps working even when its base is short of it.
    return GetBuildingPowerDemand(b) == 0 || !BaseLacksPower(b->base);
}

} // namespace korv
