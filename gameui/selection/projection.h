#pragma once
// What the Shift key shows: the orders already queued for the leader and
// for every other unit that follows commanded orders lead to a list of
// planned targets (objects and hexes, a chain per unit), which the cursor
// marks and the map view draws as its waypoint lines. With a local side
// only the units that share its sight show theirs. The list is interface state; it
// is rebuilt every frame and decides nothing in the simulation.
#include <cstdint>

namespace korv {

struct tjednotka;

constexpr int32_t kPlannedTargetMax = 100;
// x -1: y is an object number; -2 / -3: another unit's chain starts, y its
// number (selected / not selected); otherwise the hex (x, y).
struct TPlannedTarget {
    int32_t x = 0, y = 0;
};
struct TPlannedTargets {
    TPlannedTarget entries[kPlannedTargetMax + 1]; // entry 0: (-1, the leader's number)
    int32_t count = 0;                             // entries after entry 0
    int32_t leader_count = 0;                      // how many of them, from entry 1 on, are the leader's
};
TPlannedTargets& PlannedTargets();

// The factory an extension building (classes 16..25) belongs to, its linked
// part; none for any other object or an extension without one.
tjednotka* ExtensionFactoryOf(const tjednotka* o);

// The unit the selection's orders act with: the leader, the vehicle a human
// leader drives, or the factory of an extension (none without a leader);
// while Shift is held, where the leader's queued orders take it (into a
// vehicle: the vehicle; into a building: the building; out again: the human).
tjednotka* ProjectedLeader();
// The unit the map's default order acts with, for the cursor and the click
// alike: the projected leader, or the first occupant of a class-31 building.
tjednotka* DefaultOrderActor();
// The unit a pending order of this kind acts with: the default order's
// unit, or the building a human one is inside (not for kinds 46 and 47).
tjednotka* PendingOrderActor(int32_t pending);
// Every frame: the projected leader, and while Shift is held the targets of
// the queued orders.
void ProjectSelectionLeader(bool shift_held);

void ResetPlannedTargets();
// No planned targets and no projected state (a new game).
void ClearProjection();
void AddTargetObject(const tjednotka* o);
void AddTargetHex(int32_t x, int32_t y);
void AddTargetRaw(int32_t x, int32_t y);
void DropTrailingSeparator();

// The research state the laboratory's icons see: of the projected leader's
// side, with the research its queue and the selected laboratories' work
// will have finished marked researched.
struct TResearchWork {
    uint8_t available[73] = {};
    uint8_t researched[73] = {};
};
const TResearchWork& ResearchWorkTable();

// The unit the command icons act with. Without Shift: the leader, or the
// building a human leader is in. While Shift is held: a copy of it in the
// interface's own scratch records, changed as its queued orders will change
// it (into and out of vehicles and buildings, a class change, goods picked
// up and unloaded, a weapon mounted, an upgrade built, research done). The
// copies are typed copies of the records; they share the real unit's lists
// and pointers, and nothing is written through them. ready: -1 when the
// copy's own readiness counts, else the readiness the queue leaves.
struct TIconActing {
    tjednotka* unit = nullptr;
    int32_t ready = -1;
};
TIconActing ProjectIconActingUnit(bool shift_held);
// The end of an icon pass: the copies let go of the real unit's order list.
void ReleaseIconProjection();

// Whether the leader's own chain (when it holds two entries at least)
// already leads to the object, or else to the hex.
bool IsPlannedTarget(const tjednotka* target, int32_t x, int32_t y);

} // namespace korv
