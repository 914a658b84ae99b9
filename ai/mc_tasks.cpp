/*
 * Keeps the commander's tasks and decides which of them owns a unit. A unit names its owner in
 * mc_task, while the owning task lists the unit's number in units, so the functions here have to
 * change both sides together. A task that loses a unit to a more important one, or is refused it,
 * may note it in remembered, and ReleaseUnitFromMc later hands the unit to the most important task
 * that noted it. Defend, repair and withdraw tasks work from candidate lists instead and choose
 * anew between BeginMcUnitRefresh and EndMcUnitRefresh. A new task needs AllocMcTask, then
 * StartMcTask, then SetMcTaskUnits, because assigning units reads the stored id and importance.
 */
#include "ai/mc_tasks.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "ai/mc_attack.h"
#include "ai/mc_base.h"
#include "ai/mc_defend.h"
#include "ai/mc_move.h"
#include "ai/mc_patrol.h"
#include "ai/mc_registry.h"
#include "ai/mc_repair.h"
#include "ai/mc_skirmish.h"
#include "ai/mc_withdraw.h"
#include "behaviour/orders.h"
#include "platform/error.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"
#include "world/economy/script_events.h"

namespace korv {

// Defined here because the header only forward-declares the data structs, and unique_ptr needs the
// complete types to destroy them.
tmctask::tmctask() = default;
tmctask::~tmctask() = default;

tmctask McTaskTable[kMcSlots];
// One past the highest slot handed out since the last reset. It bounds the loops over used slots,
// and ending a task does not lower it.
int32_t McTaskHighWater = 0;
// Slot of the task whose refresh is running, or -1 outside a refresh, when CollectMcUnit does
// nothing.
int32_t McRefreshSlot = -1;

namespace {

// Kinds that want a lost or refused unit back. A free slot also passes this test, so
// ReleaseUnitFromMc checks for it separately.
bool HasRemembered(uint8_t kind) {
    return kind != kMcRegistry && kind != kMcDefend && kind != kMcRepair && kind != kMcWithdraw;
}
// Kinds whose unit list is rebuilt from candidates by the refresh, so adding or removing a unit by
// number edits the candidates first.
bool RefreshKind(uint8_t kind) { return kind == kMcDefend || kind == kMcRepair || kind == kMcWithdraw; }

int32_t Number(const tjednotka* o) { return o != nullptr ? o->number : 0; }

// Appends to one of the arrays of 200; the 201st entry is refused.
bool Append(int16_t* values, int16_t& count, int32_t number) {
    if (count < 0 || count >= kMcUnits) return false;
    // Numbers are stored in 16 bits but looked up as 32-bit values, so they have to fit an int16_t
    // to be found again.
    values[count++] = static_cast<int16_t>(number);
    return true;
}

int32_t IndexOf(const int16_t* values, int16_t count, int32_t number) {
    for (int32_t i = 0; i < count; ++i)
        if (values[i] == number) return i;
    return -1;
}

void EraseAt(int16_t* values, int16_t& count, int32_t i) {
    std::copy(values + i + 1, values + count, values + i);
    --count;
}

bool EraseNumber(int16_t* values, int16_t& count, int32_t number) {
    const int32_t i = IndexOf(values, count, number);
    if (i < 0) return false;
    EraseAt(values, count, i);
    return true;
}

// Attack and patrol tasks hold their members a second time in their own data. Code that changes
// units for these kinds has to change this list too.
tintlist* MemberList(tmctask& t) {
    if (t.kind == kMcAttack && t.attackData) return &t.attackData->members;
    if (t.kind == kMcPatrol && t.patrolData) return &t.patrolData->members;
    return nullptr;
}

// Only repair tasks use spec and create, to pick one of several lists; the result may be null, so
// callers test it.
tintlist* CandidateList(tmctask& t, int32_t spec, bool create = false) {
    if (t.kind == kMcDefend && t.defendData) return &t.defendData->candidates;
    if (t.kind == kMcRepair && t.repairData) return RepairList(*t.repairData, spec, create);
    if (t.kind == kMcWithdraw && t.withdrawData) return &t.withdrawData->candidateList;
    (void)spec;
    return nullptr;
}

} // namespace

// Ids 5, 261 and 517 all share slot 5. The result can reach 255 while the table ends at 127, and
// it is negative for a negative id, hence the range checks in the callers.
int32_t McSlotOf(int32_t id) { return id % 256; }

void ResetMcTasks() {
    for (int32_t s = 0; s < kMcSlots; ++s) {
        // Units are not told: their mc_task keeps its value here. KillMcTask is the way to end a
        // task and release its units.
        ClearMcTaskSlot(s);
        McTaskTable[s].id = 0;
    }
    McTaskHighWater = 0;
    McRefreshSlot = -1;
}

void ClearMcTaskSlot(int32_t slot) {
    if (slot < 0 || slot >= kMcSlots) return;
    tmctask& t = McTaskTable[slot];
    // The id outlives the task so that AllocMcTask can derive the slot's next id from it, which
    // keeps old ids from matching a new task.
    const int32_t id = t.id;
    t.kind = kMcFree;
    t.importance = 0;
    t.unitCount = t.rememberedCount = 0;
    // Whole-array clears: a reset clears all 128 slots.
    std::memset(t.units, 0, sizeof t.units);
    std::memset(t.remembered, 0, sizeof t.remembered);
    std::memset(t.params, 0, sizeof t.params);
    t.registryData.reset();
    t.defendData.reset();
    t.attackData.reset();
    t.patrolData.reset();
    t.moveData.reset();
    t.baseData.reset();
    t.withdrawData.reset();
    t.repairData.reset();
    t.skirmishData.reset();
    t.id = id;
}

int32_t AllocMcTask() {
    for (int32_t s = 0; s < kMcSlots; ++s) {
        tmctask& t = McTaskTable[s];
        if (t.kind != kMcFree) continue;
        // The slot stays free until StartMcTask stores a kind, so a second call before that
        // returns the same slot and id.
        ClearMcTaskSlot(s);
        McTaskHighWater = std::max(McTaskHighWater, s + 1);
        // Each reuse of a slot adds 256, which leaves the slot unchanged but makes the id new:
        // slot 5 gives 5, then 261. Slot 0 starts at 256 because an id of 0 means no task.
        if (t.id > 0) return t.id + 256;
        return s == 0 ? 256 : s;
    }
    return -1;
}

void StartMcTask(int32_t id, uint8_t kind, int32_t importance) {
    const int32_t slot = McSlotOf(id);
    if (id <= 0 || slot >= kMcSlots) throw Error("Mc error!");
    tmctask& t = McTaskTable[slot];
    t.id = id;
    t.kind = kind;
    // Importance is limited to the int8_t range, so 300 becomes 127. A registry gets the lowest
    // value whatever was asked for; UpdateMcTasks puts it first by kind, not by importance.
    t.importance = static_cast<int8_t>(kind == kMcRegistry ? -128 : std::clamp(importance, -128, 127));
}

bool IsMcTaskAlive(int32_t id) {
    if (id <= 0) return false;
    const int32_t slot = McSlotOf(id);
    // Comparing the whole id, not just the slot, rejects the id of an ended task whose slot has
    // been taken again.
    return slot < kMcSlots && McTaskTable[slot].id == id && McTaskTable[slot].kind != kMcFree;
}

int32_t LiveMcSlot(int32_t id, uint8_t kind) {
    if (!IsMcTaskAlive(id)) return -1;
    const int32_t slot = McSlotOf(id);
    return McTaskTable[slot].kind == kind ? slot : -1;
}

// ---- Membership ----

bool McTaskHasUnit(int32_t slot, const tjednotka* o) {
    if (o == nullptr || slot < 0 || slot >= kMcSlots) return false;
    const tmctask& t = McTaskTable[slot];
    // Zero is excluded because a move task leaves zeros in units where members were removed.
    return (o->number != 0 && IndexOf(t.units, t.unitCount, o->number) >= 0) ||
           IndexOf(t.remembered, t.rememberedCount, o->number) >= 0;
}

bool McTaskHasNumber(int32_t id, int32_t number) {
    const int32_t slot = McSlotOf(id);
    if (id <= 0 || slot >= kMcSlots) return false;
    const tmctask& t = McTaskTable[slot];
    // Only current members count here, not remembered units.
    return IndexOf(t.units, t.unitCount, number) >= 0;
}

bool IsUnitFreeForMc(int32_t id, const tjednotka* o) {
    if (o == nullptr) return false;
    if (o->mc_task <= 0) return true;
    const int32_t own = McSlotOf(o->mc_task), mine = McSlotOf(id);
    if (own >= kMcSlots || mine < 0 || mine >= kMcSlots) return true;
    // The asking task must be strictly more important: 11 may take a unit from 10, but another 10
    // may not.
    return McTaskTable[own].importance < McTaskTable[mine].importance;
}

// Returns the new member count, or 0 if the unit was not taken. On success the new member is at
// index unitCount - 1, which callers use to set up its move state. Adding it to the list behind
// MemberList is left to the caller.
int32_t AssignUnitToMcTask(tjednotka* o, int32_t slot) {
    if (o == nullptr || slot < 0 || slot >= kMcSlots) return 0;
    tmctask& t = McTaskTable[slot];
    if (o->mc_task > 0) {
        const int32_t other = McSlotOf(o->mc_task);
        // On equal importance the present owner keeps the unit. The refused task remembers it, if
        // its kind does so, and may get it when the owner lets go.
        if (other < kMcSlots && McTaskTable[other].importance >= t.importance) {
            if (HasRemembered(t.kind)) Append(t.remembered, t.rememberedCount, o->number);
            return 0;
        }
    }
    // A full task takes no further member; the unit stays where it is.
    if (t.unitCount >= kMcUnits) return 0;
    // This must come before mc_task is overwritten, since that field is what names the old owner.
    // The old owner then remembers the unit if its kind does so.
    if (o->mc_task > 0 && McSlotOf(o->mc_task) < kMcSlots) RemoveUnitFromMcTask(o, McSlotOf(o->mc_task));
    o->mc_task = t.id;
    Append(t.units, t.unitCount, o->number);
    ClearOrders(o);
    return t.unitCount;
}

// Takes the unit out of the task's lists but leaves its mc_task alone; the caller sets the new
// owner.
void RemoveUnitFromMcTask(tjednotka* o, int32_t slot) {
    if (o == nullptr || slot < 0 || slot >= kMcSlots) return;
    tmctask& t = McTaskTable[slot];
    const int32_t i = IndexOf(t.units, t.unitCount, o->number);
    if (i < 0) return;
    // A move task keeps walking states at the same indices as units, so the entry is only zeroed.
    // Closing the gap here would pair later members with the wrong state; PurgeMcTaskUnits closes
    // it in both arrays.
    if (t.kind == kMcMove) t.units[i] = 0;
    else EraseAt(t.units, t.unitCount, i);
    if (t.kind == kMcBase) ClearBaseJobUnit(slot, o->number);
    if (tintlist* m = MemberList(t)) RemoveIntNode(o->number, *m);
    if (HasRemembered(t.kind)) Append(t.remembered, t.rememberedCount, o->number);
}

// The caller must already have taken the unit out of its present task's units, as this only looks
// for a new owner.
void ReleaseUnitFromMc(tjednotka* o) {
    if (o == nullptr) return;
    int32_t best = -1, best_importance = -128;
    for (int32_t s = 0; s < kMcSlots; ++s) {
        const tmctask& t = McTaskTable[s];
        if (t.kind == kMcFree || !HasRemembered(t.kind)) continue;
        if (IndexOf(t.remembered, t.rememberedCount, o->number) < 0) continue;
        // The strict comparison gives ties to the lowest slot, and a task of importance -128 is
        // never chosen.
        if (t.importance > best_importance) {
            best = s;
            best_importance = t.importance;
        }
    }
    if (best < 0) {
        o->mc_task = 0;
    } else {
        tmctask& t = McTaskTable[best];
        // Closing gaps first can make room and lines the walking states up with units, so the
        // appended member's index is right for SetupMoveMember.
        PurgeMcTaskUnits(best);
        if (Append(t.units, t.unitCount, o->number)) {
            o->mc_task = t.id;
            if (t.kind == kMcMove) SetupMoveMember(best, t.unitCount - 1);
            if (tintlist* m = MemberList(t)) PushIntNode(o->number, *m);
        } else {
            o->mc_task = 0;
        }
        // The entry goes even if the task was full and the unit ended up without an owner.
        EraseNumber(t.remembered, t.rememberedCount, o->number);
    }
    ClearOrders(o);
}

void PurgeMcTaskUnits(int32_t slot) {
    if (slot < 0 || slot >= kMcSlots) return;
    tmctask& t = McTaskTable[slot];
    // From 100 entries on, numbers whose object no longer exists are dropped as well; below that
    // only the zeros go.
    const bool full = t.unitCount >= 100;
    // A group move's members keep their walking state beside their numbers.
    tmcmovemember* states = t.moveData ? t.moveData->memberState : nullptr;
    int16_t n = 0;
    for (int32_t i = 0; i < t.unitCount; ++i) {
        const int32_t v = t.units[i];
        if (v <= 0) continue;
        if (full && GetObjectByNumber(v) == nullptr) continue;
        // States move along with their numbers: units 5, 0, 7 become 5, 7, and the state at index
        // 2 moves to index 1.
        if (states != nullptr) states[n] = states[i];
        t.units[n++] = static_cast<int16_t>(v);
    }
    std::fill(t.units + n, t.units + t.unitCount, 0);
    t.unitCount = n;
}

bool IsDriverlessVehicle(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr && v->control == 1 && v->driver == nullptr;
}

int32_t GetDriverOf(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    if (v == nullptr || v->control != 1 || v->driver == nullptr) return -1;
    return v->driver->number;
}

int32_t GetVehicleOfDriver(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    if (h == nullptr) return -1;
    const tvehicle* v = AsVehicle(h->inside);
    // A human who sits in a vehicle without being its driver gives -1.
    return v != nullptr && v->driver == h ? v->number : -1;
}

void SetMcTaskUnits(int32_t slot, const tintlist& numbers, bool with_drivers) {
    if (slot < 0 || slot >= kMcSlots) return;
    tmctask& t = McTaskTable[slot];
    // The counts are reset without releasing anybody, which suits only a slot that has no members
    // yet.
    t.unitCount = t.rememberedCount = 0;
    auto take = [&](tjednotka* o) {
        if (o != nullptr && !IsDriverlessVehicle(o) && IndexOf(t.units, t.unitCount, o->number) < 0)
            AssignUnitToMcTask(o, slot);
    };
    for (int32_t n : numbers) {
        tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr) continue;
        // With with_drivers set, a driverless vehicle is left out, and a listed driver or vehicle
        // brings in the other of the pair. Without it, driverless vehicles are assigned like other
        // units.
        if (!(with_drivers && IsDriverlessVehicle(o)) && !McTaskHasUnit(slot, o)) AssignUnitToMcTask(o, slot);
        if (with_drivers) {
            take(GetObjectByNumber(GetDriverOf(o)));
            take(GetObjectByNumber(GetVehicleOfDriver(o)));
        }
    }
}

