#pragma once
// The per-tick pass over all objects: the path-search budget, the per-side
// facts that other parts read during the tick, the objects that land or
// arrive, the unit update of every placed object in a rotating order and
// the weapon pass.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

class TStateHasher;

constexpr int32_t kMaxLinkUnits = 50;

struct tsidefacts {
    bool addon15 = false, addon12 = false, addon11 = false, addon13 = false;
    bool factory = false;
    bool selected_hold = false, selected_free = false;
    bool notice = false;
    bool impact24 = false;
    int32_t computer_count = 0;
    int32_t remote_count = 0;
    int32_t special_class_count = 0;
    bool nation_present[4] = {};
    int32_t link_count = 0;
    pjednotka link_units[kMaxLinkUnits] = {};
};

// Path-search budget of the tick; searches subtract their cost.
extern int32_t Searchcredits;
// The slot at which the next per-unit loop starts (1-based) and the first
// object that had to wait for search credit this tick (0 none).
extern int32_t FirstUnitSlot;
extern int32_t NextFirstUnitSlot;
extern tsidefacts SideFacts[kSides];
// A side's facts as the numbered side flags the interface and the minimap
// read: 0 to 3 a ready laboratory with a wing of class 15, 12, 11 or 13, 4 a
// factory, 5 and 6 a selected unit holding or free, 7 a landing noticed, 8
// an impact of type 24 pending; false for other numbers and sides.
bool SideFactFlag(int32_t side, int32_t flag);
extern bool LinkUnitsPresent;
// Set by the script: while dialogue mode is on no unit updates run; while
// the action is stopped the tick neither advances nor updates anything.
extern bool DialogueMode;
extern bool ActionStopped;

// The script's dialogue: on stops the action and the unit updates, off lets
// both go on. The game variable stop_action reads and writes the action
// switch alone.
void SetDialogueSwitches(bool on);

// Mission start: no budget, the loop starts at slot 1.
void ResetSearchCredits();
// One unpaused tick of every object.
void UpdateAllUnits();

// Budget, rotation and the two switches; the facts are rebuilt every tick.
void HashUnitPass(TStateHasher& h);

} // namespace korv
