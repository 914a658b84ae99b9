/*
 * Changes units in place: facing and hex, pose, parameters and sight. Directions are hex numbers 0
 * to 5 that wrap through `Mod6`, with 6 meaning no direction at all. Where a unit moves, or an
 * upgrade changes what it contributes to the map, it is taken off the map first and put back
 * afterwards, so that order must be kept.
 */
#include "behaviour/unit_ops.h"

#include "behaviour/unit_steps.h"
#include "core/random.h"
#include "world/economy/params.h"
#include "world/geometry/hex.h"
#include "world/map/movecost.h"
#include "world/objects/objmap_hooks.h"
#include "world/rules/def_people.h"
#include "world/rules/def_tech.h"
#include "world/sides/sides.h"
#include "world/units/placement.h"
#include "world/units/visibility.h"

namespace korv {
namespace {

// The remainder of a negative number is negative in C++, so 6 is added: -1 gives 5.
int32_t Mod6(int32_t v) { return ((v % 6) + 6) % 6; }

bool CanEnterNeighbour(const tjednotka* o, int32_t d) {
    d = Mod6(d);
    return GetHexMoveCost(o->x + HexDirX[d], o->y + HexDirY[d], d) > 0;
}

bool InMountPose(const tjednotka* a) { return a->activity == 11 && (a->anim1 == 11 || a->anim1 == 12); }

void SetPose(pjednotka a, int32_t sub_state) {
    a->anim1 = sub_state;
    a->act_duration = AnimationSubStateDuration(sub_state);
    a->act_progress = 1;
    a->act_flag = 1;
}

struct TUpgradeReach {
    bool kind[4] = {};    // humans, vehicles, buildings by object kind 1..3
    bool replace[4] = {}; // taken off and put back on the map
};

// The object leaves the map with its old parameters and returns with the new ones; one that was
// not placed is only recomputed.
void Reapply(pjednotka o, bool replace) {
    const bool off = replace && o->placed != 0;
    if (off) RemoveUnitFromMap(o, true);
    RecalcObjectParams(o);
    if (off) PlaceUnitOnMap(o, true);
}

} // namespace

// A class out of range falls where he stands; a nation above 3 reads row 0.
int32_t FallDirectionOf(const tclovek* h) {
    if (h->class_ < 1 || h->class_ > MaxClasses) return 6;
    const int32_t nation = h->nation <= 3 ? h->nation : 0;
    const int32_t gender = h->sex == 2 ? 1 : 0;
    return tdefhuman.classes[h->class_].fall_directions[nation][gender];
}

void FallToNeighbourHex(tclovek* h) {
    if (h == nullptr) return;
    const int32_t c = FallDirectionOf(h);
    if (c == 6) {
        h->move_b = 6;
        return;
    }
    RemoveUnitFromMap(h, true);
    RecalcHumanParams(h);
    if (h->inside != nullptr) RecalcObjectParams(h->inside);
    // Facing 4 with entry 3 gives f0 = 1. With d = -1 the directions 1, 0, 2, 5 and 3 are tested
    // in turn, and 4 is left over as the untested sixth.
    const int32_t f0 = Mod6(h->dir + c);
    const int32_t d = StreamRandom7(2) * 2 - 1;
    static constexpr int32_t kTurns[5] = {0, 1, -1, 2, -2};
    int32_t f = Mod6(f0 + 3 * d); // the sixth change, made untested
    for (const int32_t t : kTurns) {
        if (CanEnterNeighbour(h, f0 + t * d)) {
            f = Mod6(f0 + t * d);
            break;
        }
    }
    int32_t fall = f;
    if (!CanEnterNeighbour(h, f)) {
        // Reached only when all six directions are blocked. The sixth lies opposite f0, so three
        // more turns lead back to f0 and the facing computed below comes out unchanged.
        f = Mod6(f + 3);
        fall = 6;
    }
    h->move_b = static_cast<uint8_t>(fall);
    // Turns him so that the fall keeps its angle to the facing: falling towards 0 with entry 3
    // leaves him facing 3.
    h->dir = static_cast<uint8_t>(Mod6(f - c));
    if (fall != 6) {
        h->x += HexDirX[fall];
        h->y += HexDirY[fall];
    }
    PlaceUnitOnMap(h, true);
}

bool TurnToFaceUnit(pjednotka o, const tjednotka* target, int32_t duration) {
    if (o == nullptr || target == nullptr) return false;
    const int32_t g = GetHexDirection(o->x, o->y, target->x, target->y);
    const bool faces = g == o->dir;
    // A busy unit is left alone and only reports whether it faces the target, so callers ask again
    // until the answer is true.
    if (o->activity != 0 || faces) return faces;
    // Facing 1 with the target at 5 differs by 4, so the turn goes down through 0. A target
    // straight behind, at 3, also turns this way.
    const bool anticlockwise = Mod6(g - o->dir) > 2;
    const tclovek* h = AsHuman(o);
    // Activities 1 to 6 are a step in direction 0 to 5, hence the added 1; 7 and 8 turn on the
    // spot.
    if (h != nullptr && h->class_ == 14) {
        // This creature does not turn on the spot: it steps aside instead.
        o->activity = Mod6(o->dir + (anticlockwise ? -1 : 1)) + 1;
        RemoveUnitFromMap(o, false);
        StartNextStep(o);
        PlaceUnitOnMap(o, false);
    } else {
        o->activity = anticlockwise ? 7 : 8;
        StartNextStep(o);
    }
    // Written after the step has started, so that the caller's duration is the one that stands.
    o->act_duration = duration;
    o->act_progress = 0;
    o->act_flag = 1;
    return false;
}

void StartMountPose(pjednotka animal) {
    if (animal == nullptr || InMountPose(animal)) return;
    animal->activity = 11;
    SetPose(animal, 11);
}

// Sub-state 13 no longer counts as the mount pose, so a second call does nothing.
void EndMountPose(pjednotka animal) {
    if (animal == nullptr || !InMountPose(animal)) return;
    SetPose(animal, 13);
}

void ApplyTechUpgrades(int32_t tech, int32_t side) {
    if (!IsSideNumber(side)) return;
    // Gathered over all upgrades first, so that an object touched by several of them is recomputed
    // once.
    TUpgradeReach reach;
    bool sight_changed = false, lapse_changed = false;
    const bool researched = HasResearched(side, tech);
    const int32_t n = max_upgrade < MaxUpgrades ? max_upgrade : MaxUpgrades;
    for (int32_t u = 1; u <= n; ++u) {
        const tupgrade& up = upgrade_table[u];
        for (int32_t j = 1; j <= 3; ++j) {
            if (up.techs[j] != tech) continue;
            // A researched step whose level equals the one before brings nothing new: with levels
            // 10, 20, 20 the third technology is skipped.
            if (up.levels[j] == up.levels[j - 1] && researched) continue;
            if (u == 35) sight_changed = true;
            if (u == 38) lapse_changed = true;
            const bool applies[4] = {false, up.uhp, up.uvp, up.ubp};
            for (int32_t k = 1; k <= 3; ++k) {
                reach.kind[k] = reach.kind[k] || applies[k];
                reach.replace[k] = reach.replace[k] || (applies[k] && up.los);
            }
        }
    }
    if (reach.kind[kKindHuman]) {
        for (int32_t i = 0; i < ObjectCount; ++i) {
            tclovek* h = AsHuman(ObjectTable[i]);
            // Humans inside vehicles and buildings are recomputed where they are.
            if (h != nullptr && h->side == side && (h->placed != 0 || h->inside != nullptr))
                Reapply(h, reach.replace[kKindHuman]);
        }
    }
    if (reach.kind[kKindVehicle] || reach.kind[kKindBuilding]) {
        for (int32_t i = 0; i < ObjectCount; ++i) {
            pjednotka o = ObjectTable[i];
            if (o == nullptr || o->placed == 0 || o->side != side) continue;
            if ((o->kind == kKindVehicle || o->kind == kKindBuilding) && reach.kind[o->kind])
                Reapply(o, reach.replace[o->kind]);
        }
    }
    // Follows the recomputation above, so the units already have their new parameters.
    if (sight_changed) RefreshPermanentSights();
    if (lapse_changed) ObjMapHooks().ClearTimeLapseField();
}

void RefreshClass4Sights(int32_t side) {
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tclovek* h = AsHuman(ObjectTable[i]);
        if (h == nullptr || h->placed == 0 || h->class_ != 4 || h->inside != nullptr) continue;
        if (side > 0 && h->side != side) continue;
        ApplyObjectSight(h, false);
        ApplyObjectSight(h, true);
    }
}

void SetUnitTickStamp(pjednotka o) {
    if (o == nullptr) return;
    const tclovek* h = AsHuman(o);
    // At tick 1000 a human of importance 30 is stamped 970, as if stamped 30 ticks earlier.
    o->sortnum = GameTick - (h != nullptr ? h->importance : 0);
}

} // namespace korv