void SetMcTaskParams(int32_t slot, const std::vector<std::vector<int32_t>>& elements) {
    if (slot < 0 || slot >= kMcSlots) return;
    tmctask& t = McTaskTable[slot];
    std::fill(std::begin(t.params), std::end(t.params), 0);
    for (const auto& e : elements) {
        // An element is a parameter number from 1 to 10 and an optional value, 1 if absent: {3}
        // sets params[2] to 1, and {3, 7} sets it to 7. Other numbers are skipped, and a later
        // element overrides an earlier one.
        if (e.empty() || e[0] < 1 || e[0] > 10) continue;
        const int32_t v = e.size() > 1 ? e[1] : 1;
        if (v < -128 || v > 127) throw Error("Range check error: " + std::to_string(v));
        t.params[e[0] - 1] = static_cast<int8_t>(v);
    }
}

tintlist GetMcTaskUnits(int32_t slot, int32_t spec) {
    tintlist out;
    if (slot < 0 || slot >= kMcSlots) return out;
    tmctask& t = McTaskTable[slot];
    if (RefreshKind(t.kind)) {
        // For these kinds the answer is the candidates, not the units held at the moment.
        if (const tintlist* c = CandidateList(t, spec)) out.assign(c->begin(), c->begin() + std::min<size_t>(c->size(), kMcUnits));
        return out;
    }
    for (int32_t i = 0; i < t.unitCount; ++i)
        if (t.units[i] > 0) out.push_back(t.units[i]);
    // Remembered units follow the members, up to 200 numbers in all.
    for (int32_t i = 0; i < t.rememberedCount && out.size() < kMcUnits; ++i)
        if (t.remembered[i] > 0) out.push_back(t.remembered[i]);
    return out;
}

bool AddMcTaskUnit(int32_t slot, int32_t number, int32_t spec) {
    if (slot < 0 || slot >= kMcSlots) return false;
    tmctask& t = McTaskTable[slot];
    tjednotka* o = GetObjectByNumber(number);
    // A unit that is merely remembered counts as present, so it is not offered to the task again.
    if (McTaskHasUnit(slot, o)) return true;
    PurgeMcTaskUnits(slot);
    switch (t.kind) {
    case kMcBase:
    case kMcSkirmish:
    // True says that the kind accepts units, not that this one joined; a more important owner may
    // have kept it.
    case kMcCustom: AssignUnitToMcTask(o, slot); return true;
    case kMcMove:
        if (AssignUnitToMcTask(o, slot) > 0) SetupMoveMember(slot, t.unitCount - 1);
        return true;
    case kMcAttack:
    case kMcPatrol:
        if (AssignUnitToMcTask(o, slot) > 0) PushIntNode(number, *MemberList(t));
        return true;
    case kMcDefend:
    case kMcRepair:
    case kMcWithdraw:
        if (tintlist* c = CandidateList(t, spec, true)) {
            // Taking the number out first keeps a repeated call from listing it twice.
            RemoveIntNode(number, *c);
            // A full list of 200 takes no further candidate.
            if (c->size() < static_cast<size_t>(kIntSetSize)) PushIntNode(number, *c);
        }
        return true;
    default: return false;
    }
}

bool RemoveMcTaskUnit(int32_t slot, int32_t number, int32_t spec) {
    if (slot < 0 || slot >= kMcSlots) return false;
    tmctask& t = McTaskTable[slot];
    tjednotka* o = GetObjectByNumber(number);
    if (RefreshKind(t.kind)) {
        tintlist* c = CandidateList(t, spec);
        if (c == nullptr || !RemoveIntNodeIf(number, *c)) return false;
        if (t.kind == kMcWithdraw) RemoveFromIntSet(number, t.withdrawData->withdrawn);
        // The unit may be a candidate without being held at present; only a held one has to be
        // released.
        if (o != nullptr && o->mc_task == t.id) {
            EraseNumber(t.units, t.unitCount, number);
            ReleaseUnitFromMc(o);
        }
        return true;
    }
    if (t.kind == kMcFree || t.kind == kMcRegistry || !McTaskHasUnit(slot, o)) return false;
    // The unit belongs elsewhere and is only remembered here, so forgetting it is enough and its
    // orders stay.
    if (o->mc_task != t.id) {
        EraseNumber(t.remembered, t.rememberedCount, number);
        return true;
    }
    // RemoveUnitFromMcTask is not used here because it would remember the unit, and
    // ReleaseUnitFromMc could then hand it straight back to this task.
    const int32_t i = IndexOf(t.units, t.unitCount, number);
    if (i >= 0) {
        if (t.kind == kMcMove) t.units[i] = 0;
        else EraseAt(t.units, t.unitCount, i);
    }
    if (t.kind == kMcBase) ClearBaseJobUnit(slot, number);
    if (tintlist* m = MemberList(t)) RemoveIntNode(number, *m);
    ReleaseUnitFromMc(o);
    return true;
}

bool KillMcTask(int32_t id) {
    if (!IsMcTaskAlive(id)) return false;
    const int32_t slot = McSlotOf(id);
    tmctask& t = McTaskTable[slot];
    t.rememberedCount = 0;
    // Released units look for remembering tasks; this one remembers none.
    const int16_t count = t.unitCount;
    int16_t units[kMcUnits];
    std::copy(t.units, t.units + count, units);
    t.unitCount = 0;
    for (int32_t i = 0; i < count; ++i)
        if (tjednotka* o = GetObjectByNumber(units[i])) ReleaseUnitFromMc(o);
    switch (t.kind) {
    case kMcRegistry: McRegistryFree(slot); break;
    case kMcDefend: McDefendFree(slot); break;
    case kMcAttack: McAttackFree(slot); break;
    case kMcPatrol: McPatrolFree(slot); break;
    case kMcMove: McMoveFree(slot); break;
    case kMcWithdraw: McWithdrawFree(slot); break;
    case kMcRepair: McRepairFree(slot); break;
    case kMcSkirmish: McSkirmishFree(slot); break;
    default: break;
    }
    // This comes last because the kind's own end function above is given the slot while its data
    // is still there.
    ClearMcTaskSlot(slot);
    return true;
}

void KillAllMcTasks() {
    for (int32_t s = 0; s < McTaskHighWater && s < kMcSlots; ++s)
        if (McTaskTable[s].kind != kMcFree) KillMcTask(McTaskTable[s].id);
}

// ---- Refresh ----

void BeginMcUnitRefresh(int32_t slot) {
    if (slot < 0 || slot >= kMcSlots) return;
    McRefreshSlot = slot;
    tmctask& t = McTaskTable[slot];
    // A zero mc_task marks a member as not yet chosen again. CollectMcUnit restores the id for
    // those the task keeps, and EndMcUnitRefresh returns the rest.
    for (int32_t i = 0; i < t.unitCount; ++i)
        if (tjednotka* o = GetObjectByNumber(t.units[i])) o->mc_task = 0;
}

void CollectMcUnit(tjednotka* o) {
    if (o == nullptr || McRefreshSlot < 0) return;
    tmctask& t = McTaskTable[McRefreshSlot];
    // A unit already held is only marked again: it keeps its orders and no event is raised.
    if (IndexOf(t.units, t.unitCount, o->number) < 0) {
        if (t.unitCount >= kMcUnits) return;
        // Importance is not compared here, so the unit is taken from whichever task owns it. The
        // former owner may remember it and get it back through EndMcUnitRefresh.
        if (o->mc_task > 0 && McSlotOf(o->mc_task) < kMcSlots) {
            RemoveUnitFromMcTask(o, McSlotOf(o->mc_task));
            ClearOrders(o);
        }
        const int32_t ev = t.kind == kMcRepair ? kEvMcRepairTakesUnit
                           : t.kind == kMcWithdraw ? kEvMcWithdrawTakesUnit
                                                   : kEvMcDefendTakesUnit;
        raise_event2(ev, t.id, o->number);
        Append(t.units, t.unitCount, o->number);
    }
    o->mc_task = t.id;
}

void EndMcUnitRefresh(int32_t slot) {
    if (slot < 0 || slot >= kMcSlots) return;
    tmctask& t = McTaskTable[slot];
    const int32_t ev = t.kind == kMcRepair ? kEvMcRepairReturnsUnit
                       : t.kind == kMcWithdraw ? kEvMcWithdrawReturnsUnit
                                               : kEvMcDefendReturnsUnit;
    for (int32_t i = 0; i < t.unitCount;) {
        tjednotka* o = GetObjectByNumber(t.units[i]);
        // A set mc_task means the unit was collected in this refresh and stays.
        if (o != nullptr && o->mc_task > 0) {
            ++i;
            continue;
        }
        const int32_t number = t.units[i];
        // The next entry moves into index i, so i is not advanced. The unit must be out of the
        // list before ReleaseUnitFromMc gives it a new owner.
        EraseAt(t.units, t.unitCount, i);
        // An object that no longer exists is dropped without an event.
        if (o != nullptr) {
            ReleaseUnitFromMc(o);
            raise_event2(ev, t.id, number);
        }
    }
    McRefreshSlot = -1;
}

// ---- The per-tick step ----

void UpdateMcTasks() {
    struct TEntry {
        int32_t slot, key;
    };
    TEntry run[kMcSlots];
    int32_t n = 0;
    for (int32_t s = 0; s < McTaskHighWater && s < kMcSlots; ++s) {
        const uint8_t kind = McTaskTable[s].kind;
        if (kind == kMcFree || kind == kMcCustom || kind > kMcWithdraw) continue;
        // 257 lies above the highest importance, 127, so registries stay at the end of run, which
        // is worked from back to front.
        const int32_t key = kind == kMcRegistry ? 257 : McTaskTable[s].importance;
        int32_t at = n;
        if (kind != kMcRegistry) {
            // Inserts after entries of equal key, so the higher slot runs first on a tie. With
            // importance 10 in slots 0 and 2, a registry in slot 1 and importance 5 in slot 3, the
            // steps run in the order 1, 2, 0, 3.
            at = 0;
            while (at < n && run[at].key <= key) ++at;
        }
        std::copy_backward(run + at, run + n, run + n + 1);
        run[at] = {s, key};
        ++n;
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        const int32_t s = run[i].slot;
        // The kind is read again because an earlier step may have ended this task; a freed slot
        // falls to the default.
        switch (McTaskTable[s].kind) {
        case kMcRegistry: McRegistryStep(s); break;
        case kMcDefend: McDefendStep(s); break;
        case kMcAttack: McAttackStep(s); break;
        case kMcPatrol: McPatrolStep(s); break;
        case kMcMove: McMoveStep(s); break;
        case kMcBase: McBaseStep(s); break;
        case kMcWithdraw: McWithdrawStep(s); break;
        case kMcRepair: McRepairStep(s); break;
        case kMcSkirmish: McSkirmishStep(s); break;
        default: break;
        }
    }
}

void NotifyRepairCapture(tjednotka* mechanic, tjednotka* vehicle) {
    // Only a mechanic owned by a repair task raises the event. A null vehicle is reported as
    // number 0.
    if (mechanic == nullptr || mechanic->mc_task == 0) return;
    const int32_t slot = McSlotOf(mechanic->mc_task);
    if (slot < 0 || slot >= kMcSlots || McTaskTable[slot].kind != kMcRepair) return;
    raise_event2(kEvMcRepairCapturedVehicle, mechanic->mc_task, Number(vehicle));
}

// ---- Orders ----

void AppendMcMove(tjednotka* o, char code, int32_t x, int32_t y) {
    torder* order = AppendOrder(o, 1);
    order->code = code;
    order->p1 = x;
    order->p2 = y;
}

void AppendMcAreaMove(tjednotka* o, char code, const tareaspec& area) {
    if (area.kind == 2) {
        AppendMcMove(o, code, area.x, area.y);
    } else if (area.kind == 1) {
        torder* order = AppendOrder(o, 1);
        order->code = code;
        order->p5 = area.area;
    }
}

bool IsMcFreeHex(int32_t x, int32_t y) {
    // The map and its bounds are checked before the hex is looked up.
    if (CurrentMap == nullptr || IsOutsideMap(x, y)) return false;
    const thexcell* h = HexAt(x, y);
    return h != nullptr && h->unit == nullptr && h->env == nullptr && h->mark == 0;
}

bool IsMcUsable(const tjednotka* o, int32_t side) {
    return o != nullptr && o->placed != 0 && o->side == side && IsReadyForOrders(o);
}

} // namespace korv
